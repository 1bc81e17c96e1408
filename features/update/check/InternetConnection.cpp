// The connectivity test of the automatic update check. The libraries are loaded by name: a
// system without them simply counts as not connected.
#include "features/update/check/InternetConnection.h"
#include "core/registry/Registry.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velmorak {

namespace {

const DWORD kModem = 0x01;       // INTERNET_CONNECTION_MODEM
const DWORD kModemBusy = 0x08;   // INTERNET_CONNECTION_MODEM_BUSY
const DWORD kRasConnSize = 1368; // one RASCONNW record as the dial-up library of the time knows it

// DLLVERSIONINFO: size, major, minor, build, platform; 20 bytes.
struct DllVersionInfo {
    DWORD size;
    DWORD major;
    DWORD minor;
    DWORD build;
    DWORD platform;
};

// A system library by its name (CLibrary loads by full path only): the owner of its module.
class CLoadedLibrary {
public:
    explicit CLoadedLibrary(const wchar_t* name) : m_module(LoadLibraryW(name)) {}
    ~CLoadedLibrary()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    CLoadedLibrary(const CLoadedLibrary&) = delete;
    CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;
    template <class F>
    F Get(const char* name) const
    {
        return m_module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module, name))) : nullptr;
    }

private:
    HMODULE m_module;
};

} // namespace

uint32_t GetDllVersion(const wchar_t* dll, uint32_t* build)
{
    using GetVersionProc = HRESULT(CALLBACK*)(DllVersionInfo*);
    CLoadedLibrary library(dll);
    auto getVersion = library.Get<GetVersionProc>("DllGetVersion");
    if (!getVersion)
        return 0;
    DllVersionInfo info = {};
    info.size = sizeof(info);
    if (FAILED(getVersion(&info)))
        return 0;
    if (build)
        *build = info.build;
    return ((info.minor & 0xFFFF) << 16) | (info.major & 0xFFFF);
}

uint32_t GetInternetExplorerVersion()
{
    TStrW version;
    if (RegistryReadString(HKEY_LOCAL_MACHINE, L"Software/Microsoft/Internet Explorer", L"Version", version) !=
            0 ||
        version.IsEmpty())
        return 0;
    const int dot = version.Find(L".");
    if (dot > 0) {
        const TStrW rest = version.Mid(dot + 1);
        const int second = rest.Find(L".");
        const TStrW minor = second >= 0 ? rest.Left(second) : TStrW();
        return (uint32_t(_wtoi(version.Left(dot))) << 16) | uint32_t(_wtoi(minor));
    }
    const uint32_t shell = GetDllVersion(L"shdocvw.dll", nullptr);
    const uint32_t major = shell & 0xFFFF, minor = shell >> 16;
    if (major == 4 && minor == 70)
        return 3;
    if (major == 4 && minor == 71)
        return 4;
    if (major == 4 && minor == 72)
        return 0x10004;
    return (minor << 16) | major;
}

uint32_t GetRasConnectionCount()
{
    using EnumProc = DWORD(WINAPI*)(void*, DWORD*, DWORD*);
    CLoadedLibrary library(L"Rasapi32");
    auto enumConnections = library.Get<EnumProc>("RasEnumConnectionsW");
    if (!enumConnections)
        return 0;
    DWORD size = kRasConnSize;
    DWORD count = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<BYTE> buffer(size < kRasConnSize ? kRasConnSize : size, 0);
        const DWORD recordSize = kRasConnSize;
        memcpy(buffer.data(), &recordSize, sizeof(recordSize));
        if (enumConnections(buffer.data(), &size, &count) == 0)
            break;
    }
    return count;
}

int IsInternetConnected()
{
    using StateProc = BOOL(WINAPI*)(DWORD*, DWORD);
    DWORD flags = 0;
    BOOL connected = FALSE;
    {
        CLoadedLibrary library(L"wininet.dll");
        if (auto getState = library.Get<StateProc>("InternetGetConnectedState"))
            connected = getState(&flags, 0);
    }
    if (GetInternetExplorerVersion() < 5 && (flags & kModem) && (flags & kModemBusy))
        return 1;
    if (!connected)
        return GetRasConnectionCount() > 0 ? 1 : 0;
    return connected ? 1 : 0;
}

} // namespace Velmorak
