// The traces of the group "Windows".
#include "features/tracecatalogue/windows/TraceWindows.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FindFile.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "core/resources/StringTable.h"
#include "core/system/WindowsVersion.h"
#include "features/tracecatalogue/windows/DlgITDDetailsTempFiles.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "product/ui/UI.h"
#include <shlobj.h>
#include <cwchar>
#include <ctime>

namespace Velmorak {

namespace {

const wchar_t kMaxTempFileAge[] = L"MaxTempFileAge";
const wchar_t kUseAge[] = L"UseAge";
const int kNT4 = 0x20004;
const long long kSecondsPerDay = 86400;
// FILETIME ticks (100 ns since 1601) at 1970-01-01.
const long long kUnixEpochTicks = 116444736000000000LL;

bool IsWindows95(int version)
{
    return version == 0x10032 || version == 0x10033;
}

long long FileTimeSeconds(const FILETIME& time)
{
    const long long ticks = (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - kUnixEpochTicks) / 10000000LL;
}

// "winnt" becomes "windows" in a path that holds it, else "windows" becomes "winnt".
TStrW ExchangeWindowsName(TStrW path)
{
    path.MakeLower();
    return path.Find(L"winnt") >= 0 ? path.Replace(L"winnt", L"windows") : path.Replace(L"windows", L"winnt");
}

void AddOnce(TArray<TStrW>& list, const TStrW& folder)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == folder)
            return;
    list.Add(folder);
}

} // namespace

const wchar_t* const kUselessWindowsFiles[] = {
    L"Active Setup Log.txt", L"com+.log", L"comsetup.log", L"d_n.LOG", L"dasetup.log", L"directx.log",
    L"gramit32.cfg", L"imsins.log", L"mkdemsg.log", L"mmdet.log", L"ocgen.log", L"ockodak.log", L"PowerReg.dat",
    L"REGLOCS.OLD", L"schedlgu.txt", L"setupact.log", L"setupapi.log", L"setuperr.log", L"setuplog.txt",
    L"Speedo.INI", L"sti_trace.log", L"svcpack.log", L"yacs.log", L"iis5.log", L"IE4 Error Log.txt", L"wplog.txt",
    L"SchedLgU.Txt", L"wmsetup.log", L"Windows Update.log", L"steelhead.log", L"sptsupd.log", L"muisetup.log",
    L"msmqprop.log", L"dahotfix.log",
    // "csc" (the offline-files cache) is left out: it can hold the only copy of files not yet
    // synchronised with their server.
    L"debug", L"SudLog",
};
const int kUselessWindowsFileCount = int(sizeof(kUselessWindowsFiles) / sizeof(kUselessWindowsFiles[0]));

void CTraceGroupWindows::CreateTraces()
{
    AddTrace(new CTraceWindowsTempFiles);
    AddTrace(new CTraceWindowsRecycler);
    AddTrace(new CTraceWindowsSwapFile);
    AddTrace(new CTraceWindowsMessengerService);
    AddTrace(new CTraceWindowsUselessFiles);
    AddTrace(new CTraceWindowsPrefetch);
    AddTrace(new CTraceWindowsAdCache);
}

int CTraceWindowsTempFiles::ShowDetails()
{
    int maxAge = m_maxTempFileAge;
    BOOL useAge = m_useAge;
    if (CDlgITDDetailsTempFiles::Show(m_owner ? m_owner->GetUI() : nullptr, &maxAge, &useAge) == RESULT_SUCCESS) {
        SetAgeFilter(useAge, maxAge);
        SaveState();
    }
    return RESULT_SUCCESS;
}

void CTraceWindowsTempFiles::LoadSettings(CConfig& state)
{
    m_maxTempFileAge = int(state.ReadDWORD(HKEY_CURRENT_USER, L"", kMaxTempFileAge));
    m_useAge = state.ReadBool(HKEY_CURRENT_USER, L"", kUseAge) ? TRUE : FALSE;
}

void CTraceWindowsTempFiles::SaveSettings(CConfig&)
{
    WriteStateDWORD(kMaxTempFileAge, DWORD(m_maxTempFileAge));
    WriteStateDWORD(kUseAge, m_useAge ? 1 : 0);
}

TArray<TStrW> CTraceWindowsTempFiles::GetTempFolders(bool* windowsFound)
{
    TArray<TStrW> folders;
    const TStrW temp = GetWindowsTempDir();
    if (!temp.IsEmpty() && IsExistingFolder(temp))
        AddOnce(folders, temp);
    const TStrW local = RemoveTrailingSlash(GetUserLocalApplicationDataDir());
    const int slash = local.ReverseFind(L'/');
    if (slash > 0) {
        const TStrW beside = CombinePath(local.Left(slash + 1), L"Temp", 1);
        if (IsExistingFolder(beside))
            AddOnce(folders, beside);
    }
    const TStrW windows = GetWindowsDir();
    *windowsFound = !windows.IsEmpty();
    if (*windowsFound) {
        const TStrW windowsTemp = CombinePath(windows, L"temp", 1);
        // the same folder under the other name of the Windows folder is seldom there; a
        // missing one is no failure of the trace
        for (const TStrW& folder : {windowsTemp, ExchangeWindowsName(windowsTemp)})
            if (IsExistingFolder(folder))
                AddOnce(folders, folder);
    }
    return folders;
}

int CTraceWindowsTempFiles::Erase()
{
    bool windowsFound = false;
    const TArray<TStrW> folders = GetTempFolders(&windowsFound);
    int result = windowsFound ? RESULT_SUCCESS : RESULT_DIRECTORY_NOTFOUND;
    const int age = m_useAge ? m_maxTempFileAge : 0;
    for (int i = 0; i < folders.GetCount(); ++i) {
        const int step = EraseTempFolder(folders[i], age, 1);
        if (step == RESULT_USER_CANCELED)
            return step;
        if (step != RESULT_SUCCESS)
            result = step;
    }
    return result;
}

int CTraceWindowsTempFiles::EraseTempFolder(const wchar_t* folderText, int maxAge, int keepFolders)
{
    const TStrW folder(folderText ? folderText : L"");
    if (folder.GetLength() < 4)
        return RESULT_ERROR; // a drive root is never emptied this way
    if (!IsExistingFolder(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    if (maxAge <= 0)
        return EraseFolder(folder, keepFolders);
    const TStrW root = MakeSlashDirectoryPath(folder);
    CFindFile find;
    WIN32_FIND_DATAW entry;
    if (!find.FindFirst(MakeBackslashPath(root + L"*.*"), entry))
        return RESULT_SUCCESS;
    const long long now = static_cast<long long>(time(nullptr));
    int result = RESULT_SUCCESS;
    do {
        if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L".."))
            continue;
        const int days = int((now - GetCreationSeconds(entry)) / kSecondsPerDay);
        if (days <= maxAge)
            continue; // of the limit's age, younger, or dated in the future
        const TStrW path = root + entry.cFileName;
        const int step = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EraseFolder(path, 0) : EraseFile(path);
        if (step == RESULT_USER_CANCELED)
            return step;
        if (step != RESULT_SUCCESS)
            result = step;
    } while (find.FindNext(entry));
    return result;
}

long long CTraceWindowsTempFiles::GetCreationSeconds(const WIN32_FIND_DATAW& entry)
{
    return FileTimeSeconds(entry.ftCreationTime);
}

TArray<TStrW> CTraceWindowsRecycler::EnumFixedDrives()
{
    TArray<TStrW> drives;
    for (wchar_t letter = L'a'; letter <= L'z'; ++letter) {
        const wchar_t name[] = {letter, L':', 0};
        if (IsDeviceFixed(name))
            drives.Add(TStrW(name));
    }
    return drives;
}

void CTraceWindowsRecycler::EraseRecycleBinOfDrive(const TStrW& drive)
{
    if (!IsDevice(drive))
        return;
    const TStrW folder = GetRecycleDir(drive);
    if (folder.IsEmpty() || !IsExistingFolder(folder))
        return;
    (void)EraseFolder(folder, 1); // the executor reports each failure
    (void)EmptyRecycleBin(folder);
    if (!IsWindows95(GetWindowsVersion()))
        SHChangeNotify(SHCNE_ALLEVENTS, 0, nullptr, nullptr);
}

int CTraceWindowsRecycler::Erase()
{
    const TArray<TStrW> drives = EnumFixedDrives();
    for (int i = 0; i < drives.GetCount(); ++i)
        EraseRecycleBinOfDrive(drives[i]);
    return RESULT_SUCCESS;
}

BOOL CTraceWindowsNTOnly::IsInstalled()
{
    return GetWindowsVersion() > kNT4 ? TRUE : FALSE;
}

TStrW CTraceWindowsNTOnly::GetDetailsText()
{
    TStrW key = TStrW(L"IDS_DETAILS_") + GetId().MakeUpper();
    if (!IsInstalled())
        key += L"_NOT_SUPPORTED";
    return LoadStringTableText(key);
}

int CTraceWindowsSwapFile::Erase()
{
    const int result = SetRegistryValue(
        L"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management",
        L"ClearPageFileAtShutdown", uint32_t(1));
    return result == RESULT_FILE_ACCESSDENIED ? RESULT_ADMIN_REQUIRED : RESULT_NEED_REBOOT;
}

int CTraceWindowsMessengerService::Erase()
{
    Step(5);
    return RESULT_SUCCESS;
}

int CTraceWindowsUselessFiles::Erase()
{
    const TStrW windows = GetWindowsDir();
    const TStrW system = GetWindowsSystemDir();
    const TStrW first[] = {
        TStrW(L"c:/odbcconf.log"),
        system.IsEmpty() ? TStrW() : system + L"DTCLog/",
        windows.IsEmpty() ? TStrW() : windows + L"err.txt",
        windows.IsEmpty() ? TStrW() : windows + L"readme.txt",
    };
    for (const TStrW& path : first) {
        if (path.IsEmpty())
            continue;
        if (EraseFileOrFolder(path) == RESULT_USER_CANCELED)
            return RESULT_USER_CANCELED;
    }
    if (windows.IsEmpty())
        return RESULT_SUCCESS;
    for (int i = 0; i < kUselessWindowsFileCount; ++i) {
        const TStrW path = CombinePath(windows, kUselessWindowsFiles[i], 0);
        (void)(IsExistingFolder(path) ? EraseFolder(path, 0) : EraseFile(path)); // results not looked at
    }
    return RESULT_SUCCESS;
}

BOOL CTraceWindowsPrefetch::IsInstalled()
{
    return IsWindowsXP() ? TRUE : FALSE;
}

int CTraceWindowsPrefetch::Erase()
{
    CEraseSteps steps;
    const TStrW windows = GetWindowsDir();
    if (!windows.IsEmpty())
        steps.Note(EraseFolder(CombinePath(windows, L"Prefetch", 0), 1));
    return steps.Result();
}

int CTraceWindowsAdCache::Erase()
{
    const TStrW path = CombinePath(GetWindowsSystemDir(), L"AdCache", 0);
    CEraseSteps steps;
    steps.Note(IsExistingFolder(path) ? EraseFolder(path, 0) : EraseFile(path));
    return steps.Result();
}

} // namespace Velmorak
