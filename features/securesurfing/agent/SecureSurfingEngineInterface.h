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
    virtual int CreateLogFolder() = 0;
    virtual int IsInstalled() = 0;
    virtual int RegisterSetupLibrary() = 0;
    virtual int UnregisterSetupLibrary() = 0;
    virtual int InitializeDefaults() = 0;
    virtual int Initialize(const wchar_t* updateUrl, const wchar_t* remoteIpUrl, const wchar_t* anonymityCheckUrl,
                           const TArray<TStrW>& authenticityCheckUrls) = 0;
    virtual int Start() = 0;
    virtual int Stop() = 0;
    virtual int IsEngineRunning() = 0;
    virtual int Update() = 0;
    virtual int UpdateStop() = 0;
    virtual int IsUpdateRunning() = 0;
    virtual TStrW GetUpdateLogPath() = 0;
    virtual TStrW ReadUpdateLog() = 0;
    virtual int GetUpdateResult(int& success, TStrW& message, int& serverCount) = 0;
    virtual int Check(DWORD timeout) = 0;
    virtual int CheckStop() = 0;
    virtual int IsCheckRunning() = 0;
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
    virtual int SetActive(DWORD value) = 0;
    virtual DWORD IsProtocolActive(const wchar_t* protocol) = 0;
    virtual DWORD IsActive() = 0;
    virtual void SetRegistryPath(const wchar_t* path) = 0;
    virtual TStrW GetRegistryPath() = 0;
    virtual CSecureSurfingEngineConfig& GetConfig() = 0;
    virtual int UpdateConfig() = 0;
    virtual TStrW GetRealIP() = 0;
    virtual TStrW QueryRealIP() = 0;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    virtual int IsUpdateRequired(const wchar_t* protocol) = 0;
    virtual int SetUpdateRequiredThreshold(const wchar_t* protocol, DWORD value) = 0;
    virtual DWORD GetUpdateRequiredThreshold(const wchar_t* protocol) = 0;
    virtual DWORD GetLastUpdate() = 0;
    virtual DWORD GetLastCheck() = 0;
    virtual int NextProxy(const wchar_t* protocol) = 0;
    virtual int GetExcludeList(TArray<TStrW>& sites) = 0;
    virtual int SetExcludeList(const TArray<TStrW>& sites) = 0;
    virtual int GetActiveProcesses(TArray<DWORD, DWORD>& processes) = 0;
    virtual int RemoveActiveProcess(DWORD process) = 0;
    virtual void SetIdleToDisconnect(DWORD value) = 0;
    virtual DWORD GetIdleToDisconnect() = 0;
    virtual DWORD IsConnected() = 0;

protected:
    ~ISecureSurfingEngine() = default;
};

} // namespace SecureSurfingEngine
} // namespace Velmorak
