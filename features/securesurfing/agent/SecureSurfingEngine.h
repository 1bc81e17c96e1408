// CSecureSurfingEngine: drives the outside surfing agent through its command lines, the registry
// values below the agent's root and the agent's log files.
#pragma once
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "core/system/KernelHandle.h"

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

class CSecureSurfingEngine : public ISecureSurfingEngine {
public:
    // serviceHost: host (and port) of the maker's secure-surfing service, a deployment setting.
    explicit CSecureSurfingEngine(const wchar_t* serviceHost);
    ~CSecureSurfingEngine();
    CSecureSurfingEngine(const CSecureSurfingEngine&) = delete;
    CSecureSurfingEngine& operator=(const CSecureSurfingEngine&) = delete;

    [[nodiscard]] int CreateLogFolder() override;
    [[nodiscard]] int IsInstalled() override;
    [[nodiscard]] int RegisterSetupLibrary() override;
    [[nodiscard]] int UnregisterSetupLibrary() override;
    [[nodiscard]] int InitializeDefaults() override;
    [[nodiscard]] int Initialize(const wchar_t* updateUrl, const wchar_t* remoteIpUrl, const wchar_t* anonymityCheckUrl,
                   const TArray<TStrW>& authenticityCheckUrls) override;
    [[nodiscard]] int Start() override;
    [[nodiscard]] int Stop() override;
    [[nodiscard]] int IsEngineRunning() override;
    [[nodiscard]] int Update() override;
    [[nodiscard]] int UpdateStop() override;
    [[nodiscard]] int IsUpdateRunning() override;
    TStrW GetUpdateLogPath() override;
    TStrW ReadUpdateLog() override;
    [[nodiscard]] int GetUpdateResult(int& success, TStrW& message, int& serverCount) override;
    [[nodiscard]] int Check(DWORD timeout) override;
    [[nodiscard]] int CheckStop() override;
    [[nodiscard]] int IsCheckRunning() override;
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
    [[nodiscard]] int SetActive(DWORD value) override;
    DWORD IsProtocolActive(const wchar_t* protocol) override;
    DWORD IsActive() override;
    void SetRegistryPath(const wchar_t* path) override;
    TStrW GetRegistryPath() override;
    CSecureSurfingEngineConfig& GetConfig() override { return m_config; }
    [[nodiscard]] int UpdateConfig() override;
    TStrW GetRealIP() override;
    TStrW QueryRealIP() override;
    [[nodiscard]] int Lock() override;
    [[nodiscard]] int Unlock() override;
    [[nodiscard]] int IsUpdateRequired(const wchar_t* protocol) override;
    [[nodiscard]] int SetUpdateRequiredThreshold(const wchar_t* protocol, DWORD value) override;
    DWORD GetUpdateRequiredThreshold(const wchar_t* protocol) override;
    DWORD GetLastUpdate() override;
    DWORD GetLastCheck() override;
    [[nodiscard]] int NextProxy(const wchar_t* protocol) override;
    [[nodiscard]] int GetExcludeList(TArray<TStrW>& sites) override;
    [[nodiscard]] int SetExcludeList(const TArray<TStrW>& sites) override;
    [[nodiscard]] int GetActiveProcesses(TArray<DWORD, DWORD>& processes) override;
    [[nodiscard]] int RemoveActiveProcess(DWORD process) override;
    void SetIdleToDisconnect(DWORD value) override;
    DWORD GetIdleToDisconnect() override;
    DWORD IsConnected() override;

    // The named mutex's handle while the agent runs (0 when none) and its name.
    HANDLE GetMutexHandle() const { return m_mutex.Get(); }
    const TStrW& GetMutexName() const { return m_mutexName; }

private:
    // Runs the agent with the command text and the version and mutex attributes. With wait, the
    // exit code goes to exitCode (0 when the wait timed out). 0, 1 or kAgentProgramMissing.
    [[nodiscard]] int RunAgent(const wchar_t* command, bool wait, DWORD* exitCode);
    // A command that waits for the agent's answer: its exit code, 0 when it could not be run.
    [[nodiscard]] int AskAgent(const wchar_t* command);
    // The command text with its REGKEY (and other) tags replaced.
    TStrW ExpandCommand(const wchar_t* command, const wchar_t* logFile = nullptr, const wchar_t* protocol = nullptr);
    // Empties the log for a new run and gives its short form with '\' separators.
    TStrW PrepareLog(const TStrW& path);
    [[nodiscard]] int CallSetupLibrary(bool registering);
    // Root key path below HKEY_CURRENT_USER of a sub-key, for the framework's registry functions.
    TStrW FullKeyPath(const wchar_t* subKey);

    CSecureSurfingEngineConfig m_config;
    CKernelHandle m_mutex;
    TStrW m_mutexName;
    TStrW m_serviceHost;
};

} // namespace SecureSurfingEngine
} // namespace Velmorak
