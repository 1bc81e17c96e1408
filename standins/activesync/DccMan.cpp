// Stand-in for ActiveSync's connection manager: an in-process COM server of the class
// CLSID_DccMan with the IDccMan interface, for tests under Wine only. Advise keeps the sinks;
// DccManStandinNotify, the stand-in's own export, plays what the manager does when a handheld
// connects or goes: it calls the chosen notification of every advised sink on the calling thread.
// With VELMORAK_DCCMAN_LOG naming a file, Advise and Unadvise each append a line to it, Unadvise
// with whether COM still ran on the calling thread ("unadvise com=1"), so that a test sees the
// program let go of the manager before it ended COM.
#include "passwords/keydevices/ActiveSyncApi.h"
#include <cstring>
#include <map>
#include <string>

using namespace Velmorak::ActiveSync;

namespace {

HMODULE g_module = nullptr;
CRITICAL_SECTION g_lock;
std::map<DWORD, IDccManSink*>* g_sinks = nullptr;
DWORD g_nextCookie = 1;
LONG g_objects = 0;

void Log(const char* line)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"VELMORAK_DCCMAN_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, DWORD(strlen(line)), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
}

// Whether COM is initialised on this thread; the apartment is left as it was.
bool IsComRunning()
{
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (joined == RPC_E_CHANGED_MODE)
        return true;   // a multithreaded apartment runs
    if (SUCCEEDED(joined))
        CoUninitialize();
    return joined == S_FALSE;
}

class CDccMan : public IDccMan {
public:
    CDccMan() { InterlockedIncrement(&g_objects); }
    virtual ~CDccMan() { InterlockedDecrement(&g_objects); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDccMan)) {
            *out = static_cast<IDccMan*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_count)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG count = InterlockedDecrement(&m_count);
        if (count == 0)
            delete this;
        return ULONG(count);
    }
    HRESULT STDMETHODCALLTYPE Advise(IDccManSink* sink, DWORD* cookie) override
    {
        if (!sink || !cookie)
            return E_POINTER;
        sink->AddRef();
        EnterCriticalSection(&g_lock);
        *cookie = g_nextCookie++;
        (*g_sinks)[*cookie] = sink;
        LeaveCriticalSection(&g_lock);
        Log("advise");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override
    {
        Log(IsComRunning() ? "unadvise com=1" : "unadvise com=0");
        IDccManSink* sink = nullptr;
        EnterCriticalSection(&g_lock);
        auto found = g_sinks->find(cookie);
        if (found != g_sinks->end()) {
            sink = found->second;
            g_sinks->erase(found);
        }
        LeaveCriticalSection(&g_lock);
        if (!sink)
            return E_INVALIDARG;
        sink->Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowCommSettings() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AutoconnectEnable() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AutoconnectDisable() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ConnectNow() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DisconnectNow() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetIconDataTransferring() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetIconNoDataTransferring() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetIconError() override { return S_OK; }

private:
    LONG m_count = 0;
};

class CFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CDccMan* manager = new CDccMan();
        manager->AddRef();
        HRESULT result = manager->QueryInterface(iid, out);
        manager->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

CFactory g_factory;

std::wstring ClassKey()
{
    wchar_t guid[64] = {};
    StringFromGUID2(CLSID_DccMan, guid, 64);
    return std::wstring(L"Software\\Classes\\CLSID\\") + guid;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        InitializeCriticalSection(&g_lock);
        g_sinks = new std::map<DWORD, IDccManSink*>();
    } else if (reason == DLL_PROCESS_DETACH) {
        delete g_sinks;
        g_sinks = nullptr;
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!IsEqualGUID(clsid, CLSID_DccMan))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

HRESULT WINAPI DllCanUnloadNow()
{
    return g_objects == 0 ? S_OK : S_FALSE;
}

HRESULT WINAPI DllRegisterServer()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    std::wstring key = ClassKey() + L"\\InprocServer32";
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return E_FAIL;
    const wchar_t threading[] = L"Both";
    LONG written = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                                  DWORD((wcslen(path) + 1) * sizeof(wchar_t)));
    if (written == ERROR_SUCCESS)
        written = RegSetValueExW(handle, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(threading),
                                 sizeof(threading));
    RegCloseKey(handle);
    return written == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT WINAPI DllUnregisterServer()
{
    (void)RegDeleteKeyW(HKEY_LOCAL_MACHINE, (ClassKey() + L"\\InprocServer32").c_str());
    LONG removed = RegDeleteKeyW(HKEY_LOCAL_MACHINE, ClassKey().c_str());
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}

// Which: 0 OnLogIpAddr, 1 OnLogTerminated, 2 OnLogActive, 3 OnLogInactive, 4 OnLogAnswered,
// 5 OnLogListen, 6 OnLogDisconnection, 7 OnLogError. The number of sinks told.
int WINAPI DccManStandinNotify(int which)
{
    std::map<DWORD, IDccManSink*> sinks;
    EnterCriticalSection(&g_lock);
    sinks = *g_sinks;
    for (auto& entry : sinks)
        entry.second->AddRef();
    LeaveCriticalSection(&g_lock);
    for (auto& entry : sinks) {
        IDccManSink* sink = entry.second;
        switch (which) {
        case 0: sink->OnLogIpAddr(0x0100007F); break;
        case 1: sink->OnLogTerminated(); break;
        case 2: sink->OnLogActive(); break;
        case 3: sink->OnLogInactive(); break;
        case 4: sink->OnLogAnswered(); break;
        case 5: sink->OnLogListen(); break;
        case 6: sink->OnLogDisconnection(); break;
        default: sink->OnLogError(); break;
        }
        sink->Release();
    }
    return int(sinks.size());
}

} // extern "C"
