// Described groups: where the description comes from, the bounds it is held to, and the places
// its actions may name. Nothing here erases: actions run against the counting executor only.
#include "features/tracecatalogue/xml/XMLTraces.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "features/tracedestructor/presets/TracePresets.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "product/ui/LocalizedText.h"
#include "ui/xmldialog/DialogSource.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

struct CDescribed {
    explicit CDescribed(const std::wstring& text) : owner(L"Software/VelmorakXmlUnit")
    {
        groups.SetOwner(&owner);
        result = LoadXMLGroupsFromText(groups, text.c_str());
    }
    std::vector<std::wstring> Ids()
    {
        std::vector<std::wstring> ids;
        for (ITraceGroup* group : groups.GetGroups())
            for (ITrace* trace : *group->GetTraces())
                ids.push_back(Text(trace->GetId()));
        return ids;
    }
    int Steps(int group, int trace)
    {
        CTraceServantEraseInfo counter;
        (void)(*groups.GetGroups()[group]->GetTraces())[trace]->EraseTrace(&counter);
        return counter.GetStepCount();
    }
    CTestTraceDestructor owner;
    CAllTraceApplicationGroups groups;
    int result = -1;
};

std::wstring Native(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring Repeat(const std::wstring& part, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

std::wstring Group(const std::wstring& name, const std::wstring& traces)
{
    return L"<tracegroup name=\"" + name + L"\"><traces>" + traces + L"</traces></tracegroup>";
}

std::wstring Trace(const std::wstring& name, const std::wstring& actions)
{
    return L"<trace name=\"" + name + L"\"><actions>" + actions + L"</actions></trace>";
}

std::wstring Description(const std::wstring& groups)
{
    return L"<?xml version=\"1.0\"?><root><tracegroups>" + groups + L"</tracegroups></root>";
}

// A counted step that erases nothing in this test: the counting executor only weighs it.
const std::wstring kValue = L"<eraseregvalue>HKEY_CURRENT_USER/Software/VelmorakXmlUnit/Sub\\v</eraseregvalue>";

} // namespace

// The description beside the program gives its groups after the built-in ones; a file of the
// same name in the current folder is never read.
TEST(XMLTraceDescription, ComesFromBesideTheProgramAfterTheBuiltInGroups)
{
    CTestFolder folder;
    wchar_t previous[MAX_PATH] = {};
    ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, previous));
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path()));
    {
        std::ofstream planted("XML_TRACEDESTRUCTOR", std::ios::binary);
        planted << "<tracegroups><tracegroup name=\"Planted\"><traces><trace name=\"All\"><actions>"
                   "<erasefolder eraseroot=\"1\">[WindowsDir]x</erasefolder></actions></trace></traces>"
                   "</tracegroup></tracegroups>";
    }
    CTestRegistryKey key;
    CTraceDestructor controller;
    ASSERT_EQ(controller.InitGroups(CConfig(key.Path())), 0);
    ASSERT_TRUE(SetCurrentDirectoryW(previous));
    std::vector<std::wstring> groups;
    for (ITraceGroup* group : controller.GetGroups())
        groups.push_back(Text(group->GetName()));
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(groups.end() - 3, groups.end()),
              (std::vector<std::wstring>{L"YahooMessenger", L"Firefox", L"GroundXml"}));

    // the id the browser preset ticks
    ITrace* cache = controller.GetAllTraces()[controller.GetAllTraces().GetCount() - 2];
    EXPECT_EQ(Text(cache->GetId()), L"Firefox_Cache");
    WriteBuiltInPreset(CConfig(key.Path()), L"IDS_TRACEDESTRUCTOR_PRESETNAME_BROWSERTRACES");
    const TStrW preset = CTracePresets(CConfig(key.Path()))
                             .GetKeyPath(LoadStringTableText(L"IDS_TRACEDESTRUCTOR_PRESETNAME_BROWSERTRACES"));
    DWORD ticked = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, Native(Text(preset)).c_str(), cache->GetId(), ticked), RESULT_SUCCESS);
    EXPECT_EQ(ticked, 1u);
}

TEST(XMLTraceDescription, InstalledByTheExefileRegistryReference)
{
    CTestRegistryKey key;
    const std::wstring place = L"HKEY_CURRENT_USER/" + Text(key.Path());
    CDescribed described(Description(
        L"<tracegroup name=\"A\"><exefile registry=\"" + place + L"/App\\Path\"/><traces><trace name=\"T\"/></traces></tracegroup>"
        L"<tracegroup name=\"B\"><exefile registry=\"" + place + L"/App\"/><traces><trace name=\"T\"/></traces></tracegroup>"
        L"<tracegroup name=\"C\"><exefile registry=\"" + place + L"/Other\"/><traces><trace name=\"T\"/></traces></tracegroup>"));
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, Native(Text(key.Path()) + L"/App").c_str(), L"Other", L"x"),
              RESULT_SUCCESS);
    std::vector<int> installed;
    for (ITraceGroup* group : described.groups.GetGroups())
        installed.push_back((*group->GetTraces())[0]->IsInstalled() ? 1 : 0);
    EXPECT_EQ(installed, (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, Native(Text(key.Path()) + L"/App").c_str(), L"Path", L"x"),
              RESULT_SUCCESS);
    EXPECT_TRUE((*described.groups.GetGroups()[0]->GetTraces())[0]->IsInstalled());
}

// Each bound: what exceeds it is refused whole, and what stays within it works.
TEST(XMLTraceDescription, BoundsRefuseTheWholeTextOrTheElement)
{
    const std::wstring oneTrace = Trace(L"T", kValue);
    struct Row {
        const char* why;
        std::wstring text;
        int result;
        size_t traces;
    };
    const Row rows[] = {
        {"two groups, each one trace", Description(Group(L"A", oneTrace) + Group(L"B", oneTrace)), RESULT_SUCCESS, 2},
        {"a text of 2 MiB", Description(Group(L"A", oneTrace)) + std::wstring(2 * 1024 * 1024, L' '), RESULT_ERROR, 0},
        {"128 groups", Description(Repeat(Group(L"A", oneTrace), 128)), RESULT_SUCCESS, 128},
        {"129 groups", Description(Repeat(Group(L"A", oneTrace), 129)), RESULT_ERROR, 0},
        {"a group of 65 traces has none", Description(Group(L"A", Repeat(oneTrace, 65)) + Group(L"B", oneTrace)),
         RESULT_SUCCESS, 1},
        {"elements 33 deep", Description(Repeat(L"<x>", 31) + Repeat(L"</x>", 31)), RESULT_ERROR, 0},
        {"a name of 1,025 characters", Description(Group(std::wstring(1025, L'n'), oneTrace) + Group(L"B", oneTrace)),
         RESULT_SUCCESS, 1},
        {"no tracegroups", L"<root><tracegroup name=\"A\"/></root>", RESULT_SUCCESS, 0},
        {"not XML", L"<<<>", RESULT_SUCCESS, 0},
    };
    for (const Row& row : rows) {
        CDescribed described(row.text);
        EXPECT_EQ(described.result, row.result) << row.why;
        EXPECT_EQ(described.Ids().size(), row.traces) << row.why;
    }
    // 64 actions run, 65 (or 10,000) do nothing at all
    for (const auto& [count, steps] : {std::pair<int, int>{64, 64}, {65, 0}, {10000, 0}}) {
        CDescribed described(Description(Group(L"A", Trace(L"T", Repeat(kValue, count)))));
        ASSERT_EQ(described.Ids().size(), 1u);
        EXPECT_EQ(described.Steps(0, 0), steps) << count;
    }
    // an argument of 1,025 characters is refused, 1,024 taken
    for (const auto& [length, steps] : {std::pair<size_t, int>{1024, 1}, {1025, 0}}) {
        std::wstring key = L"HKEY_CURRENT_USER/Software/VelmorakXmlUnit/Sub\\";
        key += std::wstring(length - key.size(), L'v');
        CDescribed described(Description(Group(L"A", Trace(L"T", L"<eraseregvalue>" + key + L"</eraseregvalue>"))));
        EXPECT_EQ(described.Steps(0, 0), steps) << length;
    }
}

// The places an argument may name, and the refusals.
TEST(XMLTraceConfinement, PathsStayBelowTheirMacroFolder)
{
    const std::wstring user = Text(CanonicalFolderPath(GetUserDir()));
    const std::wstring temp = Text(CanonicalFolderPath(GetWindowsTempDir()));
    ASSERT_FALSE(user.empty());
    const struct {
        const wchar_t* argument;
        int needPiece;
        int result;
        std::wstring path;
    } rows[] = {
        {L"[WindowsTempDir]sub/*.log", 1, RESULT_SUCCESS, temp + L"sub/*.log"},
        {L"[UserDir]a\\b", 1, RESULT_SUCCESS, user + L"a/b"},
        {L"[UserDir]a//b/", 1, RESULT_SUCCESS, user + L"a/b"},
        {L"[UserDir]../../x", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[UserApplicationDataDir]a/../../..", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[UserDir]a/./b", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[WindowsDir]", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[WindowsDir]/", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[WindowsDir]", 0, RESULT_SUCCESS, Text(CanonicalFilePath(GetWindowsDir()))},
        {L"C:/x", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"x/[UserDir]y", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[UserDir]/etc", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[UserDir]C:/x", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[UserDir]x/[WindowsDir]y", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[UserDir]%WINDIR%/x", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[NoSuchDir]x", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"[userdir]x", 1, RESULT_FILESYS_PATH_INVALID, L""},
        {L"", 1, RESULT_FILESYS_PATH_INVALID, L""},
    };
    for (const auto& row : rows) {
        TStrW path, root;
        EXPECT_EQ(ConfineDescribedPath(row.argument, row.needPiece, &path, &root), row.result) << row.argument;
        if (row.result == RESULT_SUCCESS) {
            EXPECT_EQ(Text(path), row.path) << row.argument;
        }
    }
}

TEST(XMLTraceConfinement, RegistryPlacesStayBelowAnApplicationKey)
{
    const struct {
        const wchar_t* key;
        int wildcards;
        int result;
    } keys[] = {
        {L"HKEY_CURRENT_USER/Software/Vendor/App", 0, RESULT_SUCCESS},
        {L"HKEY_LOCAL_MACHINE/SOFTWARE/App/Sub/", 0, RESULT_SUCCESS},
        {L"HKEY_CURRENT_USER/Software/Microsoft/MediaPlayer/Player/RecentFileList", 0, RESULT_SUCCESS},
        {L"HKEY_LOCAL_MACHINE/Software/Wow6432Node/Vendor/App", 0, RESULT_SUCCESS},
        // a vendor's key holds all its products, and the system's own keys are no trace's
        {L"HKEY_CURRENT_USER/Software/App", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Wow6432Node/App", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Classes/.txt", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/classes/CLSID/{0}", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Wow6432Node/Classes/CLSID", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Policies/Microsoft", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Wine/Fonts", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Microsoft/Windows", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Microsoft/Windows NT/CurrentVersion", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Run", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Vendor/App/RunOnce", 0, RESULT_DIRECTORY_ACCESSDENIED},
        // the system's vendor trees whole, and a product of its vendor as a whole
        {L"HKEY_LOCAL_MACHINE/Software/Microsoft/SystemCertificates/Root", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/SystemCertificates/My/Certificates", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Microsoft/Cryptography/RNG", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Microsoft/Ole/Extensions", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Microsoft/Active Setup/Installed Components", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Clients/Mail", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/Clients/Mail/Outlook Express", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer/Main", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/Command Processor/Sub", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/MediaPlayer", 0, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/*/Sub", 1, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer/Typed*", 1, RESULT_DIRECTORY_ACCESSDENIED},
        {L"HKEY_LOCAL_MACHINE/Software/ODBC/ODBC.INI", 0, RESULT_DIRECTORY_ACCESSDENIED},
        // the deep keys a trace names there
        {L"HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer/TypedURLs", 0, RESULT_SUCCESS},
        {L"HKEY_CURRENT_USER/Software/Microsoft/MediaPlayer/Preferences", 0, RESULT_SUCCESS},
        {L"HKEY_CURRENT_USER/Software/App/*/Sub", 1, RESULT_SUCCESS},
        {L"HKEY_CURRENT_USER/Software/App/*/Sub", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER/Software", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER/Software/", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER/Software/*", 1, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER/Software//App", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER/Control Panel/Desktop", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_LOCAL_MACHINE/System/CurrentControlSet", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CLASSES_ROOT/Software/App", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_USERS/.DEFAULT/Software/App", 0, RESULT_FILESYS_PATH_INVALID},
        {L"Software/App", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER/Software/App/../..", 0, RESULT_FILESYS_PATH_INVALID},
        {L"HKEY_CURRENT_USER\\Software\\App", 0, RESULT_FILESYS_PATH_INVALID},
    };
    for (const auto& row : keys) {
        TStrW key;
        EXPECT_EQ(ConfineDescribedKey(row.key, row.wildcards, &key), row.result) << row.key;
    }
    // paths read from the registry
    const std::wstring windows = Text(GetWindowsDir());
    const struct {
        std::wstring value;
        int result;
    } paths[] = {
        {windows + L"temp/app/cache", RESULT_SUCCESS},
        {L"C:\\", RESULT_DIRECTORY_ACCESSDENIED},
        {L"C:/", RESULT_DIRECTORY_ACCESSDENIED},
        {windows, RESULT_DIRECTORY_ACCESSDENIED},
        {Text(GetUserDir()), RESULT_DIRECTORY_ACCESSDENIED},
        {Text(GetProfilesDir()), RESULT_DIRECTORY_ACCESSDENIED},
        // the file system drops a final '.' or blank: these open the profile itself
        {Text(RemoveTrailingSlash(GetUserDir())) + L".", RESULT_FILESYS_PATH_INVALID},
        {Text(RemoveTrailingSlash(GetUserDir())) + L" ", RESULT_FILESYS_PATH_INVALID},
        {windows + L"temp/app./cache", RESULT_FILESYS_PATH_INVALID},
        {L"relative/cache", RESULT_FILESYS_PATH_INVALID},
        {L"/cache", RESULT_FILESYS_PATH_INVALID},
        {L"\\\\server\\share\\cache", RESULT_FILESYS_PATH_INVALID},
        {L"C:cache", RESULT_FILESYS_PATH_INVALID},
        {windows + L"temp/../..", RESULT_FILESYS_PATH_INVALID},
        {windows + L"temp/*", RESULT_FILESYS_PATH_INVALID},
        {L"", RESULT_FILESYS_PATH_INVALID},
    };
    for (const auto& row : paths) {
        TStrW path;
        EXPECT_EQ(ConfineRegistryReadPath(row.value.c_str(), &path), row.result) << testing::PrintToString(row.value);
    }
}

namespace {

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

bool Flag(const XML::xml_node& node, const wchar_t* name)
{
    const int32_t index = node.FindAttribute(name);
    return index >= 0 && node.GetAttribute(index).GetValue() && node.GetAttribute(index).GetValue()[0] == L'1';
}

// Whether the rules let the action through (a macro folder missing in this prefix counts as
// allowed: the rules, not this machine, are under test).
bool Allowed(const XML::xml_node& action)
{
    const std::wstring name = action.GetName();
    const std::wstring argument = action.GetChildCount() ? action.GetChild(0).GetValue() : L"";
    TStrW path, root, key;
    auto place = [&](const std::wstring& text) {
        return ConfineDescribedPath(text.c_str(), 1, &path, &root) != RESULT_FILESYS_PATH_INVALID;
    };
    if (name == L"erasecache" || name == L"erasehistory" || name == L"erasecookies")
        return true;
    if (name == L"eraseregkey")
        return ConfineDescribedKey(argument.c_str(), 0, &key) == RESULT_SUCCESS;
    if (name == L"eraseregvalue" || ((name == L"erasefile" || name == L"erasefolder") && Flag(action, L"registry"))) {
        const std::vector<std::wstring> pieces = Split(argument, L'\\');
        return pieces.size() == 2 && !pieces[1].empty() &&
               ConfineDescribedKey(pieces[0].c_str(), Flag(action, L"usefilter"), &key) == RESULT_SUCCESS;
    }
    if (name == L"erasefile" || name == L"erasefolder")
        return place(argument);
    if (name == L"eraseinivalue")
        return Split(argument, L'|').size() == 2 && place(Split(argument, L'|')[0]);
    return false;
}

} // namespace

// The description that ships: the groups and ids the presets name, each action within the rules.
TEST(XMLTraceDescription, ShippedDescriptionSuppliesThePresetIdsWithinTheRules)
{
    std::wstring path = Text(GetModuleDir()) + L"shipped/XML_TRACEDESTRUCTOR.xml";
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const TStrW text = DecodeDialogText(bytes.data(), bytes.size());
    CDescribed described(Text(text));
    ASSERT_EQ(described.result, RESULT_SUCCESS);
    EXPECT_EQ(described.Ids(),
              (std::vector<std::wstring>{
                  L"AdobeAcrobatReader_RecentFiles", L"AdobeAcrobatReader_TempFiles",
                  L"AdobePhotoshopAlbum2SE_RecentFiles", L"AdobePhotoshopAlbum2SE_CatalogedFiles",
                  L"AOLInstantMessenger_TempFiles", L"AOLInstantMessenger_UrlCache",
                  L"AOLInstantMessenger_DownloadedFiles", L"AOLInstantMessenger_UploadedFiles",
                  L"AOLInstantMessenger_QuicklaunchLink", L"AOLInstantMessenger_SendToLinks", L"Firefox_Cache",
                  L"Firefox_History", L"Firefox_RecentDownloads", L"Firefox_Bookmarks", L"Firefox_Cookies",
                  L"Firefox_FormHistory", L"Firefox_SavedPasswords", L"GoogleDesktopSearch_SearchIndex",
                  L"GoogleDesktopSearch_History", L"Miranda_TempFiles", L"MSNExplorer_TempFiles",
                  L"MSNExplorer_Cookies", L"MSNExplorer_History", L"MSNExplorer_ApplicationData",
                  L"MSNMessenger_TempFiles", L"MSNMessenger_LogFiles", L"MSNToolbar_LogFiles",
                  L"MSNToolbar_TempFiles", L"MSNToolbar_ApplicationData", L"Shareaza_RecentSearches",
                  L"Shareaza_TorrentFiles", L"Shareaza_IncompleteFiles", L"Shareaza_CollectionFiles",
                  L"WebDeToolbar_RecentSearches", L"WindowsMediaPlayer_MRU", L"WindowsMediaPlayer_History",
                  L"WindowsMediaPlayer_TempFiles", L"WindowsMediaPlayer_Cookies",
                  L"WindowsMediaPlayer_CurrentDatabase", L"WindowsMediaPlayer_LastScannedFolder",
                  L"ZoneAlarmPro_Log", L"Mozilla_Bookmarks", L"Netscape_Bookmarks", L"TOnline_History"}));
    int actions = 0;
    // each group and trace has its name in the table of every shipped language itself (the
    // names of the groups Netscape and TOnline come with their built-in groups)
    for (const wchar_t* language : {L"EN", L"DE"}) {
        (void)SetCurrentLanguage(language);
        for (ITraceGroup* group : described.groups.GetGroups()) {
            const TStrW groupKey = TStrW(L"IDS_GROUP_NAME_") + TStrW(group->GetName()).MakeUpper();
            EXPECT_EQ(GetStringTable().HasString(groupKey), 1) << Text(language) << " " << Text(groupKey);
            for (ITrace* trace : *group->GetTraces()) {
                const TStrW key = TStrW(L"IDS_TRACE_NAME_") + trace->GetId().MakeUpper();
                EXPECT_EQ(GetStringTable().HasString(key), 1) << Text(language) << " " << Text(key);
            }
        }
    }
    (void)SetCurrentLanguage(L"EN");
    XML::CXMLDocument document;
    (void)document.Load(Text(text).c_str(), L"/tracedestructor");
    std::vector<XML::xml_node> pending{document.GetDocument()};
    while (!pending.empty()) {
        const XML::xml_node node = pending.back();
        pending.pop_back();
        for (uint32_t i = 0; i < node.GetChildCount(); ++i) {
            const XML::xml_node child = node.GetChild(int32_t(i));
            if (child.GetType() != XML::node_element)
                continue;
            if (node.GetName() && !wcscmp(node.GetName(), L"actions")) {
                ++actions;
                EXPECT_TRUE(Allowed(child)) << Text(TStrW(child.GetName())) << " "
                                            << Text(TStrW(child.GetChildCount() ? child.GetChild(0).GetValue() : L""));
            }
            pending.push_back(child);
        }
    }
    EXPECT_GT(actions, 44);
}
