// The traces of the groups "ICQLite" and "ICQPro".
#include "features/tracecatalogue/icq/TraceICQ.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "product/ui/LocalizedText.h"
#include <cwchar>

namespace Velmorak {

namespace {

const wchar_t* const kVersionFolders[] = {L"2003a", L"2003b", L"2003"};

TStrW AppDataFolder()
{
    return AbsoluteOrEmpty(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

TStrW Formatted(const wchar_t* format, const TStrW& value)
{
    TStrW text;
    text.Format(format, value.GetBuffer());
    return text;
}

} // namespace

void CTraceGroupICQLite::CreateTraces()
{
    AddTrace(new CTraceICQLiteHistory);
    AddTrace(new CTraceICQLiteBartCache);
}

void CTraceGroupICQPro::CreateTraces()
{
    AddTrace(new CTraceICQProChats);
    AddTrace(new CTraceICQProMessageHistory);
    AddTrace(new CTraceICQProContactList);
    AddTrace(new CTraceICQProCache);
    AddTrace(new CTraceICQProCookies);
    AddTrace(new CTraceICQProReceivedFiles);
    AddTrace(new CTraceICQProDownloads);
    AddTrace(new CTraceICQProSharedFiles);
    AddTrace(new CTraceICQProTemp);
}

TStrW CTraceICQLite::GetApplicationPath()
{
    // an empty answer is asked again: the program may be installed while the catalogue lives
    if (m_applicationPath.IsEmpty())
        m_applicationPath = AbsoluteOrEmpty(FindExePath(L"ICQLite.exe", nullptr));
    return m_applicationPath;
}

int CTraceICQLite::RemoveDataFolder(const wchar_t* name)
{
    CEraseSteps steps;
    const TStrW appData = AppDataFolder();
    if (!appData.IsEmpty())
        steps.Note(EraseFolder(appData + L"ICQLite/" + name, 0));
    return steps.Result();
}

TStrW CICQBase::GetApplicationPath()
{
    if (m_applicationPath.IsEmpty())
        m_applicationPath = AbsoluteOrEmpty(FindExePath(L"ICQ.exe", nullptr));
    return m_applicationPath;
}

TStrW CICQBase::GetICQFolder()
{
    return GetApplicationFolder();
}

TArray<TStrW> CICQBase::GetUserIds()
{
    TArray<TStrW> listed;
    EnumRegistrySubKeys(L"HKEY_CURRENT_USER/SOFTWARE/Mirabilis/ICQ/NewOwners", listed);
    if (listed.GetCount() == 0)
        EnumRegistrySubKeys(L"HKEY_LOCAL_MACHINE/SOFTWARE/Mirabilis/ICQ/NewOwners", listed);
    TArray<TStrW> ids;
    for (const TStrW& id : listed) {
        TStrW joined;
        // a wildcard in an id would make its database masks take other users' files
        if (JoinOutsideName(L"C:/", id, &joined) == RESULT_SUCCESS && !wcspbrk(id, L"*?"))
            ids.Add(id);
    }
    return ids;
}

TStrW CICQBase::GetReceiveFolder()
{
    TStrW folder = GetRegistryFolder(L"HKEY_LOCAL_MACHINE/SOFTWARE/Mirabilis/ICQ/ICQPro/DefaultPrefs", L"Receive Path");
    if (folder.IsEmpty())
        folder = GetRegistryFolder(L"HKEY_LOCAL_MACHINE/SOFTWARE/Mirabilis/ICQ/DefaultPrefs", L"Receive Path");
    return folder;
}

TStrW CICQBase::GetSharedFolder()
{
    const TStrW icq = GetICQFolder();
    if (icq.IsEmpty())
        return icq;
    const TStrW shared = icq + L"Shared Files/";
    if (!IsExistingFolder(shared))
        DebugTrace(L"ICQ_GetPath_SharedFolder(): Folder not found: %s ", {shared});
    return shared;
}

void CICQBase::EraseFolderOrFile(const TStrW& path)
{
    (void)EraseEntry(path, 1); // the executor logs each failure
}

void CICQBase::EraseBrowserData(const wchar_t* name)
{
    const TStrW icq = GetICQFolder();
    for (const TStrW& id : GetUserIds()) {
        TStrW folder;
        if (JoinOutsideName(icq + L"AteBrowser/", id, &folder) == RESULT_SUCCESS)
            EraseFolderOrFile(folder + L"/" + name);
    }
}

int CICQBase::EraseUserDatabases()
{
    CEraseSteps steps;
    const TStrW icq = GetICQFolder();
    if (icq.IsEmpty())
        return steps.Result();
    const TArray<TStrW> ids = GetUserIds();
    for (const wchar_t* version : kVersionFolders)
        for (const TStrW& id : ids)
            for (const wchar_t* format : {L"%s.dat", L"%s.idx", L"%stmp.dat", L"%stmp.idx"})
                steps.Note(EraseFolderEntries(this, icq + version, Formatted(format, id), TArray<TStrW>()));
    return steps.Result();
}

int CICQBase::EraseMessageTables()
{
    CEraseSteps steps;
    const TStrW icq = GetICQFolder();
    for (const TStrW& id : GetUserIds()) {
        TStrW folder;
        if (JoinOutsideName(icq + L"2003b/", id, &folder) != RESULT_SUCCESS)
            continue;
        for (const wchar_t* mask : {L"Messages*.dbf", L"Messages*.fpt", L"Messages*.cdx"})
            steps.Note(EraseFolderEntries(this, folder + L"/", mask, TArray<TStrW>()));
    }
    return steps.Result();
}

int CTraceICQProChats::Erase()
{
    CEraseSteps steps;
    const TStrW icq = GetICQFolder();
    if (!icq.IsEmpty())
        steps.Note(EraseFolder(icq + L"Chats/", 1));
    // without a receive folder the second place would be the current folder's "Chats/"
    const TStrW receive = AbsoluteOrEmpty(GetReceiveFolder());
    if (!receive.IsEmpty())
        steps.Note(EraseFolder(receive + L"Chats/", 1));
    return steps.Result();
}

int CTraceICQProMessageHistory::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseUserDatabases());
    steps.Note(EraseMessageTables());
    return steps.Result();
}

int CTraceICQProContactList::Erase()
{
    const TStrW icq = GetICQFolder();
    if (!icq.IsEmpty()) {
        EraseFolderOrFile(icq + L"Contact List/");
        EraseFolderOrFile(icq + L"CL");
    }
    return 0;
}

int CTraceICQProCache::Erase()
{
    EraseBrowserData(L"cache/");
    return 0;
}

int CTraceICQProCookies::Erase()
{
    EraseBrowserData(L"cookies.dat");
    return 0;
}

int CTraceICQProReceivedFiles::Erase()
{
    CEraseSteps steps;
    // the executor refuses an empty, relative or protected folder (a drive root, the profile)
    steps.Note(EraseFolder(GetReceiveFolder(), 1));
    return steps.Result();
}

int CTraceICQProDownloads::Erase()
{
    CEraseSteps steps;
    const TStrW icq = GetICQFolder();
    if (!icq.IsEmpty())
        steps.Note(EraseFolder(icq + L"ICQ Downloads/", 1));
    return steps.Result();
}

int CTraceICQProSharedFiles::Erase()
{
    CEraseSteps steps;
    const TStrW shared = GetSharedFolder();
    if (!shared.IsEmpty())
        steps.Note(EraseFolder(shared, 1));
    return steps.Result();
}

int CTraceICQProTemp::Erase()
{
    CEraseSteps steps;
    const TStrW appData = AppDataFolder();
    if (!appData.IsEmpty())
        steps.Note(EraseFolder(appData + L"ICQ/ICQPro/Temp/", 0));
    return steps.Result();
}

} // namespace Velmorak
