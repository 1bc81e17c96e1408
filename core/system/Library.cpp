// Loading libraries by full path and calling their registration exports.
#include "core/system/Library.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {

// The full path in '\' form; empty when the name cannot be made absolute.
TStrW FullSystemPath(const TStrW& name)
{
    TStrW system(name);
    system.Replace(L'/', L'\\');
    DWORD length = GetFullPathNameW(system, 0, nullptr, nullptr);
    if (!length)
        return TStrW();
    TStrW full;
    wchar_t* buffer = full.GetBuffer(int(length));
    if (!buffer || GetFullPathNameW(system, length, buffer, nullptr) >= length)
        return TStrW();
    return full;
}

int CallRegistrationExport(const wchar_t* fileName, const char* exportName)
{
    CLibrary library;
    if (int result = library.Load(fileName))
        return result;
    if (!library.Handle())
        return RESULT_DLL_LOAD_FAILED;
    using Export = HRESULT(STDAPICALLTYPE*)();
    auto call = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library.Handle(), exportName)));
    if (!call)
        return RESULT_NOT_SUPPORTED;
    return FAILED(call()) ? RESULT_ERROR : RESULT_SUCCESS;
}

} // namespace

int CLibrary::Load(const wchar_t* fileName)
{
    if (m_module)
        return RESULT_DLL_ALREADY_LOADED;
    TStrW name(fileName ? fileName : L"");
    name.Replace(L'\\', L'/');
    TStrW full = FullSystemPath(name);
    DWORD attributes = full.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_FILE_NOTFOUND;
    // With a full path, the altered search order looks for the libraries it needs in its own
    // folder first: what changing the current folder around the load used to achieve, without
    // letting a library of the caller's current folder stand in for one of them.
    HMODULE module = LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return RESULT_DLL_LOAD_FAILED;
    m_module = module;
    m_fileName = name;
    return RESULT_SUCCESS;
}

void CLibrary::Free()
{
    if (!m_module)
        return;
    FreeLibrary(m_module);
    m_module = nullptr;
    m_fileName = L"";
}

int RegisterServerDll(const wchar_t* fileName)
{
    return CallRegistrationExport(fileName, "DllRegisterServer");
}

int UnregisterServerDll(const wchar_t* fileName)
{
    return CallRegistrationExport(fileName, "DllUnregisterServer");
}

} // namespace Velmorak
