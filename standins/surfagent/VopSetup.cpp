// Stand-in for the surfing agent's setup library vopsetup.dll: registering leaves the file
// "vopsetup.registered" in the current folder (the client sets it to the library's folder),
// unregistering removes it. "vopsetup.fail" in that folder makes both answer E_FAIL.
#include <windows.h>

namespace {

bool ShouldFail()
{
    return GetFileAttributesW(L"vopsetup.fail") != INVALID_FILE_ATTRIBUTES;
}

} // namespace

extern "C" HRESULT __stdcall DllRegisterServer()
{
    if (ShouldFail())
        return E_FAIL;
    HANDLE file = CreateFileW(L"vopsetup.registered", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return E_FAIL;
    CloseHandle(file);
    return S_OK;
}

extern "C" HRESULT __stdcall DllUnregisterServer()
{
    if (ShouldFail())
        return E_FAIL;
    DeleteFileW(L"vopsetup.registered");
    return S_OK;
}
