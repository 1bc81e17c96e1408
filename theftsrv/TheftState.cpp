// Shared state, configuration values, result texts and event-log records of the anti-theft service.
#include "theftsrv/TheftState.h"
#include "core/registry/Registry.h"
#include "core/resources/Language.h"
#include <vector>

namespace Velmorak {
namespace TheftSrv {

const wchar_t kConfigKey[] = L"SOFTWARE/Velmorak/AntiTheft/8/Configuration";
const wchar_t kServiceName[] = L"TheftSrv";
const wchar_t kDisplayName[] = L"Velmorak AntiTheft";
const wchar_t kPipeName[] = L"\\\\.\\pipe\\THEFTPipe";

namespace {

// 260 bytes with the terminator: the GUID and the retention period.
const DWORD kMaxValueChars = 129;

class CLockScope {
public:
    explicit CLockScope(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
    ~CLockScope() { LeaveCriticalSection(&m_lock); }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    CRITICAL_SECTION& m_lock;
};

// A REG_SZ value of at most maxChars characters.
bool ReadConfigString(const wchar_t* name, DWORD maxChars, TStrW& text)
{
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kConfigKey, KEY_QUERY_VALUE) != 0)
        return false;
    std::vector<wchar_t> buffer(maxChars + 2, L'\0');
    const DWORD capacity = DWORD((maxChars + 1) * sizeof(wchar_t));
    DWORD type = 0, size = capacity;
    if (RegQueryValueExW(key.Handle(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size)
            != ERROR_SUCCESS
        || type != REG_SZ)
        return false;
    // a value that fills the buffer without a terminator of its own is one character too long
    const DWORD count = size / sizeof(wchar_t);
    const bool fits = count < maxChars + 1 || buffer[count - 1] == L'\0';
    if (fits)
        text = buffer.data();
    SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
    return fits;
}

DWORD ReadConfigDWORD(const wchar_t* name)
{
    DWORD value = 0;
    if (RegistryReadDWORD(HKEY_LOCAL_MACHINE, kConfigKey, name, value) != 0)
        return 0;
    return value;
}

} // namespace

CSharedState::CSharedState() : m_wake(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    InitializeCriticalSection(&m_lock);
}

CSharedState::~CSharedState()
{
    DeleteCriticalSection(&m_lock);
}

TStrW CSharedState::Copy(const TStrW& text) const
{
    CLockScope scope(m_lock);
    return TStrW(text);
}

void CSharedState::Replace(TStrW& target, const TStrW& text)
{
    TStrW copy(text);
    CLockScope scope(m_lock);
    target.Swap(copy);
}

TStrW CSharedState::ServerAddress() const { return Copy(m_serverAddress); }
TStrW CSharedState::Guid() const { return Copy(m_guid); }
TStrW CSharedState::UrlSaveTime() const { return Copy(m_urlSaveTime); }
TStrW CSharedState::LastResult() const { return Copy(m_lastResult); }
void CSharedState::SetServerAddress(const TStrW& text) { Replace(m_serverAddress, text); }
void CSharedState::SetGuid(const TStrW& text) { Replace(m_guid, text); }
void CSharedState::SetUrlSaveTime(const TStrW& text) { Replace(m_urlSaveTime, text); }
void CSharedState::SetLastResult(const TStrW& text) { Replace(m_lastResult, text); }

void CSharedState::Record(const wchar_t* word)
{
    TStrW text = MakeTimeStamp();
    text += word;
    SetLastResult(text);
}

void CSharedState::Reset()
{
    workState = WORK_STOPPING;
    pipeServerFinished = 1;
    reporterFinished = 1;
    active = 0;
    deprecated = 0;
    if (m_wake)
        ResetEvent(m_wake.Get());
    for (TStrW* text : {&m_serverAddress, &m_guid, &m_urlSaveTime, &m_lastResult})
        Replace(*text, TStrW());
}

CSharedState& State()
{
    static CSharedState state;
    return state;
}

void ReadConfiguration()
{
    CSharedState& state = State();
    TStrW text;
    if (ReadConfigString(L"AntiTheftServer", kMaxTargetChars, text))
        state.SetServerAddress(text);
    text.Empty();
    if (ReadConfigString(L"Guid", kMaxValueChars, text))
        state.SetGuid(text);
    text.Empty();
    if (ReadConfigString(L"UrlSaveTime", kMaxValueChars, text))
        state.SetUrlSaveTime(text);
    state.active = ReadConfigDWORD(L"ServiceActive") != 0;
    state.deprecated = ReadConfigDWORD(L"ServiceDeprecated") != 0;
}

// The service keeps going when its key cannot be written: the value in memory has changed.
void WriteServerAddress(const wchar_t* text)
{
    (void)RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"AntiTheftServer", text);  // see above
}

void WriteGuid(const wchar_t* text)
{
    (void)RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"Guid", text);  // see above
}

void WriteUrlSaveTime(const wchar_t* text)
{
    (void)RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"UrlSaveTime", text);  // see above
}

void WriteDWORDValue(const wchar_t* name, DWORD value)
{
    (void)RegistryWriteDWORD(HKEY_LOCAL_MACHINE, kConfigKey, name, value);  // see above
}

TStrW MakeTimeStamp()
{
    LCID lcid = 0;
    if (GetLCIDFromLanguage(GetCurrentLanguage().GetBuffer(), lcid) != 0)
        lcid = GetUserDefaultLCID();
    wchar_t date[128] = {}, time[128] = {};
    GetDateFormatW(lcid, DATE_SHORTDATE, nullptr, nullptr, date, 128);
    GetTimeFormatW(lcid, 0, nullptr, nullptr, time, 128);
    TStrW stamp(date);
    stamp += L" ";
    stamp += time;
    stamp += L" ";
    return stamp;
}

void WriteEventLogEntry(const wchar_t* text, WORD type)
{
    HANDLE source = RegisterEventSourceW(nullptr, kServiceName);
    if (!source)
        return;
    std::vector<wchar_t> buffer(2560, L'\0');
    lstrcpynW(buffer.data(), text ? text : L"", int(buffer.size()));
    const wchar_t* strings[1] = {buffer.data()};
    ReportEventW(source, type, 0, 1001, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
}

} // namespace TheftSrv
} // namespace Velmorak
