// ISecureSurfingEngine: the front end's client of the outside surfing agent, in its slot order.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class CSecureSurfingEngineConfig;

namespace SecureSurfingEngine {

// No destructor slot: the owner destroys its implementation directly. Protocols are "HTTP",
// "HTTPS" and "FTP". The commands that run the agent return 0, 1 (not started), 80 (agent not
// installed) or 201 (agent program missing); the questions answer the agent's exit code, 0 when
// it could not be asked.
class ISecureSurfingEngine {
public:
    [[nodiscard]] virtual int CreateLogFolder() = 0;
    [[nodiscard]] virtual int IsInstalled() = 0;
    [[nodiscard]] virtual int RegisterSetupLibrary() = 0;
    [[nodiscard]] virtual int UnregisterSetupLibrary() = 0;
    [[nodiscard]] virtual int InitializeDefaults() = 0;
    [[nodiscard]] virtual int Initialize(const wchar_t* updateUrl, const wchar_t* remoteIpUrl, const wchar_t* anonymityCheckUrl,
                           const TArray<TStrW>& authenticityCheckUrls) = 0;
    [[nodiscard]] virtual int Start() = 0;
    [[nodiscard]] virtual int Stop() = 0;
    [[nodiscard]] virtual int IsEngineRunning() = 0;
    [[nodiscard]] virtual int Update() = 0;
    [[nodiscard]] virtual int UpdateStop() = 0;
    [[nodiscard]] virtual int IsUpdateRunning() = 0;
    virtual TStrW GetUpdateLogPath() = 0;
    virtual TStrW ReadUpdateLog() = 0;
    [[nodiscard]] virtual int GetUpdateResult(int& success, TStrW& message, int& serverCount) = 0;
    [[nodiscard]] virtual int Check(DWORD timeout) = 0;
    [[nodiscard]] virtual int CheckStop() = 0;
    [[nodiscard]] virtual int IsCheckRunning() = 0;
    virtual TStrW GetCheckLogPath() = 0;
    virtual TStrW ReadCheckLog() = 0;
    virtual DWORD GetAutoCheck() = 0;
    virtual DWORD GetCheckInterval() = 0;
    virtual void SetAutoCheck(DWORD value) = 0;
    virtual void SetCheckInterval(DWORD value) = 0;
    virtual TStrW GetEventLogPath() = 0;
    virtual TStrW ReadEventLog() = 0;
    virtual DWORD GetBlockCount(int filter) = 0;
    virtual void SetProtocolActive(const wchar_t* protocol, DWORD value) = 0;
    [[nodiscard]] virtual int SetActive(DWORD value) = 0;
    virtual DWORD IsProtocolActive(const wchar_t* protocol) = 0;
    virtual DWORD IsActive() = 0;
    virtual void SetRegistryPath(const wchar_t* path) = 0;
    virtual TStrW GetRegistryPath() = 0;
    virtual CSecureSurfingEngineConfig& GetConfig() = 0;
    [[nodiscard]] virtual int UpdateConfig() = 0;
    virtual TStrW GetRealIP() = 0;
    virtual TStrW QueryRealIP() = 0;
    [[nodiscard]] virtual int Lock() = 0;
    [[nodiscard]] virtual int Unlock() = 0;
    [[nodiscard]] virtual int IsUpdateRequired(const wchar_t* protocol) = 0;
    [[nodiscard]] virtual int SetUpdateRequiredThreshold(const wchar_t* protocol, DWORD value) = 0;
    virtual DWORD GetUpdateRequiredThreshold(const wchar_t* protocol) = 0;
    virtual DWORD GetLastUpdate() = 0;
    virtual DWORD GetLastCheck() = 0;
    [[nodiscard]] virtual int NextProxy(const wchar_t* protocol) = 0;
    [[nodiscard]] virtual int GetExcludeList(TArray<TStrW>& sites) = 0;
    [[nodiscard]] virtual int SetExcludeList(const TArray<TStrW>& sites) = 0;
    [[nodiscard]] virtual int GetActiveProcesses(TArray<DWORD, DWORD>& processes) = 0;
    [[nodiscard]] virtual int RemoveActiveProcess(DWORD process) = 0;
    virtual void SetIdleToDisconnect(DWORD value) = 0;
    virtual DWORD GetIdleToDisconnect() = 0;
    virtual DWORD IsConnected() = 0;

protected:
    ~ISecureSurfingEngine() = default;
};

// The agent's lock on its settings for the life of the object: taken by the constructor, given
// back by Release (with Unlock's result) or else by the destructor. A failed Lock leaves nothing
// to give back.
class CAgentSettingsLock {
public:
    explicit CAgentSettingsLock(ISecureSurfingEngine& engine) : m_engine(engine), m_result(engine.Lock()) {}
    ~CAgentSettingsLock()
    {
        if (m_result == 0)
            (void)m_engine.Unlock();   // a holder that must hear Unlock's answer calls Release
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

} // namespace SecureSurfingEngine
} // namespace Velmorak
