// The password manager's methods on the product station, and their senders.
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/PeerCheck.h"
#include "core/ipc/RPC.h"
#include "features/passwordmanager/manager/PasswordManager.h"

namespace Velmorak {
namespace PasswordManager {

const wchar_t PWM_METHOD_GETINFO[] = L"PasswordManager8.PasswordManager.GetInfo";
const wchar_t PWM_METHOD_GETSTATUS[] = L"PasswordManager8.PasswordManager.GetStatus";
const wchar_t PWM_METHOD_DATABASECHANGED[] = L"PasswordManager8.PasswordManager.DatabaseChanged";
const wchar_t PWM_METHOD_STATUSCHANGED[] = L"PasswordManager8.PasswordManager.StatusChanged";
const wchar_t PWM_METHOD_CONFIGCHANGED[] = L"PasswordManager8.PasswordManager.ConfigChanged";

namespace {

// The answer buffer of GetInfo: 1023 characters and the terminator.
constexpr uint32_t kInfoBytes = 2048;

} // namespace

CPasswordManagerPeers::CPasswordManagerPeers(CPasswordManager& manager, CRPC& station, const wchar_t* programPath)
    : m_manager(manager), m_station(station), m_programPath(programPath)
{
}

CPasswordManagerPeers::~CPasswordManagerPeers() { Unregister(); }

void CPasswordManagerPeers::Register()
{
    if (m_registered)
        return;
    m_station.RegisterMethod(PWM_METHOD_GETINFO, this, &CPasswordManagerPeers::OnGetInfo);
    m_station.RegisterMethod(PWM_METHOD_GETSTATUS, this, &CPasswordManagerPeers::OnGetStatus);
    m_station.RegisterMethod(PWM_METHOD_DATABASECHANGED, this, &CPasswordManagerPeers::OnDatabaseChanged);
    m_station.RegisterMethod(PWM_METHOD_STATUSCHANGED, this, &CPasswordManagerPeers::OnStatusChanged);
    m_station.RegisterMethod(PWM_METHOD_CONFIGCHANGED, this, &CPasswordManagerPeers::OnConfigChanged);
    m_manager.SetStateObserver(&CPasswordManagerPeers::OnStateChanged, this);
    m_manager.SetWriteObserver(&CPasswordManagerPeers::OnWritten, this);
    m_registered = 1;
}

void CPasswordManagerPeers::Unregister()
{
    if (!m_registered)
        return;
    m_station.UnregisterObject(this);
    m_manager.SetStateObserver(nullptr, nullptr);
    m_manager.SetWriteObserver(nullptr, nullptr);
    m_registered = 0;
}

TStrW CPasswordManagerPeers::GetKey() { return m_manager.GetConfigItems().m_strDatabaseFile.ReadEffective(); }

bool CPasswordManagerPeers::IsOwnKey(const wchar_t* key) { return GetKey() == TStrW(key ? key : L""); }

uint32_t CPasswordManagerPeers::QueryStatus()
{
    unsigned long status = 0;
    CIPCMessage call(PWM_METHOD_GETSTATUS, &m_station);
    const TStrW key = GetKey();
    call.AddText(key);
    call.AddOut(status);
    (void)call.Send(); // nobody answering leaves it closed
    return status;
}

TStrW CPasswordManagerPeers::QueryPassword()
{
    wchar_t answer[kInfoBytes / 2] = {};
    CIPCMessage call(PWM_METHOD_GETINFO, &m_station);
    const TStrW key = GetKey();
    call.AddText(key);
    call.AddTextBuffer(answer, kInfoBytes);
    (void)call.Send(); // nobody answering leaves it empty
    answer[kInfoBytes / 2 - 1] = 0;
    TStrW password(answer);
    SecureZeroMemory(answer, sizeof(answer));
    return password;
}

void CPasswordManagerPeers::OnStateChanged(void* self, int state)
{
    static_cast<CPasswordManagerPeers*>(self)->SendStatusChanged(static_cast<uint32_t>(state));
}

void CPasswordManagerPeers::OnWritten(void* self, const wchar_t* title)
{
    static_cast<CPasswordManagerPeers*>(self)->SendDatabaseChanged(title);
}

void CPasswordManagerPeers::SendStatusChanged(uint32_t status)
{
    CIPCMessage call(PWM_METHOD_STATUSCHANGED, &m_station);
    const TStrW key = GetKey();
    call.AddText(key);
    call.AddIn<unsigned long>(status);
    (void)call.Send(); // a report nobody hears changes nothing
}

void CPasswordManagerPeers::SendDatabaseChanged(const wchar_t* title)
{
    CIPCMessage call(PWM_METHOD_DATABASECHANGED, &m_station);
    const TStrW key = GetKey();
    call.AddText(key);
    call.AddText(title ? title : L"");
    (void)call.Send();  // best effort: a peer that is not running has nothing to refresh
}

void CPasswordManagerPeers::SendConfigChanged()
{
    CIPCMessage call(PWM_METHOD_CONFIGCHANGED, &m_station);
    (void)call.Send();  // best effort: a peer that is not running has nothing to refresh
}

int CPasswordManagerPeers::OnGetInfo(const wchar_t* key, CRPCTextBuffer answer)
{
    if (m_manager.GetState() != PWM_STATE_OPEN || !IsOwnKey(key))
        return RESULT_SUCCESS;
    // the password goes only to this program run by this user in this session: any other
    // process on the desktop could send the call with a guessed key
    if (!IsPeerRunningProgram(GetRemoteCallerProcessId(), m_programPath))
        return RESULT_SUCCESS;
    const TStrW password = m_manager.GetFile().GetPassword().GetPassword();
    if (password.IsEmpty())
        return RESULT_SUCCESS;
    answer.Write(password.GetLength() > 1023 ? password.Left(1023) : password);
    return RESULT_SUCCESS;
}

int CPasswordManagerPeers::OnGetStatus(const wchar_t* key, unsigned long& status)
{
    // the first instance that knows the file answers; the others see its answer and keep it
    if (status == 0 && IsOwnKey(key))
        status = static_cast<unsigned long>(m_manager.GetState());
    return RESULT_SUCCESS;
}

int CPasswordManagerPeers::OnDatabaseChanged(const wchar_t* key, const wchar_t* text)
{
    if (IsOwnKey(key) && m_events)
        m_events->OnPeerDatabaseChanged(text ? text : L"");
    return RESULT_SUCCESS;
}

int CPasswordManagerPeers::OnStatusChanged(const wchar_t* key, unsigned long status)
{
    if (IsOwnKey(key) && m_events)
        m_events->OnPeerStatusChanged(status);
    return RESULT_SUCCESS;
}

int CPasswordManagerPeers::OnConfigChanged()
{
    if (m_events)
        m_events->OnPeerConfigChanged();
    return RESULT_SUCCESS;
}

} // namespace PasswordManager
} // namespace Velmorak
