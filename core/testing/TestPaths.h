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
// "Z:/work/clone/" for "/work/clone"; it always ends with a slash.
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
    std::wstring root = L"Z:" + std::wstring(value, length);
    if (root.back() != L'/')
        root += L'/';
    return root;
}

// A file or folder of the checkout, named from its root ("resources/Tavrix/mailbody/").
inline std::wstring Source(const std::wstring& relative = std::wstring())
{
    return Root(L"VELMORAK_SOURCE_ROOT") + relative;
}

// A file or folder of the build tree the test program belongs to ("programs/Tavrix/Tavrix.exe").
inline std::wstring Build(const std::wstring& relative = std::wstring())
{
    return Root(L"VELMORAK_BUILD_ROOT") + relative;
}

// The folder of the pictures tests save for people to look at, shared by both trees.
inline std::wstring Screenshots()
{
    return Source(L"build/screenshots/");
}

} // namespace Velmorak::TestPaths
