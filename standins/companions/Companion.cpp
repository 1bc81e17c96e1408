// Stand-in for the suite's companion libraries (the Explorer extension, the browser band and the
// mail-client operations library) as far as the installer uses them: their COM registration
// exports. Registering records the library's file name under
// HKEY_CURRENT_USER\Software\Velmorak\StandIns\Companions (DWORD 1); unregistering removes it.
// Built three ways: with both exports, with exports that fail (E_FAIL), and without exports.
#include <windows.h>

namespace {

const wchar_t kRecordKey[] = L"Software\\Velmorak\\StandIns\\Companions";
HMODULE s_module = nullptr;

// The library's own file name, without folder.
const wchar_t* OwnName(wchar_t* path, DWORD size)
{
    DWORD length = GetModuleFileNameW(s_module, path, size);
    if (!length || length >= size)
        return nullptr;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    return name;
}

HRESULT Record(bool registered)
{
#ifdef COMPANION_FAILS
    (void)registered;
    return E_FAIL;
#else
    wchar_t path[MAX_PATH];
    const wchar_t* name = OwnName(path, MAX_PATH);
    HKEY key = nullptr;
    if (!name || RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                 nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    DWORD one = 1;
    LONG status = registered ? RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4)
                             : RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status == ERROR_SUCCESS || (!registered && status == ERROR_FILE_NOT_FOUND) ? S_OK : E_FAIL;
#endif
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        s_module = instance;
    return TRUE;
}

#ifndef COMPANION_NO_EXPORTS
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer()
{
    return Record(true);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return Record(false);
}
#endif
