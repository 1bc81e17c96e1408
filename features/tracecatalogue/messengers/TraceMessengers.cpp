// The traces of the groups "Trillian" and "YahooMessenger".
#include "features/tracecatalogue/messengers/TraceMessengers.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "product/ui/LocalizedText.h"

namespace Velmorak {

namespace {

const wchar_t kYahooPagerKey[] = L"HKEY_CURRENT_USER/Software/Yahoo/Pager/";
const wchar_t kYahooProfilesKey[] = L"HKEY_CURRENT_USER/Software/Yahoo/Pager/profiles/";

TStrW AbsoluteOrEmpty(const TStrW& folder)
{
    return IsAbsoluteDrivePath(folder) ? folder : TStrW();
}

} // namespace

void CTraceGroupTrillian::CreateTraces()
{
    AddTrace(new CTraceTrillianLogs);
    AddTrace(new CTraceTrillianCache);
    AddTrace(new CTraceTrillianTemp);
    AddTrace(new CTraceTrillianDownloads);
    AddTrace(new CTraceTrillianAimIcqContactCache);
    AddTrace(new CTraceTrillianMsnContactCache);
    AddTrace(new CTraceTrillianYahooContactCache);
    AddTrace(new CTraceTrillianBuddyList);
    AddTrace(new CTraceTrillianBuddyIcons);
    AddTrace(new CTraceTrillianProfilesInfo);
}

void CTraceGroupYahooMessenger::CreateTraces()
{
    AddTrace(new CTraceYahooMessengerLog);
    AddTrace(new CTraceYahooMessengerArchive);
    AddTrace(new CTraceYahooMessengerSentReceived);
    AddTrace(new CTraceYahooMessengerTemp);
    AddTrace(new CTraceYahooMessengerLastChat);
    AddTrace(new CTraceYahooMessengerProfileData);
}

TStrW CTraceTrillian::GetApplicationPath()
{
    return FindExePath(L"Trillian.exe", L"Trillian", L"CTraceTrillian");
}

TStrW CTraceTrillian::GetProgramFolder()
{
    return AbsoluteOrEmpty(GetApplicationFolder());
}

TStrW CTraceTrillian::GetAppDataFolder()
{
    return AbsoluteOrEmpty(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

int CTraceTrillian::EraseProgramFile(const wchar_t* relative)
{
    const TStrW folder = GetProgramFolder();
    return folder.IsEmpty() ? 0 : EraseFile(folder + relative);
}

int CTraceTrillian::EraseFolderBelow(const TStrW& base, const wchar_t* relative, int32_t keepFolders)
{
    return base.IsEmpty() ? 0 : EraseFolder(base + relative, keepFolders);
}

int CTraceTrillianLogs::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFolderBelow(GetAppDataFolder(), L"Trillian/logs/", 0)); // the executor reports each failure
    steps.Note(EraseFolderBelow(GetProgramFolder(), L"users/default/logs/", 0));
    return steps.Result();
}

int CTraceTrillianCache::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFolderBelow(GetAppDataFolder(), L"Trillian/cache/", 0));
    steps.Note(EraseFolderBelow(GetProgramFolder(), L"users/default/cache/", 0));
    return steps.Result();
}

int CTraceTrillianTemp::Erase()
{
    CEraseSteps steps;
    for (const wchar_t* folder : {L"stixe/", L"users/global/"})
        for (const wchar_t* name : {L"trillian.dtd", L"trillian.dtd.tmp", L"trillian.dtd.temp"})
            steps.Note(EraseProgramFile(TStrW(folder) + name));
    return steps.Result();
}

int CTraceTrillianDownloads::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFolderBelow(GetAppDataFolder(), L"Trillian/downloads/", 0));
    return steps.Result();
}

int CTraceTrillianAimIcqContactCache::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseProgramFile(L"users/default/aim-contactcache.ini"));
    return steps.Result();
}

int CTraceTrillianMsnContactCache::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseProgramFile(L"users/default/msn-contactcache.ini"));
    return steps.Result();
}

int CTraceTrillianYahooContactCache::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseProgramFile(L"users/default/yahoo-contactcache.ini"));
    return steps.Result();
}

int CTraceTrillianBuddyList::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseProgramFile(L"users/default/Buddies.xml"));
    steps.Note(EraseProgramFile(L"users/default/Buddies-Temp.xml"));
    return steps.Result();
}

int CTraceTrillianBuddyIcons::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    if (folder.IsEmpty())
        return steps.Result();
    steps.Note(EraseFolder(folder + L"users/default/buddyicons/", 1));
    const TStrW talk = folder + L"users/default/talk.ini";
    // a missing file is not created just to hold no section
    if (IsExistingFile(talk))
        steps.Note(SetIniStringValue(talk, L"BuddyIconFilename", nullptr, nullptr));
    return steps.Result();
}

int CTraceTrillianProfilesInfo::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseProgramFile(L"users/global/profiles.ini"));
    return steps.Result();
}

TStrW CTraceYahooMessenger::GetApplicationPath()
{
    return FindExePath(L"ypager.exe", L"Ypager.Messenger", L"CTraceYahooMessenger");
}

TStrW CTraceYahooMessenger::GetUserId()
{
    return ReadRegistryString(kYahooPagerKey, L"Yahoo! User ID");
}

TStrW CTraceYahooMessenger::GetProgramFolder()
{
    return AbsoluteOrEmpty(GetApplicationFolder());
}

int CTraceYahooMessenger::JoinUserId(const TStrW& base, TStrW* joined)
{
    const TStrW id = GetUserId();
    if (id.IsEmpty())
        return RESULT_ITEM_NOT_SPECIFIED;
    return JoinOutsideName(base, id, joined);
}

int CTraceYahooMessengerLog::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseMatching(*this, folder, L"*.log", 0));
    return steps.Result();
}

int CTraceYahooMessengerArchive::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    TStrW profile;
    if (!folder.IsEmpty() && JoinUserId(folder + L"Profiles/", &profile) == RESULT_SUCCESS)
        steps.Note(EraseFolder(profile + L"/Archive/", 0));
    return steps.Result();
}

int CTraceYahooMessengerSentReceived::Erase()
{
    CEraseSteps steps;
    const TStrW appData = AbsoluteOrEmpty(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
    TStrW base;
    if (appData.IsEmpty() || JoinUserId(appData + L"Yahoo! Messenger/", &base) != RESULT_SUCCESS)
        return steps.Result();
    base += L"/";
    if (!IsExistingFolder(base))
        DebugTrace(L"CTraceYahooMessengerSentReceived: Cannot find appdata dir: %s", {base});
    steps.Note(EraseFolder(base + L"shared", 0));
    steps.Note(EraseFolder(base + L"received", 0));
    return steps.Result();
}

int CTraceYahooMessengerTemp::Erase()
{
    const TStrW temp = AbsoluteOrEmpty(GetWindowsTempDir());
    return temp.IsEmpty() ? 0 : EraseFolderEntries(this, temp, L"*.tmp", TArray<TStrW>());
}

int CTraceYahooMessengerLastChat::Erase()
{
    TStrW key;
    if (JoinUserId(TStrW(kYahooProfilesKey), &key) != RESULT_SUCCESS)
        return 0;
    return EraseRegistryKey(key + L"/IMVironments/Recent");
}

int CTraceYahooMessengerProfileData::Erase()
{
    TStrW key;
    return JoinUserId(TStrW(kYahooProfilesKey), &key) == RESULT_SUCCESS ? EraseRegistryKey(key) : 0;
}

} // namespace Velmorak
