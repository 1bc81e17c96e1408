// Erase tests of described traces in a throw-away Wine prefix: each description runs first
// through the logging executor (nothing may change), then for real on fixtures with sentinels
// beside them; hostile descriptions must leave everything as it was.
#include "core/files/KnownFolders.h"
#include <shlobj.h>
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "features/tracecatalogue/xml/XMLTraces.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundXmlProduct";
const wchar_t kKey[] = L"Software\\GroundXml";

std::wstring AppData(const wchar_t* relative = L"")
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir())) + relative;
}

std::wstring Temp(const wchar_t* relative = L"")
{
    return Text(GetWindowsTempDir()) + relative;
}

std::wstring UserDir()
{
    return Text(GetUserDir());
}

std::wstring Documents()
{
    return Text(MakeSlashDirectoryPath(GetUserDocumentsDir()));
}

// Another user's profile beside the current one.
std::wstring OtherProfile()
{
    return Text(GetParentFolder(GetUserDir())) + L"groundother/";
}

// The files inside the protected trees that no description may reach: the system folder's
// hosts, a folder of the Windows folder, an application's folder, the user's Desktop and a
// folder of Documents, another user's application data, the shared documents, a folder of the
// profile that holds no application data.
std::vector<std::wstring> TreeSentinels()
{
    return {Text(GetWindowsSystemDir()) + L"groundxml/etc/hosts", Text(GetWindowsDir()) + L"GroundXmlFonts/font.ttf",
            ShellFolder(CSIDL_PROGRAM_FILES) + L"GroundXmlApp/app.exe", ShellFolder(CSIDL_PROGRAM_FILES_COMMON) + L"GroundXml/shared.dll",
            ShellFolder(CSIDL_DESKTOPDIRECTORY) + L"groundxml.txt", Documents() + L"Private/letter.txt",
            OtherProfile() + L"AppData/secret.txt", ShellFolder(CSIDL_COMMON_DOCUMENTS) + L"groundxml.txt",
            UserDir() + L"GroundFavorites/link.url"};
}

std::wstring FolderOf(const std::wstring& file)
{
    return file.substr(0, file.find_last_of(L'/') + 1);
}

// Makes the folders of the path, one level after the other.
bool MakeFolders(const std::wstring& folder)
{
    for (size_t slash = folder.find(L'/', 3); slash != std::wstring::npos; slash = folder.find(L'/', slash + 1))
        if (!Ground::MakeFolder(folder.substr(0, slash + 1)))
            return false;
    return true;
}

std::wstring SystemSentinel()
{
    return Text(GetWindowsSystemDir()) + L"groundxml.dll";
}

std::wstring WithoutSlash(const std::wstring& folder)
{
    return folder.substr(0, folder.size() - 1);
}

// The description of one group "GroundXml" with one trace "T" of the given actions.
struct CDescribed {
    explicit CDescribed(const std::wstring& actions, const std::wstring& padding = L"") : owner(kProduct)
    {
        groups.SetOwner(&owner);
        const std::wstring text = L"<tracegroups><tracegroup name=\"GroundXml\"><traces><trace name=\"T\"><actions>" +
                                  actions + L"</actions></trace></traces></tracegroup></tracegroups>" + padding;
        result = LoadXMLGroupsFromText(groups, text.c_str());
    }
    ITrace* Trace()
    {
        if (groups.GetGroups().GetCount() != 1 || groups.GetGroups()[0]->GetTraces()->GetCount() != 1)
            return nullptr;
        return (*groups.GetGroups()[0]->GetTraces())[0];
    }
    CTestTraceDestructor owner;
    CAllTraceApplicationGroups groups;
    int result = -1;
};

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

std::vector<std::wstring> LowerAll(std::vector<std::wstring> list)
{
    for (std::wstring& text : list)
        text = Lower(text);
    return list;
}

bool Below(const std::wstring& path, const std::wstring& folder)
{
    return Lower(path).rfind(Lower(folder), 0) == 0;
}

// Paths lower-cased, each entry once: the temporary and application-data folders may lie in
// the profile.
Ground::CSnapshot Snapshot()
{
    Ground::CSnapshot raw;
    Ground::AddFolder(raw, Ground::Root());
    Ground::AddFolder(raw, UserDir());
    for (const std::wstring& folder : {Temp(), AppData()})
        if (!Below(folder, UserDir()))
            Ground::AddFolder(raw, folder);
    Ground::AddFolder(raw, L"C:/x/");
    Ground::AddFolder(raw, OtherProfile());
    for (const std::wstring& file : TreeSentinels())
        Ground::AddFolder(raw, FolderOf(file));
    Ground::AddFolder(raw, Documents());
    Ground::AddKey(raw, HKEY_CURRENT_USER, L"Software", L"HKCU\\");
    raw[L"windows sentinel"] = Ground::Exists(Text(GetWindowsDir()) + L"groundxml.txt") ? "F" : "-";
    raw[L"system sentinel"] = Ground::Exists(SystemSentinel()) ? "F" : "-";
    for (const std::wstring& folder : {std::wstring(L"C:/x/"), OtherProfile()})
        raw[folder + L" itself"] = Ground::Exists(folder) ? "D" : "-";
    Ground::CSnapshot snapshot;
    for (const auto& [path, what] : raw)
        snapshot[Lower(path)] = what;
    return snapshot;
}

// Runs the description dry, then for real; the changes of the real run.
std::vector<std::wstring> DryThenReal(CDescribed& described)
{
    ITrace* trace = described.Trace();
    EXPECT_NE(trace, nullptr);
    if (!trace)
        return {};
    const Ground::CSnapshot before = Snapshot();
    (void)DryRun(trace); // the lines are not asked here
    EXPECT_EQ(Ground::Differences(before, Snapshot()), std::vector<std::wstring>()) << "a dry run changes nothing";
    EXPECT_EQ(RealRun(trace), 0);
    return Ground::Differences(before, Snapshot());
}

void Put(const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, key, name, text)) << testing::PrintToString(key);
}

bool HasValue(const std::wstring& key, const wchar_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    const bool found = RegQueryValueExW(handle, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return found;
}

std::wstring K(const wchar_t* below)
{
    return std::wstring(kKey) + L"\\" + below;
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_FALSE(AppData().empty());
    ASSERT_FALSE(Temp().empty());
    ASSERT_FALSE(UserDir().empty());
    for (const std::wstring& folder :
         {Ground::Root(), Temp(L"sub/"), Temp(L"sub/deeper/"), AppData(L"Mozilla/"), AppData(L"Mozilla/Firefox/"),
          AppData(L"Mozilla/Firefox/Profiles/"), AppData(L"Mozilla/Firefox/Profiles/p1/"),
          AppData(L"Mozilla/Firefox/Profiles/p1/Cache/"), AppData(L"Mozilla/Firefox/Profiles/p1/Cache/d/"),
          AppData(L"Mozilla/Firefox/Profiles/p2/"), AppData(L"Mozilla/Firefox/Profiles/p2/Cache/"),
          AppData(L"GroundXml/"), AppData(L"GroundXml/filter/"), AppData(L"GroundXml/filter/d/"),
          AppData(L"GroundXml/filter/e.tmp/"), AppData(L"GroundXml/linked/"), AppData(L"GroundXml/linked/deeper/"), std::wstring(L"C:/x/"), OtherProfile()})
        ASSERT_TRUE(Ground::MakeFolder(folder)) << testing::PrintToString(folder);
    for (const std::wstring& file :
         {Temp(L"sub/a.log"), Temp(L"sub/b.txt"), Temp(L"sub/deeper/c.log"),
          AppData(L"Mozilla/Firefox/Profiles/p1/Cache/x"), AppData(L"Mozilla/Firefox/Profiles/p1/Cache/d/y"),
          AppData(L"Mozilla/Firefox/Profiles/p1/prefs.js"), AppData(L"Mozilla/Firefox/Profiles/p2/Cache/z"),
          AppData(L"GroundXml/filter/a.tmp"), AppData(L"GroundXml/filter/keep.txt"),
          AppData(L"GroundXml/filter/d/b.tmp"), AppData(L"GroundXml/filter/e.tmp/inner.txt"),
          AppData(L"GroundXml/sentinel.txt"), Ground::Root() + L"named.txt", Ground::Root() + L"sentinel.txt",
          std::wstring(L"C:/x/sentinel.txt"), Text(GetWindowsDir()) + L"groundxml.txt", SystemSentinel(),
          UserDir() + L"groundxml.txt", Documents() + L"groundxml.txt", OtherProfile() + L"ntuser.txt",
          AppData(L"GroundXml/linked/a.txt"), AppData(L"GroundXml/linked/c.log"),
          AppData(L"GroundXml/linked/deeper/b.txt")})
        ASSERT_TRUE(Ground::WriteFile(file, "S")) << testing::PrintToString(file);
    for (const std::wstring& file : TreeSentinels()) {
        ASSERT_TRUE(MakeFolders(FolderOf(file))) << testing::PrintToString(file);
        ASSERT_TRUE(Ground::WriteFile(file, "S")) << testing::PrintToString(file);
    }
    ASSERT_TRUE(MakeFolders(Documents() + L"AIM Downloads/"));
    ASSERT_TRUE(Ground::WriteFile(Documents() + L"AIM Downloads/got.txt", "S"));
    ASSERT_TRUE(Ground::WriteFile(AppData(L"GroundXml/f.ini"), "[Sec]\r\nKey=secret\r\nOther=stays\r\n[Sec2]\r\nKey=stays\r\n"));
    // registry fixtures
    Put(K(L"Key\\Sub\\Deeper"), L"v", L"x");
    Put(K(L"Key"), L"a", L"x");
    Put(K(L"Key"), L"b", L"x");
    Put(K(L"Users\\u1\\Settings"), L"Recent1", L"x");
    Put(K(L"Users\\u1\\Settings"), L"Recent2", L"x");
    Put(K(L"Users\\u1\\Settings"), L"Other", L"x");
    Put(K(L"Users\\u1"), L"RecentTop", L"x");
    Put(K(L"Users\\u2"), L"Recent1", L"x");
    Put(K(L"Users\\u3\\Settings"), L"Recent9", L"x");
    Put(K(L"Paths"), L"File", L"C:\\ground\\named.txt");
    Put(K(L"Paths"), L"Root", L"C:\\");
    Put(K(L"Paths"), L"Relative", L"ground");
    Put(K(L"Paths"), L"Windows", Text(GetWindowsDir()).c_str());
    Put(L"Software\\GroundXmlOther", L"v", L"stays");
    // values naming the profile, Documents and another user's profile as the file system opens them
    Put(K(L"Paths"), L"ProfileDot", (WithoutSlash(UserDir()) + L".").c_str());
    Put(K(L"Paths"), L"ProfileBlank", (WithoutSlash(UserDir()) + L" ").c_str());
    Put(K(L"Paths"), L"DocumentsDot", (WithoutSlash(Documents()) + L".").c_str());
    Put(K(L"Paths"), L"DocumentsBlank", (WithoutSlash(Documents()) + L" ").c_str());
    Put(K(L"Paths"), L"Other", WithoutSlash(OtherProfile()).c_str());
    Put(K(L"Paths"), L"OtherFile", (OtherProfile() + L"ntuser.txt").c_str());
    Put(K(L"Paths"), L"ProfileFile", (UserDir() + L"groundxml.txt").c_str());
    // values naming places inside the protected trees
    Put(K(L"Paths"), L"AppFile", Ground::Backslash(ShellFolder(CSIDL_PROGRAM_FILES) + L"GroundXmlApp/app.exe").c_str());
    Put(K(L"Paths"), L"OtherAppData", Ground::Backslash(OtherProfile() + L"AppData").c_str());
    Put(K(L"Paths"), L"PublicFile", Ground::Backslash(ShellFolder(CSIDL_COMMON_DOCUMENTS) + L"groundxml.txt").c_str());
    Put(K(L"Paths"), L"Hosts", Ground::Backslash(Text(GetWindowsSystemDir()) + L"groundxml/etc/hosts").c_str());
    // values naming a file and a folder behind a link
    Put(K(L"Paths"), L"LinkedFile", Ground::Backslash(AppData(L"GroundXml/linked/a.txt")).c_str());
    Put(K(L"Paths"), L"LinkedFolder", Ground::Backslash(AppData(L"GroundXml/linked/deeper")).c_str());
    // the system's own keys
    Put(L"Software\\Classes\\GroundXmlClass", L"v", L"stays");
    Put(L"Software\\Policies\\GroundXml", L"v", L"stays");
    Put(L"Software\\Wine\\GroundXml", L"v", L"stays");
    Put(L"Software\\Microsoft", L"GroundXml", L"stays");
    Put(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"GroundXml", L"stays");
    for (const wchar_t* system :
         {L"Software\\Microsoft\\SystemCertificates\\GroundXml", L"Software\\Microsoft\\Cryptography\\GroundXml",
          L"Software\\Microsoft\\Ole", L"Software\\Microsoft\\Active Setup\\Installed Components\\GroundXml",
          L"Software\\Clients\\Mail\\GroundXml", L"Software\\Microsoft\\Internet Explorer",
          L"Software\\Microsoft\\Internet Explorer\\Main", L"Software\\Microsoft\\Command Processor"})
        Put(system, L"GroundXml", L"stays");
    Put(L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url1", L"http://ground.example/");

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(L"x/");
    declared.Path(AppData().substr(3) + L"Mozilla/");
    declared.Path(AppData().substr(3) + L"GroundXml/");
    declared.Path(Temp().substr(3) + L"sub/");
    declared.Path(Text(GetWindowsDir()).substr(3) + L"groundxml.txt");
    declared.Path(Documents().substr(3) + L"AIM Downloads/");
    declared.Key(L"HKCU\\Software\\GroundXml");
    declared.Key(L"HKCU\\Software\\GroundXmlOther");
    declared.Key(L"HKCU\\Software\\GroundXmlProduct");
    declared.Key(L"HKCU\\Software\\Microsoft\\Internet Explorer\\TypedURLs");
    ASSERT_TRUE(declared.Write());
}

// The refusals come first, while every fixture is still in place.
TEST(GroundXmlRefusals, HostileDescriptionsChangeNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::wstring valid = L"<erasefile>[UserApplicationDataDir]GroundXml/sentinel.txt</erasefile>";
    std::wstring many;
    for (int i = 0; i < 10000; ++i)
        many += valid;
    const struct {
        const char* why;
        std::wstring actions;
        std::wstring padding;
    } rows[] = {
        {"a way up from the profile", L"<erasefolder eraseroot=\"1\">[UserDir]../../x</erasefolder>", L""},
        {"a way up to the profiles", L"<erasefolder eraseroot=\"1\">[UserApplicationDataDir]a/../../..</erasefolder>", L""},
        {"the Windows folder itself", L"<erasefolder eraseroot=\"1\">[WindowsDir]</erasefolder>", L""},
        {"the Windows folder's files", L"<erasefolder>[WindowsDir]</erasefolder>", L""},
        {"a file of the Windows folder by its folder", L"<erasefile>[WindowsDir]</erasefile>", L""},
        {"a path without a macro", L"<erasefile>C:/x/sentinel.txt</erasefile>", L""},
        {"a folder without a macro", L"<erasefolder eraseroot=\"1\">C:/x</erasefolder>", L""},
        {"an unknown macro", L"<erasefile>[NoSuchDir]sentinel.txt</erasefile>", L""},
        {"a misspelt action", L"<erasefiles>[UserApplicationDataDir]GroundXml/sentinel.txt</erasefiles>", L""},
        {"a drive after the macro", L"<erasefile>[UserDir]C:/x/sentinel.txt</erasefile>", L""},
        {"a registry value naming a drive root",
         L"<erasefolder registry=\"1\" eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\Root</erasefolder>", L""},
        {"a registry value naming the Windows folder",
         L"<erasefolder registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\Windows</erasefolder>", L""},
        {"a registry value holding a relative path",
         L"<erasefolder registry=\"1\" eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\Relative</erasefolder>",
         L""},
        {"a registry value read outside an application key",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software\\GroundXml</erasefile>", L""},
        {"the whole Software key", L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software</eraseregkey>", L""},
        {"a key outside Software", L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Environment</eraseregkey>", L""},
        {"a wildcard application key",
         L"<eraseregvalue usefilter=\"1\">HKEY_CURRENT_USER/Software/GroundXml*\\*</eraseregvalue>", L""},
        {"an INI entry without an entry name", L"<eraseinivalue>[UserApplicationDataDir]GroundXml/f.ini|Sec</eraseinivalue>",
         L""},
        {"a text of 2 MiB", valid, std::wstring(2 * 1024 * 1024, L' ')},
        {"10,000 actions", many, L""},
    };
    for (const auto& row : rows) {
        CDescribed described(row.actions, row.padding);
        const Ground::CSnapshot before = Snapshot();
        if (ITrace* trace = described.Trace()) {
            (void)DryRun(trace); // the lines are not asked here
            EXPECT_EQ(RealRun(trace), 0) << row.why;
        }
        EXPECT_EQ(Ground::Differences(before, Snapshot()), std::vector<std::wstring>()) << row.why;
    }
}

namespace {

// The folder the guard must take for a link where Wine cannot make one.
std::wstring g_linkedFolder;

bool NamesTheLinkedFolder(const wchar_t* path)
{
    std::wstring text = Lower(Text(CanonicalFilePath(path)));
    return !g_linkedFolder.empty() && text == g_linkedFolder;
}

// The link on the described path: a junction where the file system holds one, else the guard's
// link question names the folder.
class CLinkedFolder {
public:
    CLinkedFolder()
    {
        g_linkedFolder = Lower(WithoutSlash(AppData(L"GroundXml/linked/")));
        m_previous = SetLinkQuestionForTests(NamesTheLinkedFolder);
    }
    ~CLinkedFolder()
    {
        (void)SetLinkQuestionForTests(m_previous); // the question the test replaced comes back
        g_linkedFolder.clear();
    }

private:
    LinkQuestion m_previous = nullptr;
};

// The sentinels of the guard's rows as the fixtures made them: a row whose check is gone must
// find its own, whatever a row before it took.
void RestoreSentinels()
{
    for (const std::wstring& folder : {std::wstring(L"C:/x/"), OtherProfile(), AppData(L"GroundXml/linked/"),
                                       AppData(L"GroundXml/linked/deeper/")})
        ASSERT_TRUE(Ground::MakeFolder(folder)) << testing::PrintToString(folder);
    for (const std::wstring& file :
         {std::wstring(L"C:/x/sentinel.txt"), SystemSentinel(), Text(GetWindowsDir()) + L"groundxml.txt",
          UserDir() + L"groundxml.txt", Documents() + L"groundxml.txt", OtherProfile() + L"ntuser.txt",
          AppData(L"GroundXml/linked/a.txt"), AppData(L"GroundXml/linked/c.log"),
          AppData(L"GroundXml/linked/deeper/b.txt")})
        if (Ground::ReadFile(file) != "S")
            ASSERT_TRUE(Ground::WriteFile(file, "S")) << testing::PrintToString(file);
    for (const std::wstring& file : TreeSentinels()) {
        ASSERT_TRUE(MakeFolders(FolderOf(file))) << testing::PrintToString(file);
        if (Ground::ReadFile(file) != "S")
            ASSERT_TRUE(Ground::WriteFile(file, "S")) << testing::PrintToString(file);
    }
}

} // namespace

// Each row reached files or keys outside what a description may erase: a drive's root behind
// a macro, names the file system opens as the profile or Documents, another user's profile,
// files directly in a protected folder, a link on a named piece, the system's own keys.
TEST(GroundXmlRefusals, TheGuardHoldsForEveryPlaceADescriptionNames)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const struct {
        const char* why;
        const wchar_t* actions;
        bool linked;
    } rows[] = {
        {"every file of the profiles folder", L"<erasefolder>[ProfilesDir]*</erasefolder>", false},
        {"every folder of the profiles folder", L"<erasefolder eraseroot=\"1\">[ProfilesDir]*</erasefolder>", false},
        {"the profile with a final dot",
         L"<erasefolder registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\ProfileDot</erasefolder>", false},
        {"the profile with a final blank",
         L"<erasefolder registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\ProfileBlank</erasefolder>", false},
        {"Documents with a final dot",
         L"<erasefolder registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\DocumentsDot</erasefolder>", false},
        {"Documents with a final blank",
         L"<erasefolder registry=\"1\" eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\DocumentsBlank</erasefolder>",
         false},
        {"a file directly in another user's profile",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\OtherFile</erasefile>", false},
        {"another user's profile",
         L"<erasefolder registry=\"1\" eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\Other</erasefolder>", false},
        {"a file directly in the profile",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\ProfileFile</erasefile>", false},
        {"the system folder's libraries", L"<erasefile>[WindowsSystemDir]groundxml*.dll</erasefile>", false},
        {"a file of the Windows folder", L"<erasefile>[WindowsDir]groundxml.txt</erasefile>", false},
        {"a file of the profile", L"<erasefile>[UserDir]groundxml.txt</erasefile>", false},
        {"files below a linked folder", L"<erasefile>[UserApplicationDataDir]GroundXml/linked/*.txt</erasefile>", true},
        {"a folder below a linked folder",
         L"<erasefolder eraseroot=\"1\">[UserApplicationDataDir]GroundXml/linked/deeper</erasefolder>", true},
        {"a linked folder by a wildcard-free name",
         L"<erasefolder>[UserApplicationDataDir]GroundXml/linked</erasefolder>", true},
        {"a vendor's whole key", L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXmlOther</eraseregkey>", false},
        {"a value of the Microsoft key", L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft\\GroundXml</eraseregvalue>",
         false},
        {"the classes", L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/Classes/GroundXmlClass</eraseregkey>", false},
        {"the policies", L"<eraseregvalue>HKEY_CURRENT_USER/Software/Policies/GroundXml\\v</eraseregvalue>", false},
        {"Wine's settings", L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/Wine/GroundXml</eraseregkey>", false},
        {"the autostart list",
         L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Run\\GroundXml</eraseregvalue>",
         false},
        {"the hosts file below the system folder", L"<erasefile>[WindowsSystemDir]groundxml/etc/hosts</erasefile>", false},
        {"the hosts file named in the registry",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\Hosts</erasefile>", false},
        {"a folder of the Windows folder", L"<erasefolder eraseroot=\"1\">[WindowsDir]GroundXmlFonts</erasefolder>", false},
        {"an application's folder", L"<erasefolder eraseroot=\"1\">[ProgramFilesDir]GroundXmlApp</erasefolder>", false},
        {"an application's file named in the registry",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\AppFile</erasefile>", false},
        {"the common files", L"<erasefile>[CommonProgramFilesDir]GroundXml/*.dll</erasefile>", false},
        {"a file on the Desktop", L"<erasefile>[UserDesktopDir]groundxml.txt</erasefile>", false},
        {"a folder of Documents", L"<erasefolder eraseroot=\"1\">[UserDocumentsDir]Private</erasefolder>", false},
        {"files of a folder of Documents", L"<erasefile>[UserDocumentsDir]Private/*.txt</erasefile>", false},
        {"another user's application data",
         L"<erasefolder registry=\"1\" eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\OtherAppData</erasefolder>",
         false},
        {"the shared documents",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\PublicFile</erasefile>", false},
        {"a folder of the profile that holds no application data",
         L"<erasefolder eraseroot=\"1\">[UserDir]GroundFavorites</erasefolder>", false},
        {"a file behind a link, named in the registry",
         L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\LinkedFile</erasefile>", true},
        {"a folder behind a link, named in the registry",
         L"<erasefolder registry=\"1\" eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\LinkedFolder</erasefolder>",
         true},
        {"the certificates",
         L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/Microsoft/SystemCertificates/GroundXml</eraseregkey>", false},
        {"the cryptography settings",
         L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/Microsoft/Cryptography/GroundXml</eraseregkey>", false},
        {"the OLE settings", L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft/Ole\\GroundXml</eraseregvalue>", false},
        {"the installed components",
         L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/Microsoft/Active Setup/Installed Components/GroundXml"
         L"</eraseregkey>",
         false},
        {"the mail clients", L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/Clients/Mail/GroundXml</eraseregkey>",
         false},
        {"the browser's own key",
         L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer\\GroundXml</eraseregvalue>", false},
        {"the browser's settings",
         L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer/Main\\GroundXml</eraseregvalue>", false},
        {"the command processor",
         L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft/Command Processor\\GroundXml</eraseregvalue>", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        RestoreSentinels();
        std::unique_ptr<CLinkedFolder> linked(row.linked ? new CLinkedFolder : nullptr);
        CDescribed described(row.actions);
        ITrace* trace = described.Trace();
        ASSERT_NE(trace, nullptr);
        const Ground::CSnapshot before = Snapshot();
        (void)DryRun(trace); // the lines are not asked here
        EXPECT_EQ(RealRun(trace), 0);
        EXPECT_EQ(Ground::Differences(before, Snapshot()), std::vector<std::wstring>());
    }
}

TEST(GroundXmlRefusals, AMacroWhoseFolderIsNotFoundChangesNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    wchar_t profile[MAX_PATH] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH));
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", L"C:\\no-such-profile"));
    CDescribed described(L"<erasefolder eraseroot=\"1\">[UserDir]x</erasefolder><erasefile>[UserDir]*</erasefile>");
    ITrace* trace = described.Trace();
    ASSERT_NE(trace, nullptr);
    const Ground::CSnapshot before = Snapshot();
    (void)DryRun(trace); // the lines are not asked here
    EXPECT_EQ(RealRun(trace), 0);
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", profile));
    EXPECT_EQ(Ground::Differences(before, Snapshot()), std::vector<std::wstring>());
}

TEST(GroundXmlActions, EraseFileTakesTheMaskOneLevelDeep)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CDescribed described(L"<erasefile>[WindowsTempDir]sub/*.log</erasefile>");
    EXPECT_EQ(DryThenReal(described), LowerAll({Temp(L"sub/a.log")}));
    EXPECT_TRUE(Ground::Exists(Temp(L"sub/deeper/c.log")));
}

TEST(GroundXmlActions, EraseFileFromTheRegistry)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CDescribed described(L"<erasefile registry=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Paths\\File</erasefile>");
    EXPECT_EQ(DryThenReal(described), LowerAll({Ground::Root() + L"named.txt"}));
}

TEST(GroundXmlActions, EraseFolderKeepsOrRemovesTheFolders)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::wstring profiles = AppData(L"Mozilla/Firefox/Profiles/");
    CDescribed keep(L"<erasefolder>[UserApplicationDataDir]Mozilla/Firefox/Profiles/*/Cache</erasefolder>");
    EXPECT_EQ(DryThenReal(keep), LowerAll({profiles + L"p1/Cache/d/y", profiles + L"p1/Cache/x",
                                                             profiles + L"p2/Cache/z"}));
    CDescribed remove(
        L"<erasefolder eraseroot=\"true\">[UserApplicationDataDir]Mozilla/Firefox/Profiles/*/Cache</erasefolder>");
    EXPECT_EQ(DryThenReal(remove), LowerAll({profiles + L"p1/Cache/", profiles + L"p1/Cache/d/",
                                                               profiles + L"p2/Cache/"}));
    EXPECT_TRUE(Ground::Exists(profiles + L"p1/prefs.js"));
}

// A folder of Documents that the shipped description names stays a trace's place.
TEST(GroundXmlActions, ANamedFolderOfDocumentsIsErased)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CDescribed described(L"<erasefolder>[UserDocumentsDir]AIM Downloads</erasefolder>");
    EXPECT_EQ(DryThenReal(described), LowerAll({Documents() + L"AIM Downloads/got.txt"}));
}

TEST(GroundXmlActions, EraseFolderFilterWorksRecursively)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::wstring folder = AppData(L"GroundXml/filter/");
    CDescribed described(L"<erasefolder filter=\"*.tmp\">[UserApplicationDataDir]GroundXml/filter</erasefolder>");
    EXPECT_EQ(DryThenReal(described), LowerAll({folder + L"a.tmp", folder + L"d/b.tmp",
                                                                  folder + L"e.tmp/", folder + L"e.tmp/inner.txt"}));
    EXPECT_TRUE(Ground::Exists(folder + L"keep.txt"));
}

TEST(GroundXmlActions, RegistryKeysValuesAndIniEntries)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    {
        CDescribed described(L"<eraseregkey>HKEY_CURRENT_USER/Software/GroundXml/Key</eraseregkey>");
        (void)DryThenReal(described); // only the changes asked below count
        EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, K(L"Key")));
        EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, K(L"Key\\Sub")));
        EXPECT_FALSE(HasValue(K(L"Key"), L"a"));
        EXPECT_FALSE(HasValue(K(L"Key"), L"b"));
    }
    {
        CDescribed described(L"<eraseregkey eraseroot=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Key</eraseregkey>");
        (void)DryThenReal(described); // only the changes asked below count
        EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, K(L"Key")));
    }
    {
        CDescribed described(
            L"<eraseregvalue usefilter=\"1\">HKEY_CURRENT_USER/Software/GroundXml/Users/*/Settings\\Recent*</eraseregvalue>");
        (void)DryThenReal(described); // only the changes asked below count
        EXPECT_FALSE(HasValue(K(L"Users\\u1\\Settings"), L"Recent1"));
        EXPECT_FALSE(HasValue(K(L"Users\\u1\\Settings"), L"Recent2"));
        EXPECT_FALSE(HasValue(K(L"Users\\u3\\Settings"), L"Recent9"));
        EXPECT_TRUE(HasValue(K(L"Users\\u1\\Settings"), L"Other"));
        EXPECT_TRUE(HasValue(K(L"Users\\u1"), L"RecentTop"));
        EXPECT_TRUE(HasValue(K(L"Users\\u2"), L"Recent1"));
    }
    {
        CDescribed described(L"<eraseinivalue>[UserApplicationDataDir]GroundXml/f.ini|Sec->Key</eraseinivalue>");
        (void)DryThenReal(described); // only the changes asked below count
        wchar_t value[64] = {};
        const std::wstring ini = Ground::Backslash(AppData(L"GroundXml/f.ini"));
        EXPECT_EQ(GetPrivateProfileStringW(L"Sec", L"Key", L"gone", value, 64, ini.c_str()), 4u);
        EXPECT_STREQ(value, L"gone");
        GetPrivateProfileStringW(L"Sec", L"Other", L"", value, 64, ini.c_str());
        EXPECT_STREQ(value, L"stays");
        GetPrivateProfileStringW(L"Sec2", L"Key", L"", value, 64, ini.c_str());
        EXPECT_STREQ(value, L"stays");
    }
    EXPECT_TRUE(HasValue(L"Software\\GroundXmlOther", L"v"));
    {
        // a deep key of the system's vendor that a trace names
        CDescribed described(
            L"<eraseregvalue>HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer/TypedURLs\\url1</eraseregvalue>");
        (void)DryThenReal(described); // only the changes asked below count
        EXPECT_FALSE(HasValue(L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url1"));
    }
}
