// The stub's view of the system.
#include "sfx/common/SfxSystem.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include <shellapi.h>
#include <initializer_list>

namespace Velmorak {
namespace Sfx {

namespace {

const unsigned long kFamily9x = 0x10000;
const unsigned long kFamilyNT = 0x20000;

// A folder from a Windows call that fills a buffer of MAX_PATH: '/' form with a final '/', ""
// when the call fails or the folder does not exist.
template <class Call>
CSfxString FolderFrom(Call call)
{
    char path[MAX_PATH + 1] = {};
    const DWORD n = call(path, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return CSfxString();
    const CSfxString folder = AddTrailingSlash(ToInternalPath(path));
    return DirectoryExists(folder) ? folder : CSfxString();
}

UINT DriveType(const char* drive)
{
    const CSfxString d(drive);
    if (d.GetLength() != 2 || d[1] != ':')
        return DRIVE_UNKNOWN;
    return GetDriveTypeA(d + "\\");
}

} // namespace

unsigned long WindowsVersionOf(const OSVERSIONINFOEXA& info)
{
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion == 4) {
        // the service text's second character marks the second editions
        switch (info.dwMinorVersion) {
        case 0: return kFamily9x | (info.szCSDVersion[1] == 'C' ? 0x33 : 0x32);
        case 10: return kFamily9x | (info.szCSDVersion[1] == 'A' ? 0x51 : 0x50);
        case 90: return kFamily9x | 0x5A;
        default: return 0;
        }
    }
    if (info.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 0;
    if (info.dwMajorVersion == 3 || info.dwMajorVersion == 4)
        return kFamilyNT | info.dwMajorVersion;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
        return kFamilyNT | 0x05;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
        return kFamilyNT | ((info.wSuiteMask & VER_SUITE_PERSONAL) ? 0x3C : 0x3D);
    return 0;
}

unsigned long GetWindowsVersion()
{
    OSVERSIONINFOEXA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
        // systems before NT 4 SP6 know only the short form
        info = OSVERSIONINFOEXA();
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
            return 0;
    }
    return WindowsVersionOf(info);
}

bool IsWindows9x() { return (GetWindowsVersion() & 0xFFFF0000ul) == kFamily9x; }

bool IsWindowsNT4() { return GetWindowsVersion() == (kFamilyNT | 4); }

CSfxString GetSystemDir()
{
    return FolderFrom([](char* buffer, UINT size) { return DWORD(GetSystemDirectoryA(buffer, size)); });
}

CSfxString GetModulePath()
{
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return n && n < MAX_PATH ? ToInternalPath(path) : CSfxString();
}

CSfxString GetModuleFolder() { return GetFolder(GetModulePath()); }

CSfxString GetModuleName() { return GetFileName(GetModulePath()); }

CSfxString GetCurrentDir()
{
    return FolderFrom([](char* buffer, DWORD size) { return GetCurrentDirectoryA(size, buffer); });
}

int SetCurrentDir(const char* folder)
{
    const CSfxString path = AddTrailingSlash(folder);
    if (!DirectoryExists(path))
        return RESULT_DIRECTORY_NOTFOUND;
    return SetCurrentDirectoryA(ToWindowsPath(path)) ? RESULT_SUCCESS : RESULT_ERROR;
}

CSfxString GetShortPath(const char* path)
{
    const CSfxString given(path);
    const CSfxString system = ToWindowsPath(given);
    const DWORD n = GetShortPathNameA(system, nullptr, 0);
    if (!n)
        return given;
    CSfxString shortPath;
    char* buffer = shortPath.GetBuffer(int(n));
    if (!buffer)
        return given;
    const DWORD got = GetShortPathNameA(system, buffer, n + 1);
    shortPath.ReleaseBuffer();
    if (!got || got > n)
        return given;
    return ToInternalPath(shortPath);
}

bool IsDriveReal(const char* drive) { return DriveType(drive) > DRIVE_NO_ROOT_DIR; }

bool IsDriveCDROM(const char* drive) { return DriveType(drive) == DRIVE_CDROM; }

bool IsDriveRemovable(const char* drive) { return DriveType(drive) == DRIVE_REMOVABLE; }

int CSfxLibrary::LoadLibraryFrom(const char* path)
{
    if (m_module)
        return RESULT_DLL_ALREADY_LOADED;
    if (!FileExists(path))
        return RESULT_FILE_NOTFOUND;
    const CSfxString previous = GetCurrentDir();
    const int moved = SetCurrentDir(GetFolder(path));
    m_module = LoadLibraryA(ToWindowsPath(path));
    if (moved == RESULT_SUCCESS && !previous.IsEmpty())
        (void)SetCurrentDir(previous);   // a folder that went away meanwhile cannot be restored
    return m_module ? RESULT_SUCCESS : RESULT_DLL_LOAD_FAILED;
}

void CSfxLibrary::Free()
{
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
}

int MakeUrl(const char* text, CSfxString& url)
{
    url = text ? text : "";
    const int colon = url.Find(':');
    if (colon < 0) {
        url = CSfxString("http://") + url;
        return RESULT_SUCCESS;
    }
    // the shell's "open" starts whatever a path or another scheme names: only the web and mail
    const CSfxString scheme = url.Left(colon);
    for (const char* allowed : {"http", "https", "mailto"})
        if (scheme.CompareNoCase(allowed) == 0)
            return RESULT_SUCCESS;
    url.Empty();
    return RESULT_PARAMETER_INVALID;
}

int OpenUrl(const char* text)
{
    if (!text || !*text)
        return RESULT_PARAMETER_INVALID;
    CSfxString url;
    const int made = MakeUrl(text, url);
    if (made != RESULT_SUCCESS)
        return made;
    // ShellExecute answers a value above 32 for success
    const HINSTANCE done = ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(done) > 32 ? RESULT_SUCCESS : RESULT_ERROR;
}

int OpenFolderInExplorer(const char* folder)
{
    const CSfxString path = AddTrailingSlash(folder);
    if (!DirectoryExists(path))
        return RESULT_DIRECTORY_NOTFOUND;
    const CSfxString argument = QuoteProgramPath(ToWindowsPath(StripTrailingSlash(path)));
    if (argument.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    return RunProgram(GetWindowsDir() + "explorer.exe", argument, 0, 0, "", nullptr);
}

} // namespace Sfx
} // namespace Velmorak
