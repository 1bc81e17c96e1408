// The traces of the groups "PowerArchiver", "Winrar", "Winzip" and "Putty".
#include "features/tracecatalogue/archivers/TraceArchivers.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "features/tracedestructor/servants/EraseGuard.h"

namespace Velmorak {

namespace {

const wchar_t kWinrarCommand[] = L"HKEY_CLASSES_ROOT/WinRAR/shell/open/command/";
// The "WinIni" subkey of kWinzipSettingsKey, below HKEY_CURRENT_USER.
const wchar_t kWinzipIniKey[] = L"Software\\Nico Mak Computing\\WinZip\\WinIni";

} // namespace

TStrW GetWinrarFolder()
{
    const TStrW command = GetRegistryString(kWinrarCommand, nullptr);
    const int slash = command.ReverseFind(L'\\');
    return !command.IsEmpty() && slash > 0 ? command.Left(slash) : command;
}

int GetWinzipVersion(int* major, int* minor)
{
    TStrW version;
    if (RegistryReadString(HKEY_CURRENT_USER, kWinzipIniKey, L"win32_version", version) != RESULT_SUCCESS ||
        version.IsEmpty())
        return 0;
    const int dash = version.Find(L"-");
    if (dash > 0)
        return ParseVersion(version.Mid(dash + 1), major, minor) ? 1 : 0;
    return 1;
}

void CTraceGroupPowerArchiver::CreateTraces()
{
    AddTrace(new CTracePowerArchiverMRU);
    AddTrace(new CTracePowerArchiverMRUFolders);
    AddTrace(new CTracePowerArchiverTempFiles);
}

void CTraceGroupWinrar::CreateTraces()
{
    AddTrace(new CTraceWinrarMRU);
    AddTrace(new CTraceWinrarMRUExtractDir);
}

void CTraceGroupWinzip::CreateTraces()
{
    AddTrace(new CTraceWinzipArchivesMRU);
    AddTrace(new CTraceWinzipExtractDirsMRU);
    AddTrace(new CTraceWinzipLogFile);
}

void CTraceGroupPutty::CreateTraces()
{
    AddTrace(new CTracePuttyLog);
}

TStrW CTracePowerArchiver::GetApplicationPath()
{
    for (const TStrW& key : {GetSettingsKey1(), GetSettingsKey2()}) {
        const TStrW path = GetRegistryPathValue(key + L"General/", L"Directory");
        if (IsAbsoluteDrivePath(path) && IsExistingFile(path))
            return path;
    }
    return FindExePath(L"powerarc.exe", nullptr, L"CTracePowerArchiver");
}

TArray<TStrW> CTracePowerArchiver::GetSettingsSubKeys(const wchar_t* subKey)
{
    TArray<TStrW> keys;
    keys.Add(GetSettingsKey1() + subKey);
    keys.Add(GetSettingsKey2() + subKey);
    return keys;
}

TArray<TStrW> CTracePowerArchiver::GetTempFolders()
{
    TArray<TStrW> folders;
    for (const TStrW& key : GetSettingsSubKeys(L"Files/"))
        folders.Add(GetRegistryFolder(key, L"Temp"));
    return folders;
}

int CTracePowerArchiverMRU::Erase()
{
    for (const TStrW& key : GetSettingsSubKeys(L"Files/"))
        WipeRegistryValues(this, key, L"Active_File*");
    return 0;
}

int CTracePowerArchiverMRUFolders::Erase()
{
    CEraseSteps steps;
    for (const TStrW& key : GetSettingsSubKeys(L"Files/")) {
        for (const wchar_t* pattern : {L"Extract*", L"SelDir*", L"Last *"})
            WipeRegistryValues(this, key, pattern);
        (void)EraseRegistryValue(key, L"Add from folder"); // the executor reports a missing value
        (void)EraseRegistryValue(key, L"Start-up folder");
    }
    for (const TStrW& key : GetSettingsSubKeys(L"Favorites/"))
        steps.Note(EraseRegistryKey(key));
    return steps.Result();
}

int CTracePowerArchiverTempFiles::Erase()
{
    CEraseSteps steps;
    // an empty or relative "Temp" would name the current folder; the executor refuses the
    // protected folders itself
    for (const TStrW& folder : GetTempFolders())
        if (IsAbsoluteDrivePath(folder))
            steps.Note(EraseFolder(folder, 1));
    return steps.Result();
}

int CTraceWinrarMRU::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/WinRAR/ArcHistory/"));
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/WinRAR/DialogEditHistory/ArcName/"));
    return steps.Result();
}

int CTraceWinrarMRUExtractDir::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/WinRAR/DialogEditHistory/ExtrPath/"));
    return steps.Result();
}

BOOL CTraceWinzip::IsInstalled()
{
    int major = 0, minor = 0;
    return GetWinzipVersion(&major, &minor) && major >= 7 && major <= 99 ? TRUE : FALSE;
}

int CTraceWinzipArchivesMRU::Erase()
{
    return EraseRegistryKey(TStrW(kWinzipSettingsKey) + L"/filemenu");
}

int CTraceWinzipExtractDirsMRU::Erase()
{
    CEraseSteps steps;
    const TStrW directories = TStrW(kWinzipSettingsKey) + L"/directories";
    steps.Note(EraseRegistryKey(TStrW(kWinzipSettingsKey) + L"/extract"));
    // a missing value answers as a failure too: the executor logs each failure
    (void)EraseRegistryValue(directories, L"ExtractTo");
    // a missing value answers as a failure too: the executor logs each failure
    (void)EraseRegistryValue(directories, L"AddDir");
    return steps.Result();
}

int CTraceWinzipLogFile::Erase()
{
    return EraseFile(L"c:/winzip.log");
}

TStrW CTracePutty::GetApplicationPath()
{
    if (m_applicationPath.IsEmpty())
        m_applicationPath = FindExePath(L"putty.exe", L"PuTTY_is1", L"CTracePutty");
    return m_applicationPath;
}

int CTracePuttyLog::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetApplicationFolder();
    if (IsAbsoluteDrivePath(folder))
        steps.Note(EraseMatching(*this, folder, L"*.log", 0));
    TArray<TStrW> sessions;
    (void)FindRegistryKeys(kPuttySessionsKey, sessions, 0); // the count is the list's
    for (const TStrW& session : sessions) {
        TStrW log = GetRegistryPathValue(TStrW(kPuttySessionsKey) + session, L"LogFileName");
        // a bare name lies in the program folder; any other path counts only when absolute
        if (GetFileObjectPathComponent(log).IsEmpty()) {
            if (!IsAbsoluteDrivePath(folder) || JoinOutsideName(folder, log, &log) != RESULT_SUCCESS)
                continue;
        } else if (!IsAbsoluteDrivePath(log)) {
            continue;
        }
        steps.Note(EraseFile(log));
    }
    return steps.Result();
}

} // namespace Velmorak
