// Where a test finds the files of the checkout and of its build tree. ctest hands both folders to
// every entry as Unix paths (VELMORAK_SOURCE_ROOT and VELMORAK_BUILD_ROOT, set by the helpers of
// cmake/Velmorak.cmake) rather than the build writing them into the programs: no unit then
// carries the clone's path, and the compiler cache serves one clone's units to another.
// A program started without them, outside ctest, ends with a message that names the variable.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace Velmorak::TestPaths {

// The Windows form of the folder a variable names, as Wine's drive Z: shows the host's root:
// "Z:/work/clone/" for "/work/clone"; it always ends with a slash. The prefixes of the tests
// that erase have no drive but C: and Y:, the build tree (cmake/wine-run.sh, VELMORAK_ERASES):
// there a folder of the build tree is named on Y: ("Y:/programs/Tavrix/"), as the test program
// sees its own folder, and any other in Wine's own namespace of Unix paths,
// "\\?\unix\work\clone\", which no path the product builds from a drive letter, "..", or a
// link inside the prefix leads to.
inline std::wstring Root(const wchar_t* variable)
{
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(variable, value, 1024);
    if (length == 0 || length >= 1024 || value[0] != L'/') {
        fflush(stdout);
        fprintf(stderr, "%ls is not set to a Unix folder: this test program runs through ctest, "
                        "which sets it (or set it by hand)\n", variable);
        fflush(stderr);
        std::exit(1);
    }
    if (GetDriveTypeW(L"Z:\\") == DRIVE_NO_ROOT_DIR) {
        // Wine's own conversion gives the drive that covers the folder, if one does
        using DosFileName = wchar_t*(__cdecl*)(const char*);
        const auto dosFileName = reinterpret_cast<DosFileName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        char unixPath[4096] = {};
        if (dosFileName &&
            WideCharToMultiByte(CP_UTF8, 0, value, int(length), unixPath, sizeof(unixPath) - 1, nullptr, nullptr) > 0) {
            if (wchar_t* dos = dosFileName(unixPath)) {
                std::wstring root(dos);
                HeapFree(GetProcessHeap(), 0, dos);
                if (root.size() >= 3 && root[1] == L':' && root[2] == L'\\') {
                    for (wchar_t& c : root)
                        if (c == L'\\')
                            c = L'/';
                    if (root.back() != L'/')
                        root += L'/';
                    return root;
                }
            }
        }
        // "\\?\" names are taken as they are: no slash stands for a backslash in them
        std::wstring root = L"\\\\?\\unix" + std::wstring(value, length);
        for (wchar_t& c : root)
            if (c == L'/')
                c = L'\\';
        if (root.back() != L'\\')
            root += L'\\';
        return root;
    }
    std::wstring root = L"Z:" + std::wstring(value, length);
    if (root.back() != L'/')
        root += L'/';
    return root;
}

// The folder and a name below it; below a "\\?\" folder its slashes become backslashes.
inline std::wstring Below(std::wstring root, const std::wstring& relative)
{
    const size_t at = root.size();
    root += relative;
    if (root.compare(0, 4, L"\\\\?\\") == 0)
        for (size_t i = at; i < root.size(); ++i)
            if (root[i] == L'/')
                root[i] = L'\\';
    return root;
}

// A file or folder of the checkout, named from its root ("resources/Tavrix/mailbody/").
inline std::wstring Source(const std::wstring& relative = std::wstring())
{
    return Below(Root(L"VELMORAK_SOURCE_ROOT"), relative);
}

// A file or folder of the build tree the test program belongs to ("programs/Tavrix/Tavrix.exe").
inline std::wstring Build(const std::wstring& relative = std::wstring())
{
    return Below(Root(L"VELMORAK_BUILD_ROOT"), relative);
}

// The folder of the pictures tests save for people to look at, shared by both trees.
inline std::wstring Screenshots()
{
    return Source(L"build/screenshots/");
}

} // namespace Velmorak::TestPaths
