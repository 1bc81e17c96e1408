// Stand-in for the surfing agent's setup library vopsetup.dll: registering leaves the file
// "vopsetup.registered" beside the library, holding the caller's current folder at the time of
// the call; unregistering removes it. "vopsetup.fail" beside the library makes both answer E_FAIL.
#include <windows.h>
#include <string>

namespace {

std::wstring OwnFolder()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFolder), &self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

bool ShouldFail()
{
    return GetFileAttributesW((OwnFolder() + L"vopsetup.fail").c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

extern "C" HRESULT __stdcall DllRegisterServer()
{
    if (ShouldFail())
        return E_FAIL;
    HANDLE file = CreateFileW((OwnFolder() + L"vopsetup.registered").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return E_FAIL;
    wchar_t current[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    char narrow[MAX_PATH * 3] = {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, current, int(length), narrow, sizeof(narrow), nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, narrow, DWORD(bytes > 0 ? bytes : 0), &written, nullptr);
    CloseHandle(file);
    return S_OK;
}

extern "C" HRESULT __stdcall DllUnregisterServer()
{
    if (ShouldFail())
        return E_FAIL;
    DeleteFileW((OwnFolder() + L"vopsetup.registered").c_str());
    return S_OK;
}
