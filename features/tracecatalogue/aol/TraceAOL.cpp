// The traces of the groups "AOL" and "TOnline".
#include "features/tracecatalogue/aol/TraceAOL.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "product/ui/LocalizedText.h"
#include <shlobj.h>
#include <cstdlib>

namespace Velmorak {

namespace {

const wchar_t kAOLKey[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/America Online/America Online/CurrentVersion";

TStrW WithOrganize(TStrW folder)
{
    if (folder.IsEmpty())
        return folder;
    const TStrW organize = folder + L"Organize/";
    return IsExistingFolder(organize) ? organize : folder;
}

DWORD PackVersion(int major, int minor)
{
    return (DWORD(major) << 16) | (DWORD(minor) & 0xFFFF);
}

} // namespace

void CTraceGroupAOL::CreateTraces()
{
    AddTrace(new CTraceAOLHistory);
    AddTrace(new CTraceAOLCache);
    AddTrace(new CTraceAOLCookies);
}

void CTraceGroupTOnline::CreateTraces()
{
    AddTrace(new CTraceTOnlineCache);
    AddTrace(new CTraceTOnlineCookies);
}

TStrW CTraceAOL::GetApplicationPath()
{
    if (m_applicationPath.IsEmpty())
        m_applicationPath = FindExePath(L"aol.exe", nullptr, L"CTraceAOL");
    return m_applicationPath;
}

TStrW CTraceAOL::GetApplicationFolder()
{
    TStrW folder = GetRegistryFolder(kAOLKey, L"AppPath");
    // a value that ends in '\' already would leave an empty last component
    if (!folder.IsEmpty())
        NormalizePath(folder, 0, 1);
    return folder;
}

int CTraceAOL::GetVersion(int* major, int* minor)
{
    *major = *minor = 0;
    const TStrW folder = GetApplicationFolder();
    TStrW version;
    if (!folder.IsEmpty()) {
        const TStrW name = GetFileObjectNameComponent(folder);
        const int at = FindNoCase(name, L"AOL ", 0);
        if (at >= 0)
            version = name.Mid(at + 4);
    }
    DebugTrace(L"AOL version: %s", {version.GetBuffer() ? version.GetBuffer() : L""});
    if (version.IsEmpty() && !folder.IsEmpty())
        version = GetIniString(folder + L"version.inf", L"Application Information", L"Version", nullptr);
    return version.IsEmpty() ? 0 : ParseVersion(version, major, minor);
}

BOOL CTraceAOL::IsInstalledOther()
{
    int major = 0, minor = 0;
    return GetVersion(&major, &minor) && major > 6 && major < 100 ? TRUE : FALSE;
}

int CTraceAOLHistory::Erase()
{
    CEraseSteps steps;
    // the browser's history is AOL's too; AOL's own files go either way
    steps.Note(EraseIEHistory());
    TStrW common = GetShellFolderDir(CSIDL_COMMON_APPDATA);
    if (!common.IsEmpty()) {
        common = MakeSlashDirectoryPath(common);
        common += L"AOL/C_AOL 9.0/";
    }
    const TStrW folders[] = {WithOrganize(common), WithOrganize(GetApplicationFolder())};
    const TArray<TStrW> keepNothing;
    for (const wchar_t* mask : {L"*.aut", L"*.arl", L"ph.ph"})
        for (const TStrW& folder : folders)
            if (!folder.IsEmpty()) // an empty folder would be the current one
                steps.Note(EraseFolderEntries(this, folder, mask, keepNothing));
    return steps.Result();
}

TStrW CTraceTOnline::GetTOnlineFolder()
{
    TStrW folder = GetRegistryFolder(L"HKEY_LOCAL_MACHINE/SOFTWARE/TOnline/T-Online_Software_5/Basis-Software/", L"InstDir");
    if (folder.IsEmpty())
        folder = GetRegistryString(L"HKEY_LOCAL_MACHINE/SOFTWARE/T-Online/Copas/", L"InstDir").Trim();
    folder = folder.Replace(L'\\', L'/');
    const int at = folder.Find(L"T-Online");
    if (at > 0) {
        // the browser settings lie in "browser/" of the folder named "T-Online"
        const int end = at + 8;
        if (end >= folder.GetLength() || folder.GetBuffer()[end] == L'/')
            return folder.Left(end) + L"/";
    }
    return folder.IsEmpty() ? folder : MakeSlashDirectoryPath(folder);
}

DWORD CTraceTOnline::GetBrowserVersion()
{
    TStrW text = GetRegistryString(L"HKEY_LOCAL_MACHINE/Software/TOnline/T-Online_Software_5/Browser/", L"InstVersion");
    if (text.IsEmpty())
        text = GetRegistryString(L"HKEY_LOCAL_MACHINE/SOFTWARE/TOnline/T-Online_Software_5/Versionen", L"Browser");
    int major = 0, minor = 0;
    if (!text.IsEmpty())
        (void)ParseVersion(text, &major, &minor); // an unreadable version leaves the zeros
    DWORD version = PackVersion(major, minor);
    if (version)
        return version;
    const TStrW folder = GetTOnlineFolder();
    if (folder.IsEmpty() || !IsExistingFolder(folder))
        return 0;
    TStrW browser4 = GetIniString(folder + L"browser/browtolv.ini", L"Groups", L"Browser4", L"");
    browser4.TrimLeft(L"\"");
    browser4.Reverse();
    browser4.TrimLeft(L"\"");
    browser4.Reverse();
    if (browser4.IsEmpty())
        return 0;
    major = _wtoi(browser4.Left(2));
    minor = browser4.GetLength() > 2 ? _wtoi(browser4.Mid(2)) : 0;
    return PackVersion(major, minor);
}

BOOL CTraceTOnline::IsInstalled()
{
    const DWORD version = GetBrowserVersion();
    DebugTrace(L"T-Online browser version: %X", {static_cast<unsigned int>(version)});
    return version != 0 ? TRUE : FALSE;
}

int CTraceTOnlineCache::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseIECache());
    return steps.Result();
}

} // namespace Velmorak
