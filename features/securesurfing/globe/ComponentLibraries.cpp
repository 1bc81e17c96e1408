// The table of loaded component libraries and the creation of objects by class identifier.
#include "features/securesurfing/globe/ComponentLibraries.h"
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace Velmorak::SecureSurfing {

namespace {

struct CComponentLibrary {
    std::wstring className;
    HMODULE module;
    Qorm::QormDllObjectsFunc objects;
    Qorm::QormGetReferenceCountFunc referenceCount; // resolved so that a library lacking it is refused
};

std::vector<CComponentLibrary>& Table()
{
    static std::vector<CComponentLibrary> table;
    return table;
}

// The folder of the program's executable, without the last backslash.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n < MAX_PATH ? n : 0);
    const size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

// Only a library named by its full path in the program's folder is loaded: a class without a
// path would otherwise be looked up in a settings file that any user can write, and the
// library found there would run inside the program.
bool InProgramFolder(const std::wstring& library)
{
    const std::wstring folder = ProgramFolder();
    const size_t slash = library.find_last_of(L"\\/");
    if (folder.empty() || slash == std::wstring::npos || slash + 1 == library.size())
        return false;
    const std::wstring name = library.substr(slash + 1);
    if (name.find(L"..") != std::wstring::npos)
        return false;
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, library.c_str(), int(slash), folder.c_str(),
                          int(folder.size())) == CSTR_EQUAL;
}

} // namespace

int CreateComponent(const wchar_t* classId, Qorm::Interface::Unknown** object)
{
    if (!object)
        return Qorm::QORM_E_ARGUMENT;
    *object = nullptr;
    const std::wstring id = classId ? classId : L"";
    const size_t bar = id.find(L'|');
    const std::wstring library = bar == std::wstring::npos ? std::wstring() : id.substr(0, bar);
    const std::wstring className = bar == std::wstring::npos ? id : id.substr(bar + 1);

    const CComponentLibrary* entry = nullptr;
    for (const CComponentLibrary& known : Table())
        if (lstrcmpW(known.className.c_str(), className.c_str()) == 0)
            entry = &known;
    if (!entry) {
        if (library.empty() || !InProgramFolder(library))
            return Qorm::QORM_E_NOOBJECT;
        HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module)
            return Qorm::QORM_E_NOOBJECT;
        auto objects = reinterpret_cast<Qorm::QormDllObjectsFunc>(
            reinterpret_cast<void*>(GetProcAddress(module, "QormDllObjects")));
        auto count = reinterpret_cast<Qorm::QormGetReferenceCountFunc>(
            reinterpret_cast<void*>(GetProcAddress(module, "QormGetReferenceCount")));
        if (!objects || !count) {
            // the table owns the libraries it keeps (FreeComponentLibraries); this one it does not keep
            FreeLibrary(module);
            return Qorm::QORM_E_NOOBJECT;
        }
        Table().push_back({className, module, objects, count});
        entry = &Table().back();
    }

    // the class name travels in a heap buffer of its own
    const size_t bytes = (className.size() + 1) * sizeof(wchar_t);
    auto* name = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, bytes));
    if (!name)
        return Qorm::QORM_E_NOOBJECT;
    std::memcpy(name, className.c_str(), bytes);
    const int result = entry->objects(0, -1, name, object);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

void FreeComponentLibraries()
{
    // the table's own release: it is the owner of every library it holds
    for (const CComponentLibrary& entry : Table())
        FreeLibrary(entry.module);
    Table().clear();
}

int LoadedComponentLibraries()
{
    return int(Table().size());
}

} // namespace Velmorak::SecureSurfing
