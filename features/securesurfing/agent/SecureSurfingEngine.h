// CSecureSurfingEngine: drives the outside surfing agent through its command lines, the registry
// values below the agent's root and the agent's log files.
#pragma once
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"

namespace Velmorak {
namespace SecureSurfingEngine {

// Result codes of the commands beside the framework's: the agent program is missing.
constexpr int kAgentProgramMissing = 201;
// A question to the agent waits at most this long, pumping the caller's messages; one that
// times out answers 0.
constexpr DWORD kAgentWaitLimit = 10000;

// Agent folder: "<Program Files>/Secure Surfing Engine/"; log folder: "<temp>/Secure Surfing
// Engine/". Both in '/' form.
TStrW GetAgentFolder();
TStrW GetAgentLogFolder();

// What GetUpdateResult reads out of an update log's text.
struct CUpdateLogResult {
    int success = 1;
    int serverCount = 0;
    TStrW message;   // unchanged unless a message line is found
};
// Parses the text of an existing update log into the result.
void ParseUpdateLog(const wchar_t* text, CUpdateLogResult& result);

// The agent's lock on its settings for the life of the object: taken by the constructor, given
// back by Release (with Unlock's result) or else by the destructor. A failed Lock leaves nothing
// to give back.
class CAgentSettingsLock {
public:
    explicit CAgentSettingsLock(ISecureSurfingEngine& engine) : m_engine(engine), m_result(engine.Lock()) {}
    ~CAgentSettingsLock()
    {
        if (m_result == 0)
            (void)m_engine.Unlock();   // an early return: the caller reports its own failure
    }
    CAgentSettingsLock(const CAgentSettingsLock&) = delete;
    CAgentSettingsLock& operator=(const CAgentSettingsLock&) = delete;

    // Lock's result: 0 when the lock is held.
    [[nodiscard]] int Result() const { return m_result; }
    // Gives the lock back now: Unlock's result, or Lock's failure when it was never held.
    [[nodiscard]] int Release()
    {
        if (m_result != 0)
            return m_result;
        m_result = -1;
        return m_engine.Unlock();
    }

private:
    ISecureSurfingEngine& m_engine;
    int m_result;
};

class CSecureSurfingEngine : public ISecureSurfingEngine {
public:
    // serviceHost: host (and port) of the maker's secure-surfing service, a deployment setting.
    explicit CSecureSurfingEngine(const wchar_t* serviceHost);
    ~CSecureSurfingEngine();
    CSecureSurfingEngine(const CSecureSurfingEngine&) = delete;
    CSecureSurfingEngine& operator=(const CSecureSurfingEngine&) = delete;

    int CreateLogFolder() override;
    int IsInstalled() override;
    int RegisterSetupLibrary() override;
    int UnregisterSetupLibrary() override;
    int InitializeDefaults() override;
    int Initialize(const wchar_t* updateUrl, const wchar_t* remoteIpUrl, const wchar_t* anonymityCheckUrl,
                   const TArray<TStrW>& authenticityCheckUrls) override;
    int Start() override;
    int Stop() override;
    int IsEngineRunning() override;
    int Update() override;
    int UpdateStop() override;
    int IsUpdateRunning() override;
    TStrW GetUpdateLogPath() override;
    TStrW ReadUpdateLog() override;
    int GetUpdateResult(int& success, TStrW& message, int& serverCount) override;
    int Check(DWORD timeout) override;
    int CheckStop() override;
    int IsCheckRunning() override;
    TStrW GetCheckLogPath() override;
    TStrW ReadCheckLog() override;
    DWORD GetAutoCheck() override;
    DWORD GetCheckInterval() override;
    void SetAutoCheck(DWORD value) override;
    void SetCheckInterval(DWORD value) override;
    TStrW GetEventLogPath() override;
    TStrW ReadEventLog() override;
    DWORD GetBlockCount(int filter) override;
    void SetProtocolActive(const wchar_t* protocol, DWORD value) override;
    int SetActive(DWORD value) override;
    DWORD IsProtocolActive(const wchar_t* protocol) override;
    DWORD IsActive() override;
    void SetRegistryPath(const wchar_t* path) override;
    TStrW GetRegistryPath() override;
    CSecureSurfingEngineConfig& GetConfig() override { return m_config; }
    int UpdateConfig() override;
    TStrW GetRealIP() override;
    TStrW QueryRealIP() override;
    int Lock() override;
    int Unlock() override;
    int IsUpdateRequired(const wchar_t* protocol) override;
    int SetUpdateRequiredThreshold(const wchar_t* protocol, DWORD value) override;
    DWORD GetUpdateRequiredThreshold(const wchar_t* protocol) override;
    DWORD GetLastUpdate() override;
    DWORD GetLastCheck() override;
    int NextProxy(const wchar_t* protocol) override;
    int GetExcludeList(TArray<TStrW>& sites) override;
    int SetExcludeList(const TArray<TStrW>& sites) override;
    int GetActiveProcesses(TArray<DWORD, DWORD>& processes) override;
    int RemoveActiveProcess(DWORD process) override;
    void SetIdleToDisconnect(DWORD value) override;
    DWORD GetIdleToDisconnect() override;
    DWORD IsConnected() override;

    // The named mutex's handle while the agent runs (0 when none) and its name.
    HANDLE GetMutexHandle() const { return m_mutex; }
    const TStrW& GetMutexName() const { return m_mutexName; }

private:
    // Runs the agent with the command text and the version and mutex attributes. With wait, the
    // exit code goes to exitCode (0 when the wait timed out). 0, 1 or kAgentProgramMissing.
    int RunAgent(const wchar_t* command, bool wait, DWORD* exitCode);
    // A command that waits for the agent's answer: its exit code, 0 when it could not be run.
    int AskAgent(const wchar_t* command);
    // The command text with its REGKEY (and other) tags replaced.
    TStrW ExpandCommand(const wchar_t* command, const wchar_t* logFile = nullptr, const wchar_t* protocol = nullptr);
    // Empties the log for a new run and gives its short form with '\' separators.
    TStrW PrepareLog(const TStrW& path);
    int CallSetupLibrary(bool registering);
    // Root key path below HKEY_CURRENT_USER of a sub-key, for the framework's registry functions.
    TStrW FullKeyPath(const wchar_t* subKey);

    CSecureSurfingEngineConfig m_config;
    HANDLE m_mutex;
    TStrW m_mutexName;
    TStrW m_serviceHost;
};

} // namespace SecureSurfingEngine
} // namespace Velmorak
