// Stand-in for the suite's companion libraries (the Explorer extension, the browser band and the
// mail-client operations library) as far as the installer uses them: their COM registration
// exports. Registering records the library's file name under
// HKEY_CURRENT_USER\Software\Velmorak\StandIns\Companions (DWORD 1), with the process's current
// folder when the library was loaded ("<name>.loaded") and when it was called ("<name>.called");
// unregistering removes the three values.
// Built three ways: with both exports, with exports that fail (E_FAIL), and without exports.
#include <windows.h>

namespace {

HMODULE s_module = nullptr;
wchar_t s_loadFolder[MAX_PATH] = {};

} // namespace

#if !defined(COMPANION_NO_EXPORTS) && !defined(COMPANION_FAILS)
namespace {

const wchar_t kRecordKey[] = L"Software\\Velmorak\\StandIns\\Companions";

LONG SetText(HKEY key, const wchar_t* name, const wchar_t* suffix, const wchar_t* text)
{
    wchar_t valueName[MAX_PATH + 16];
    wsprintfW(valueName, L"%s%s", name, suffix);
    return RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          DWORD((lstrlenW(text) + 1) * sizeof(wchar_t)));
}

void DeleteText(HKEY key, const wchar_t* name, const wchar_t* suffix)
{
    wchar_t valueName[MAX_PATH + 16];
    wsprintfW(valueName, L"%s%s", name, suffix);
    RegDeleteValueW(key, valueName);
}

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
    wchar_t path[MAX_PATH];
    const wchar_t* name = OwnName(path, MAX_PATH);
    HKEY key = nullptr;
    if (!name || RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                 nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    DWORD one = 1;
    wchar_t called[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, called);
    LONG status = registered ? RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4)
                             : RegDeleteValueW(key, name);
    if (registered) {
        SetText(key, name, L".loaded", s_loadFolder);
        SetText(key, name, L".called", called);
    } else {
        DeleteText(key, name, L".loaded");
        DeleteText(key, name, L".called");
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS || (!registered && status == ERROR_FILE_NOT_FOUND) ? S_OK : E_FAIL;
}

} // namespace
#elif defined(COMPANION_FAILS)
namespace {

HRESULT Record(bool)
{
    return E_FAIL;
}

} // namespace
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        s_module = instance;
        GetCurrentDirectoryW(MAX_PATH, s_loadFolder);
    }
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
