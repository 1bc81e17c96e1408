// The diagnostics report: banner, introduction, sections and summary.
#include "features/diagnostics/DiagnosticsReport.h"
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/FileVersion.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/placeholders/Placeholder.h"
#include "core/placeholders/TextWrap.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/system/CurrentUser.h"
#include "core/system/HostAddress.h"
#include "core/system/KernelHandle.h"
#include "core/system/WindowInformation.h"
#include "core/system/WindowsVersion.h"
#include "product/framework/Product.h"
#include <tlhelp32.h>
#include <clocale>
#include <cstdarg>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Velmorak {

namespace {

CProduct* g_reportProduct = nullptr;

const wchar_t* Text(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

const wchar_t* YesNo(bool value)
{
    return value ? L"TRUE" : L"FALSE";
}

void Status(ICBFX* sink, const wchar_t* text)
{
    (void)ReportLine(sink, DIAG_STATUS, text);  // a stop asked for is read between sections (ReportContinue)
}

void Line(ICBFX* sink, const wchar_t* text)
{
    (void)ReportLine(sink, DIAG_LINE, text);  // as in Status
}

void LineF(ICBFX* sink, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    TStrW text;
    text.FormatV(format, args);
    va_end(args);
    Line(sink, Text(text));
}

void StatusF(ICBFX* sink, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    TStrW text;
    text.FormatV(format, args);
    va_end(args);
    Status(sink, Text(text));
}

// The C runtime's locale names of the user-interface languages.
const wchar_t* LocaleOfLanguage(const TStrW& language)
{
    static const struct {
        const wchar_t* language;
        const wchar_t* locale;
    } kLocales[] = {{L"DE", L"german"}, {L"FR", L"french"}, {L"ES", L"spanish"}, {L"IT", L"italian"}, {L"NL", L"dutch"}};
    for (const auto& entry : kLocales)
        if (language == entry.language)
            return entry.locale;
    return L"english";
}

// The locale the report formats its times in, for the scope only: the process's own locale
// belongs to the rest of the program (number parsing and formatting everywhere).
class CReportLocale {
public:
    explicit CReportLocale(const wchar_t* locale)
    {
        const wchar_t* current = _wsetlocale(LC_ALL, nullptr);
        m_previous = current ? current : L"C";
        (void)_wsetlocale(LC_ALL, locale);  // a locale the system lacks leaves the times in the current one
    }
    ~CReportLocale() { (void)_wsetlocale(LC_ALL, m_previous.c_str()); } // it was in force: it comes back
    CReportLocale(const CReportLocale&) = delete;
    CReportLocale& operator=(const CReportLocale&) = delete;

private:
    std::wstring m_previous;
};

struct CFileCollector {
    std::vector<std::wstring> paths;
};

int CollectFile(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t user)
{
    if (!isFolder)
        reinterpret_cast<CFileCollector*>(user)->paths.push_back(std::wstring(root) + relative + name);
    return RESULT_SUCCESS;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

int HandleNumber(HWND window)
{
    return int(reinterpret_cast<intptr_t>(window));
}

// The ratio of the window's dialog units to pixels against the standard font's (cx 150, cy 162
// pixels per 100 dialog units), in percent.
int DialogPixelRatio(HWND window, bool horizontal)
{
    RECT client = {};
    ::GetClientRect(window, &client);
    RECT mapped = client;
    MapDialogRect(window, &mapped);
    const int pixels = horizontal ? client.right - client.left : client.bottom - client.top;
    const int units = horizontal ? mapped.right - mapped.left : mapped.bottom - mapped.top;
    const int ratio = pixels ? units * 100 / pixels : 1;
    return ratio * 100 / (horizontal ? 150 : 162);
}

} // namespace

bool ReportContinue(ICBFX* sink)
{
    return !sink || NotifyCBFX(sink, DIAG_POLL, 0.0) == 0;
}

int GetDialogPixelRatioX(HWND window)
{
    return DialogPixelRatio(window, true);
}

int GetDialogPixelRatioY(HWND window)
{
    return DialogPixelRatio(window, false);
}

int WriteReportInformationSection(ICBFX* sink)
{
    Status(sink, L"Report Information...");
    Line(sink, L"[Report Information]");
    CReportLocale locale(LocaleOfLanguage(GetCurrentLanguage()));
    const long long now = static_cast<long long>(time(nullptr));
    LineF(sink, L"FormatTime() = \"%s\"", Text(FormatTime(now, L"%c")));
    LineF(sink, L"FormatUTCTime() = \"%s\"", Text(FormatUTCTime(now, L"%#c")));
    Line(sink, L"");
    return 0;
}

int WriteProcessesSection(ICBFX* sink)
{
    Status(sink, L"Checking Processes...");
    Line(sink, L"[Processes]");
    TArray<TStrW> names;
    const CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot) {
        // the wide entries: names outside the ANSI code page arrive whole
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
            entry.szExeFile[MAX_PATH - 1] = 0;
            (void)names.Add(TStrW(entry.szExeFile));  // a name memory cannot hold is left out of the report
        }
    }
    for (int i = 0; i < names.GetCount(); ++i) {
        TArray<TStrW> args;
        // an argument memory cannot hold leaves its place empty in the line
        (void)args.Add(TStrW().Format(L"%i", i));
        (void)args.Add(names[i]);
        Line(sink, Text(FormatText(L"Process{0} = {1}", args)));
    }
    Line(sink, L"");
    return 0;
}

int WriteWindowsSection(ICBFX* sink)
{
    Status(sink, L"Checking Windows...");
    Line(sink, L"[Windows]");
    const int version = GetWindowsVersion();
    LineF(sink, L"GetWindowsVersion() = %i, 0x%x", version, version);
    LineF(sink, L"GetWindowsVersionString() = \"%s\"", Text(GetWindowsVersionString()));
    LineF(sink, L"GetWindowsPlatformString() = \"%s\"", Text(GetWindowsPlatformString()));
    LineF(sink, L"GetWindowsDir() = \"%s\"", Text(GetWindowsDir()));
    LineF(sink, L"GetWindowsSystemDir() = \"%s\"", Text(GetWindowsSystemDir()));
    LineF(sink, L"GetProfilesDir() = \"%s\"", Text(GetProfilesDir()));
    LineF(sink, L"GetAllUsersProfileDir() = \"%s\"", Text(GetAllUsersProfileDir()));
    LineF(sink, L"GetAllUsersDesktopDir() = \"%s\"", Text(GetAllUsersDesktopDir()));
    LineF(sink, L"GetAllUsersStartMenuDir() = \"%s\"", Text(GetAllUsersStartMenuDir()));
    LineF(sink, L"GetAllUsersAutostartDir() = \"%s\"", Text(GetAllUsersAutostartDir()));
    Line(sink, L"");
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) {
        Line(sink, L"GetVersionEx was not successful");
    } else {
        Line(sink, L"GetVersionEx()");
        LineF(sink, L"VersionInfo.dwPlatformId = %i", int(info.dwPlatformId));
        LineF(sink, L"VersionInfo.dwMajorVersion = %i", int(info.dwMajorVersion));
        LineF(sink, L"VersionInfo.dwMinorVersion = %i", int(info.dwMinorVersion));
        LineF(sink, L"VersionInfo.dwBuildNumber = %i", int(info.dwBuildNumber));
        LineF(sink, L"VersionInfo.dwBuildNumber (LOWORD) = %i", int(LOWORD(info.dwBuildNumber)));
        LineF(sink, L"VersionInfo.dwBuildNumber (HIWORD) = %i", int(HIWORD(info.dwBuildNumber)));
        LineF(sink, L"VersionInfo.szCSDVersion = %s", info.szCSDVersion);
    }
    Line(sink, L"");
    const TStrW address = GetIPAddressLAN();
    LineF(sink, L"GetIPAddressWAN = %s", Text(address));
    LineF(sink, L"GetIPAddressLAN = %s", Text(address));
    Line(sink, L"");
    return 0;
}

int WriteUserSection(ICBFX* sink)
{
    Status(sink, L"Checking User information...");
    Line(sink, L"[User]");
    LineF(sink, L"GetUserName() = \"%s\"", Text(GetCurrentUserName()));
    LineF(sink, L"IsUserAdmin() = %s", YesNo(IsUserAdmin()));
    LineF(sink, L"GetUserDir() = \"%s\"", Text(GetUserDir()));
    LineF(sink, L"GetUserDesktopDir() = \"%s\"", Text(GetUserDesktopDir()));
    LineF(sink, L"GetUserStartMenuDir() = \"%s\"", Text(GetUserStartMenuDir()));
    LineF(sink, L"GetUserAutostartDir() = \"%s\"", Text(GetUserAutostartDir()));
    LineF(sink, L"GetUserDocumentsDir() = \"%s\"", Text(GetUserDocumentsDir()));
    LineF(sink, L"GetUserApplicationDataDir() = \"%s\"", Text(GetUserApplicationDataDir()));
    LineF(sink, L"GetUserRecentDocumentsDir() = \"%s\"", Text(GetUserRecentDocumentsDir()));
    LineF(sink, L"GetUserNethoodDir() = \"%s\"", Text(GetUserNethoodDir()));
    Line(sink, L"");
    return 0;
}

int WriteVisualAspectsSection(ICBFX* sink, HWND window)
{
    Status(sink, L"Checking visual aspects...");
    Line(sink, L"[Visual aspects]");
    LineF(sink, L"IsWindowsFontSettingDefault() = %s", YesNo(IsWindowsFontSettingDefault()));
    HDC screen = GetDC(nullptr);
    const int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    const int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    LineF(sink, L"GetDeviceCaps(GetDC(NULL),LOGPIXELSX) = %i", dpiX);
    LineF(sink, L"GetDeviceCaps(GetDC(NULL),LOGPIXELSY) = %i", dpiY);
    LineF(sink, L"GetDialogPixelRatioX() = %i", GetDialogPixelRatioX(window));
    LineF(sink, L"GetDialogPixelRatioY() = %i", GetDialogPixelRatioY(window));
    Line(sink, L"");
    return 0;
}

int WriteClientSection(ICBFX* sink)
{
    Line(sink, L"[Client]");
    Status(sink, L"Checking Client...");
    const TStrW exe = GetExePath();
    LineF(sink, L"GetExePath() = \"%s\"", Text(exe));
    const bool isFile = IsFile(exe);
    LineF(sink, L"IsFile(\"%s\") = %s", Text(exe), YesNo(isFile));
    if (isFile) {
        LineF(sink, L"GetExeDir() = \"%s\"", Text(GetExeDir()));
        LineF(sink, L"GetExeFile() = \"%s\"", Text(GetExeFile()));
        LineF(sink, L"GetModulePath() = \"%s\"", Text(GetModuleFilePath(reinterpret_cast<HMODULE>(&__ImageBase))));
        LineF(sink, L"GetModuleDir() = \"%s\"", Text(GetModuleDir()));
        LineF(sink, L"GetModuleFile() = \"%s\"", Text(GetModuleFile()));
        Line(sink, L"");
        CProduct* product = g_reportProduct;
        LineF(sink, L"Product.GetID() = \"%s\"", Text(product ? product->GetID() : TStrW()));
        LineF(sink, L"Product.GetVerboseName(VERSIONLEVEL_DEFAULT) = \"%s\"",
              Text(product ? product->GetVerboseName(VERSIONLEVEL_DEFAULT) : TStrW()));
        LineF(sink, L"Product.GetConfigurationPath() = \"%s\"", Text(product ? product->GetConfigurationPath() : TStrW()));
        LineF(sink, L"Product.GetWorkingDirectory() = \"%s\"", Text(product ? product->GetWorkingDirectory() : TStrW()));
        LineF(sink, L"Product.GetUserApplicationDataDirectory() = \"%s\"",
              Text(product ? product->GetUserApplicationDataDirectory() : TStrW()));
        LineF(sink, L"Product.GetTemporaryDirectory() = \"%s\"", Text(product ? product->GetTemporaryDirectory() : TStrW()));
    }
    Line(sink, L"");
    return 0;
}

int WriteDirectorySection(const wchar_t* folder, bool recursive, ICBFX* sink)
{
    StatusF(sink, L"Checking directory \"%s\"...", folder);
    LineF(sink, L"[Directory \"%s\"]", folder);
    const bool exists = IsDirectory(folder);
    LineF(sink, L"IsDirectory() = %s", YesNo(exists));
    if (exists) {
        LineF(sink, L"GetFileObjectNameComponent() = \"%s\"", Text(GetFileObjectNameComponent(folder)));
        CFileCollector files;
        const int walked = EnumerateFilesRecursive(folder, L"", &CollectFile, 0, 0,
                                                   recursive ? WALK_NO_FOLDERS : WALK_NO_FOLDERS | WALK_NO_RECURSION,
                                                   reinterpret_cast<uintptr_t>(&files));
        if (walked != 0)
            LineF(sink, L"EnumerateFilesRecursive() returned %i", walked);
        for (const std::wstring& path : files.paths) {
            if (!ReportContinue(sink))
                return 0;
            // the whole size: files of 4 GiB and more are common
            TStrW line;
            line.Format(L"%s %llu Byte(s)", path.c_str(), static_cast<unsigned long long>(GetFileSizeByPath(path.c_str())));
            const TStrW version = FormatFileVersion(path.c_str());
            if (!version.IsEmpty())
                line += TStrW().Format(L" (%s)", Text(version));
            Line(sink, Text(line));
        }
    }
    Line(sink, L"");
    return 0;
}

int WriteDriveSection(const wchar_t* device, ICBFX* sink)
{
    StatusF(sink, L"Checking drive %s...", device);
    LineF(sink, L"[Drive.%s]", device);
    const bool exists = IsDevice(device);
    LineF(sink, L"IsDevice() = %s", YesNo(exists));
    if (!exists) {
        Line(sink, L"");
        return 0;
    }
    LineF(sink, L"GetDeviceFileSystemName() = \"%s\"", Text(GetDeviceFileSystemName(device)));
    LineF(sink, L"GetDeviceLabel() = \"%s\"", Text(GetDeviceLabel(device)));
    LineF(sink, L"IsDeviceFixed() = %s", YesNo(IsDeviceFixed(device)));
    LineF(sink, L"IsDeviceCDROM() = %s", YesNo(IsDeviceCDROM(device)));
    LineF(sink, L"IsDeviceRemoveable() = %s", YesNo(IsDeviceRemoveable(device)));
    LineF(sink, L"IsDeviceReadOnly() = %s", YesNo(IsDeviceReadOnly(device, false)));
    LineF(sink, L"IsDeviceNetwork() = %s", YesNo(IsDeviceNetwork(device)));
    LineF(sink, L"IsDeviceReal() = %s", YesNo(IsDeviceReal(device)));
    LineF(sink, L"GetRecycleDir() = %s", Text(GetRecycleDir(device)));
    // Each figure is asked for afresh; a failed query leaves its 0.
    enum Figure { TOTAL, USED, AVAILABLE };
    auto bytes = [device](Figure figure) {
        double total = 0, free = 0, available = 0, used = 0, onDisk = 0;
        if (GetDeviceSpaceInfo(device, &total, &free, &available, &used, &onDisk) != 0)
            return 0.0;
        return figure == TOTAL ? total : figure == USED ? used : available;
    };
    auto kilobytes = [device](Figure figure) {
        DWORD total = 0, free = 0, available = 0, used = 0;
        (void)GetDeviceSpaceKB(device, &total, &free, &available, &used); // every output 0 on failure
        return figure == TOTAL ? total : figure == USED ? used : available;
    };
    auto megabytes = [device](Figure figure) {
        DWORD total = 0, free = 0, available = 0, used = 0, onDisk = 0;
        (void)GetDeviceSpaceMB(device, &total, &free, &available, &used, &onDisk); // every output 0 on failure
        return figure == TOTAL ? total : figure == USED ? used : available;
    };
    static const struct {
        Figure figure;
        const wchar_t* name;
    } kFigures[] = {{TOTAL, L"Total"}, {USED, L"Used"}, {AVAILABLE, L"Free"}};
    for (const auto& row : kFigures) {
        LineF(sink, L"GetDevice%sSpace() = %G", row.name, bytes(row.figure));
        const DWORD kb = kilobytes(row.figure);
        LineF(sink, L"GetDevice%sSpaceKB() = %lu (0x%x)", row.name, static_cast<unsigned long>(kb), kb);
        const DWORD mb = megabytes(row.figure);
        LineF(sink, L"GetDevice%sSpaceMB() = %lu (0x%x)", row.name, static_cast<unsigned long>(mb), mb);
    }
    Line(sink, L"");
    return 0;
}

int WriteDrivesSection(ICBFX* sink)
{
    Status(sink, L"Checking drives...");
    Line(sink, L"[Drives]");
    Line(sink, L"");
    int errors = 0;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const wchar_t device[3] = {letter, L':', 0};
        errors += WriteDriveSection(device, sink);
        if (!ReportContinue(sink))
            return errors;
    }
    Line(sink, L"");
    return errors;
}

int WriteExplorerSection(ICBFX* sink)
{
    Line(sink, L"[Explorer Enumeration]");
    Status(sink, L"Explorer Enumeration...");
    Line(sink, L"");
    int count = 0;
    for (HWND window : TopLevelWindows()) {
        WindowInformation info;
        if (GetWindowInformation(window, &info) == 0 &&
            (info.className == L"ExploreWClass" || info.className == L"CabinetWClass")) {
            ++count;
            LineF(sink, L"[Explorer #%i]", count);
            LineF(sink, L"Window Title = \"%s\"", Text(info.title));
            Line(sink, L"");
            StatusF(sink, L"Explorer Enumeration (Handle #%i)...", count);
        }
        if (!ReportContinue(sink))
            return 0;
    }
    Line(sink, L"");
    return 0;
}

int WriteWindowHandlesSection(ICBFX* sink)
{
    Status(sink, L"Window Handle Enumeration...");
    Line(sink, L"[Window Handle Enumeration]");
    const std::vector<HWND> windows = TopLevelWindows();
    LineF(sink, L"Window handle count = %i", int(windows.size()));
    Line(sink, L"");
    for (size_t i = 0; i < windows.size(); ++i) {
        LineF(sink, L"[Window Handle #%i]", int(i));
        LineF(sink, L"hWnd = %i", HandleNumber(windows[i]));
        StatusF(sink, L"Window Handle Enumeration (Handle #%i)...", int(i));
        WindowInformation info;
        const int result = GetWindowInformation(windows[i], &info);
        if (result != 0) {
            LineF(sink, L"GetWindowInformation() returned = %i", result);
        } else {
            LineF(sink, L"Window Title = \"%s\"", Text(info.title));
            LineF(sink, L"Window Class Name = \"%s\"", Text(info.className));
            LineF(sink, L"hWndParent = %i", HandleNumber(info.parent));
            LineF(sink, L"ProcessID = %i", int(info.processId));
            LineF(sink, L"ThreadID = %i", int(info.threadId));
            LineF(sink, L"IsWindowVisible = %s", YesNo(info.visible));
        }
        if (!ReportContinue(sink))
            return 0;
        Line(sink, L"");
    }
    Line(sink, L"");
    return 0;
}

int RunDiagnostics(ICBFX* sink, HWND window, CProduct* product)
{
    g_reportProduct = product;
    const time_t start = time(nullptr);
    Status(sink, L"Running Velmorak Diagnostics");
    Line(sink, L"Velmorak Diagnostics");
    Line(sink, L"");
    const TStrW intro = LoadStringTableText(L"IDS_DLG_DIAGS_INFO") + L"\n";
    Line(sink, Text(WrapText(intro, 70, L"\n").Replace(L"\n", L"\r\n")));

    const std::function<int()> sections[] = {
        [sink] { return WriteReportInformationSection(sink); },
        [sink] { return WriteProcessesSection(sink); },
        [sink] { return WriteWindowsSection(sink); },
        [sink] { return WriteUserSection(sink); },
        [sink, window] { return WriteVisualAspectsSection(sink, window); },
        [sink] { return WriteClientSection(sink); },
        [sink] { return WriteDirectorySection(GetExeDir(), true, sink); },
        [sink] { return WriteDrivesSection(sink); },
        [sink] { return WriteRegistrySection(sink); },
        [sink] { return WriteDirectorySection(GetWindowsSystemDir() + L"drivers/", true, sink); },
        [sink] { return WriteExplorerSection(sink); },
        [sink] { return WriteWindowHandlesSection(sink); },
    };
    int errors = 0;
    bool complete = true;
    for (const auto& section : sections) {
        errors += section();
        if (!ReportContinue(sink)) {
            complete = false;
            break;
        }
    }

    if (!complete) {
        Line(sink, L"Report canceled by user.");
        Status(sink, L"Velmorak Diagnostics canceled");
        return RESULT_USER_CANCELED;
    }
    Line(sink, L"");
    const time_t end = time(nullptr);
    Line(sink, L"");
    Line(sink, L"[SUMMARY]:");
    Line(sink, L"");
    LineF(sink, L"Duration: %i seconds", int(end - start));
    LineF(sink, L"Error(s): %i", errors);
    Line(sink, L"");
    Line(sink, L"End of Report");
    Status(sink, L"Velmorak Diagnostics complete");
    return RESULT_SUCCESS;
}

} // namespace Velmorak
