// The agent client's operations on the shared registry layout, and the first-run initialisation.
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include <cwchar>

namespace Velmorak {
namespace SecureSurfingEngine {

namespace {

const wchar_t kSurfing[] = L"SecureSurfing";
const wchar_t kProxy[] = L"SecureSurfing/Proxy";
const wchar_t kHttp[] = L"SecureSurfing/Proxy/HTTP";
const wchar_t kHttps[] = L"SecureSurfing/Proxy/HTTPS";
const wchar_t kFtp[] = L"SecureSurfing/Proxy/FTP";
const wchar_t kExcludeList[] = L"SecureSurfing/ExcludeList";
const wchar_t kActiveProcesses[] = L"SecureSurfing/ActiveProcesses";

TStrW ProtocolKey(const wchar_t* protocol)
{
    return TStrW(L"SecureSurfing/Proxy/") + (protocol ? protocol : L"");
}

// The filters' names in the order of their indexes.
const wchar_t* const kFilterNames[] = {
    L"ActiveX", L"Cookies", L"Referer", L"AgentID", L"Script", L"Script_BackgroundSound", L"Script_MouseFunction",
    L"Script_OnClose", L"Script_OnPopup",
};

} // namespace

TStrW CSecureSurfingEngine::FullKeyPath(const wchar_t* subKey)
{
    return CombinePath(m_config.GetPath(), subKey, 0);
}

int CSecureSurfingEngine::InitializeDefaults()
{
    const TStrW service = TStrW(L"http://") + m_serviceHost + L"/";
    TArray<TStrW> authenticity;
    authenticity.Add(service + L"?area=vop&command=authenticitycheck");
    return Initialize(service + L"?area=vop&command=vopupdate&version=4", service + L"?area=vop&command=getremoteip",
                      service + L"?area=vop&command=anonymitycheck", authenticity);
}

int CSecureSurfingEngine::Initialize(const wchar_t* updateUrl, const wchar_t* remoteIpUrl,
                                     const wchar_t* anonymityCheckUrl, const TArray<TStrW>& authenticityCheckUrls)
{
    const HKEY user = HKEY_CURRENT_USER;
    m_config.WriteString(user, kProxy, L"UpdateURL", updateUrl);
    m_config.WriteString(user, kProxy, L"HTTPGetRemoteIPURL", remoteIpUrl);
    m_config.WriteString(user, kHttp, L"AnonymityCheckURL", anonymityCheckUrl);
    for (int i = 0; i < authenticityCheckUrls.GetCount(); ++i) {
        wchar_t name[48];
        swprintf(name, 48, L"AuthenticityCheckURL%i", i);
        m_config.WriteString(user, kHttp, name, authenticityCheckUrls[i]);
    }
    m_config.WriteDWORD(user, kSurfing, L"Active", 1);
    m_config.WriteDWORD(user, kHttp, L"Active", 1);
    m_config.WriteDWORD(user, kHttps, L"Active", 1);
    m_config.WriteString(user, kSurfing, L"EventLog", GetEventLogPath());
    m_config.WriteDWORD(user, kHttp, L"UpdateRequiredThreshold", 10);
    if (m_config.ReadDWORD(user, kSurfing, L"FirstTimeInitComplete") == 0) {
        for (const wchar_t* key : {kHttp, kHttps, kFtp}) {
            m_config.WriteDWORD(user, key, L"Active", 1);
            m_config.WriteDWORD(user, key, L"Roulette", 1);
        }
        m_config.WriteDWORD(user, kHttp, L"RouletteSpeed", 1);
        m_config.WriteDWORD(user, kSurfing, L"FirstTimeInitComplete", 1);
    }
    // an earlier version stored 5 where 1 was meant, and marked the value
    if (m_config.ReadDWORD(user, kHttp, L"RouletteSpeedFixed") != 0 &&
        m_config.ReadDWORD(user, kHttp, L"RouletteSpeed") == 5) {
        m_config.WriteDWORD(user, kHttp, L"RouletteSpeed", 1);
        m_config.WriteDWORD(user, kHttp, L"RouletteSpeedFixed", 0);
    }
    for (const wchar_t* program : {L"IEXPLORE.EXE", L"FIREFOX.EXE", L"MOZILLA.EXE", L"OPERA.EXE", L"NETSCAPE.EXE"})
        m_config.WriteString(user, L"SecureSurfing/ApplicationList", program, L"");
    return RESULT_SUCCESS;
}

DWORD CSecureSurfingEngine::GetAutoCheck()
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, kProxy, L"AutoCheck");
}

DWORD CSecureSurfingEngine::GetCheckInterval()
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, kProxy, L"CheckIntervall");
}

void CSecureSurfingEngine::SetAutoCheck(DWORD value)
{
    m_config.WriteDWORD(HKEY_CURRENT_USER, kProxy, L"AutoCheck", value);
}

void CSecureSurfingEngine::SetCheckInterval(DWORD value)
{
    m_config.SetCheckInterval(value);
}

DWORD CSecureSurfingEngine::GetBlockCount(int filter)
{
    if (filter < 0 || filter >= int(sizeof(kFilterNames) / sizeof(kFilterNames[0])))
        return 0;
    return m_config.ReadDWORD(HKEY_CURRENT_USER, L"SecureSurfing/EventLog", TStrW(L"BlockCount_") + kFilterNames[filter]);
}

void CSecureSurfingEngine::SetProtocolActive(const wchar_t* protocol, DWORD value)
{
    m_config.WriteDWORD(HKEY_CURRENT_USER, ProtocolKey(protocol), L"Active", value);
}

int CSecureSurfingEngine::SetActive(DWORD value)
{
    // the agent reads the switch while it runs: it is changed under the agent's lock, then the
    // agent is told to read it again
    CAgentSettingsLock lock(*this);
    if (lock.Result() != RESULT_SUCCESS) {
        // without the agent nothing carries the traffic: "on" is never stored, "off" always is
        if (value == 0)
            m_config.WriteDWORD(HKEY_CURRENT_USER, kProxy, L"Active", 0);
        return lock.Result();
    }
    m_config.WriteDWORD(HKEY_CURRENT_USER, kProxy, L"Active", value);
    const int unlocked = lock.Release();
    if (unlocked != RESULT_SUCCESS)
        return unlocked;
    return UpdateConfig();
}

DWORD CSecureSurfingEngine::IsProtocolActive(const wchar_t* protocol)
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, ProtocolKey(protocol), L"Active");
}

DWORD CSecureSurfingEngine::IsActive()
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, kProxy, L"Active");
}

int CSecureSurfingEngine::IsUpdateRequired(const wchar_t* protocol)
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, ProtocolKey(protocol), L"UpdateRequired") != 0 ? 1 : 0;
}

int CSecureSurfingEngine::SetUpdateRequiredThreshold(const wchar_t* protocol, DWORD value)
{
    m_config.WriteDWORD(HKEY_CURRENT_USER, ProtocolKey(protocol), L"UpdateRequiredThreshold", value);
    return RESULT_SUCCESS;
}

DWORD CSecureSurfingEngine::GetUpdateRequiredThreshold(const wchar_t* protocol)
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, ProtocolKey(protocol), L"UpdateRequiredThreshold");
}

DWORD CSecureSurfingEngine::GetLastUpdate()
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Timestamps", L"LastUpdate");
}

DWORD CSecureSurfingEngine::GetLastCheck()
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Timestamps", L"LastCheck");
}

int CSecureSurfingEngine::GetExcludeList(TArray<TStrW>& sites)
{
    sites.RemoveAll();
    return RegistryReadValues(HKEY_CURRENT_USER, FullKeyPath(kExcludeList), &sites);
}

int CSecureSurfingEngine::SetExcludeList(const TArray<TStrW>& sites)
{
    const TStrW key = FullKeyPath(kExcludeList);
    (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, key);   // an old list that stays is rewritten below
    for (int i = 0; i < sites.GetCount(); ++i)
        (void)RegistryWriteString(HKEY_CURRENT_USER, key, sites[i], L"");   // registry writes report nothing
    return sites.GetCount();
}

int CSecureSurfingEngine::GetActiveProcesses(TArray<DWORD, DWORD>& processes)
{
    processes.RemoveAll();
    const TStrW key = FullKeyPath(kActiveProcesses);
    TArray<TStrW> names;
    (void)RegistryReadValues(HKEY_CURRENT_USER, key, &names); // a key that cannot be opened lists no process
    for (int i = 0; i < names.GetCount(); ++i) {
        DWORD value = 0;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, key, names[i], value);   // another type reads as 0
        processes.Add(value);
    }
    return RESULT_SUCCESS;
}

int CSecureSurfingEngine::RemoveActiveProcess(DWORD process)
{
    CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, FullKeyPath(kActiveProcesses), KEY_SET_VALUE) != RESULT_SUCCESS)
        return RESULT_ERROR;
    wchar_t name[16];
    swprintf(name, 16, L"%d", int(process));
    return RegDeleteValueW(key.Handle(), name) == ERROR_SUCCESS ? RESULT_SUCCESS : RESULT_ERROR;
}

void CSecureSurfingEngine::SetIdleToDisconnect(DWORD value)
{
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/TimeOut", L"IdleToDisconnect", value);
}

DWORD CSecureSurfingEngine::GetIdleToDisconnect()
{
    return m_config.ReadDWORD(HKEY_CURRENT_USER, L"SecureSurfing/TimeOut", L"IdleToDisconnect");
}

} // namespace SecureSurfingEngine
} // namespace Velmorak
