// Tests of the export runs "-adm", "-info" and "-buildhelp": the real program (product_runner.exe
// as a product of its own) started with the switch, the file it writes read back.
#include "core/files/IniFile.h"
#include "core/placeholders/TagMap.h"
#include "core/system/Guid.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "product/framework/ProductGuid.h"
#include "product/testing/RunnerFolder.h"
#include <gtest/gtest.h>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::string Utf16Bytes(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char((c >> 8) & 0xFF);
    }
    return bytes;
}

std::string ReadBytes(const TStrW& path)
{
    std::string bytes;
    (void)ReadTestFileBytes(path, bytes);  // a missing file reads as no bytes
    return bytes;
}

bool Exists(const TStrW& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The files that match the pattern.
int CountFiles(const TStrW& pattern)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(TStrW(pattern).Replace(L'/', L'\\'), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

std::string Utf8(const std::wstring& text)
{
    return std::string(TStrW(text.c_str()).ToUTF8().GetBuffer());
}

// Runs the program to its end; its run result.
std::string RunExport(const CRunnerFolder& folder, const std::wstring& arguments, DWORD* exitCode = nullptr)
{
    CRunnerProcess program(folder, arguments.c_str());
    if (!program.Ended(120000))
        return "<running>";
    if (exitCode)
        *exitCode = program.ExitCode();
    std::vector<std::string> results = folder.Results(program.Id());
    return results.size() == 1 ? results[0] : "<no result>";
}

std::wstring Ini(const TStrW& path, const wchar_t* section, const wchar_t* key)
{
    return std::wstring(CIniFile(path).GetString(section, key, L"<none>").GetBuffer());
}

// A product with the features Safe and Shredder, languages EN and DE, the policy templates
// enabled and a policy description of the safe in UTF-16 whose names need more than one code
// page.
CRunnerSetup ExportSetup()
{
    CRunnerSetup setup;
    setup.features = "<Feature value=\"Safe\" main=\"1\"/><Feature value=\"Shredder\"/>";
    setup.more = "<PoliciesConfigurationPath value=\"Software/Policies/Velmorak/Runner\"/>"
                 "<Languages><Language value=\"EN\"/><Language value=\"DE\"/></Languages>"
                 "<Properties><bIsADMEnabled value=\"1\"/></Properties>";
    setup.entries.push_back({"res/XMLADM/ADM_SAFE.qya",
                             Utf16Bytes(L"<adm><category name=\"IDS_ADM_SAFE\" key=\"Safe\"><policy name=\"\u0141\u00f3d\u017a "
                                        L"\u91d1\u5eab\" key=\"Lock\" valuename=\"Enabled\" valueon=\"1\" valueoff=\"0\"/>"
                                        L"</category></adm>"),
                             true});
    setup.entries.push_back({"res/TEXTSTRINGTABLE/EN_ADM.txt", Utf16Bytes(L"IDS_ADM_SAFE\r\nSafe settings\r\n"), true});
    setup.entries.push_back(
        {"res/TEXTSTRINGTABLE/DE_ADM.txt", Utf16Bytes(L"IDS_ADM_SAFE\r\nTresor-Einstellungen\r\n"), true});
    return setup;
}

} // namespace

TEST(ExportRun, PolicyTemplateOfTheChosenLanguage)
{
    CRunnerFolder folder(ExportSetup());
    ASSERT_TRUE(folder.Written());
    CTestFolder out;
    const TStrW path = TStrW(out.Path()).Replace(L'/', L'\\') + L"p.adm";
    DWORD exitCode = 0;
    ASSERT_EQ(RunExport(folder, L"-adm \"" + std::wstring(path.GetBuffer()) + L"\" -language DE", &exitCode), "0");
    EXPECT_EQ(exitCode, 1u);
    const std::string bytes = ReadBytes(path);
    // UTF-16LE after its mark: the names survive whatever the system's code page is
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += wchar_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
    const std::wstring expected =
        L"CLASS USER\r\n\r\nCATEGORY \"Runner 8.0.8\"\r\n\tKEYNAME \"Software\\Policies\\Velmorak\\Runner\"\r\n"
        L"\r\n\tCATEGORY \"Tresor-Einstellungen\"\r\n\t\tKEYNAME \"Software\\Policies\\Velmorak\\Runner\\Safe\"\r\n"
        L"\t\r\n\t\tPOLICY \"\u0141\u00f3d\u017a \u91d1\u5eab\"\r\n"
        L"\t\t\tKEYNAME \"Software\\Policies\\Velmorak\\Runner\\Safe\\Lock\"\r\n\t\t\tVALUENAME \"Enabled\"\r\n"
        L"\t\t\tVALUEON NUMERIC 1\r\n\t\t\tVALUEOFF NUMERIC 0\r\n\t\tEND POLICY\r\n\tEND CATEGORY\r\nEND CATEGORY\r\n";
    EXPECT_EQ(Utf8(text), Utf8(expected));
    // that one file only: no per-language templates beside the program
    EXPECT_FALSE(Exists(folder.SystemPath(L"Runner 8.0.8 DE.adm")));

    // without a value nothing is written and the run succeeds
    ASSERT_TRUE(DeleteFileW(path));
    EXPECT_EQ(RunExport(folder, L"-adm -language DE"), "0");
    EXPECT_EQ(CountFiles(out.Path() + L"*"), 0);
    EXPECT_EQ(CountFiles(TStrW(folder.SystemPath(L"")) + L"*.adm"), 0);
    // a template that cannot be written fails the run (it used to end with 0)
    EXPECT_EQ(RunExport(folder, L"-adm \"" + std::wstring(out.Path().GetBuffer()) + L"missing\\p.adm\"", &exitCode),
              "205");
    EXPECT_EQ(exitCode, 0u);
}

TEST(ExportRun, SetupDescription)
{
    CRunnerFolder folder(ExportSetup());
    ASSERT_TRUE(folder.Written());
    ASSERT_TRUE(folder.PutFile(L"Safe.extra"));
    CTestFolder out;
    const TStrW ini = TStrW(out.Path()).Replace(L'/', L'\\') + L"s.ini";
    const TStrW adm = TStrW(out.Path()).Replace(L'/', L'\\') + L"p.adm";
    // with "-adm" too, only the INI file is written
    const std::wstring arguments = L"-info \"" + std::wstring(ini.GetBuffer()) + L"\" -adm \"" +
                                   std::wstring(adm.GetBuffer()) + L"\" -language EN";
    ASSERT_EQ(RunExport(folder, arguments), "0");
    EXPECT_FALSE(Exists(adm));
    const std::wstring id(folder.Id().GetBuffer());
    const struct { const wchar_t* key; std::wstring value; } product[] = {
        {L"ApplicationTitleMajorVersion", L"Runner 8.0.8"},
        {L"ID", id},
        {L"ChannelID", L"DEFAULT"},
        {L"Version", L"8.0.8.1391"},
        {L"Features", L"Safe,Shredder"},
        {L"MainFeature", L"Safe"},
        {L"Languages", L"EN,DE"},
        {L"RUNMODE_SHELLEXTENSION", L"1"},   // the shredder's Explorer commands
        {L"RUNMODE_OUTLOOKPLUGIN", L"0"},
        {L"RUNMODE_INTERNETEXPLORERPLUGIN", L"0"},
    };
    for (const auto& row : product)
        EXPECT_EQ(Utf8(Ini(ini, L"Product", row.key)), Utf8(row.value)) << Utf8(row.key);
    const wchar_t* const guidKeys[] = {L"CLSIDTYPE_INSTALLER_PRODUCT", L"CLSIDTYPE_INSTALLER_UPGRADE",
                                       L"CLSIDTYPE_INSTALLER_COMPONENT", L"CLSIDTYPE_INSTALLER_FEATURE",
                                       L"CLSIDTYPE_INSTALLER_PACKAGE"};
    std::vector<std::wstring> guids;
    for (int i = 0; i < 5; ++i) {
        guids.push_back(Ini(ini, L"Product", guidKeys[i]));
        EXPECT_EQ(Utf8(guids[i]), Utf8(GuidToString(CreateGuidFromName(id.c_str(), 16 + i, 0), false).GetBuffer()));
    }
    // the archive beside the program (of the product's resource names, the one that is a file
    // there), the features' files, each once although both list safe.dat, and the templates of
    // both languages written beside the program
    const TStrW programFolder = TStrW(folder.SystemPath(L"")).Replace(L'\\', L'/');
    CTagMap files;
    EXPECT_EQ(CIniFile(ini).GetSection(L"AdditionalFiles", files), 11);
    EXPECT_EQ(Utf8(Ini(ini, L"AdditionalFiles", L"Count")), "5");
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (int i = 0; i < 5; ++i)
        pairs.emplace_back(Ini(ini, L"AdditionalFiles", TStrW().Format(L"K%d", i)),
                           Ini(ini, L"AdditionalFiles", TStrW().Format(L"V%d", i)));
    const std::wstring folderText(programFolder.GetBuffer());
    const std::wstring systemFolder(folder.SystemPath(L"").GetBuffer());
    EXPECT_EQ(Utf8(pairs[0].first), Utf8(folderText + id + L".res"));
    EXPECT_EQ(Utf8(pairs[0].second), "[INSTALLDIR]");
    EXPECT_EQ(Utf8(pairs[1].first), Utf8(systemFolder + L"safe.dat"));
    EXPECT_EQ(Utf8(pairs[2].first), Utf8(systemFolder + L"extra.dat"));
    EXPECT_EQ(Utf8(pairs[2].second), "[INSTALLDIR]extra");
    EXPECT_EQ(Utf8(pairs[3].first), Utf8(folderText + L"Runner 8.0.8 EN.adm"));
    EXPECT_EQ(Utf8(pairs[3].second), "[INSTALLDIR]adm|[WindowsFolder]inf");
    EXPECT_EQ(Utf8(pairs[4].first), Utf8(folderText + L"Runner 8.0.8 DE.adm"));
    EXPECT_EQ(Utf8(pairs[4].second), "[INSTALLDIR]adm|[WindowsFolder]inf");
    EXPECT_TRUE(Exists(folder.SystemPath(L"Runner 8.0.8 EN.adm")));
    EXPECT_TRUE(Exists(folder.SystemPath(L"Runner 8.0.8 DE.adm")));
    // the engine's merge module once, although both features report it
    EXPECT_EQ(Utf8(Ini(ini, L"MergeModules", L"Count")), "1");
    EXPECT_EQ(Utf8(Ini(ini, L"MergeModules", L"0")), "[RELEASEDIR]engine.msm");
    EXPECT_EQ(Utf8(Ini(ini, L"DesktopShortcuts", L"Count")), "1");
    EXPECT_EQ(Utf8(Ini(ini, L"DesktopShortcuts", L"Arguments0")), "-startfeature Safe");
    EXPECT_EQ(Utf8(Ini(ini, L"DesktopShortcuts", L"IconIndex0")), "-1");
    EXPECT_EQ(Utf8(Ini(ini, L"StartMenuShortcuts", L"Count")), "0");

    // a second run after the feature's list shrank: the same GUIDs, the higher keys stay
    ASSERT_TRUE(folder.RemoveFile(L"Safe.extra"));
    ASSERT_EQ(RunExport(folder, L"-info \"" + std::wstring(ini.GetBuffer()) + L"\""), "0");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Utf8(Ini(ini, L"Product", guidKeys[i])), Utf8(guids[i]));
    EXPECT_EQ(Utf8(Ini(ini, L"AdditionalFiles", L"Count")), "4");
    EXPECT_EQ(Utf8(Ini(ini, L"AdditionalFiles", L"K2")), Utf8(folderText + L"Runner 8.0.8 EN.adm"));
    EXPECT_EQ(Utf8(Ini(ini, L"AdditionalFiles", L"K4")), Utf8(folderText + L"Runner 8.0.8 DE.adm"));
}

TEST(ExportRun, FailuresEndTheRunWithTheirCode)
{
    CTestFolder out;
    const std::wstring base(TStrW(out.Path()).Replace(L'/', L'\\').GetBuffer());
    {
        // a channel that cannot load: the user is told, nothing is written
        CRunnerSetup setup = ExportSetup();
        setup.channel = false;
        CRunnerFolder folder(setup);
        ASSERT_TRUE(folder.Written());
        CRunnerProcess program(folder, (L"-info \"" + base + L"s.ini\"").c_str());
        std::vector<std::wstring> texts;
        ASSERT_TRUE(program.AnswerDialog(IDOK, texts));
        ASSERT_TRUE(program.Ended());
        EXPECT_EQ(program.ExitCode(), 0u);
        EXPECT_EQ(folder.Results(program.Id()), std::vector<std::string>{"820"});
        EXPECT_FALSE(Exists((base + L"s.ini").c_str()));
        EXPECT_FALSE(Exists(folder.SystemPath(L"Runner 8.0.8 EN.adm")));
    }
    // an INI file that cannot be written used to end the run with 0
    CRunnerFolder folder(ExportSetup());
    ASSERT_TRUE(folder.Written());
    DWORD exitCode = 1;
    EXPECT_EQ(RunExport(folder, L"-info \"" + base + L"missing\\s.ini\"", &exitCode), "205");
    EXPECT_EQ(exitCode, 0u);
}

namespace {

const wchar_t* const kPoolPages[] = {
    L"help.css", L"help.gif", L"companylogo.gif", L"textbox_bottom.gif", L"textbox_bottom_left.gif",
    L"textbox_bottom_right.gif", L"textbox_left.gif", L"textbox_right.gif", L"textbox_title.gif",
    L"textbox_title_left.gif", L"textbox_title_right.gif", L"IDH_INDEX.htm", L"IDH_INTRO.htm", L"IDH_SHOP.htm",
    L"IDH_SUPPORT.htm", L"IDH_LICENCE.htm", L"IDH_SYSTEMREQUIREMENTS.htm", L"IDH_COPYRIGHT.htm", L"IDH_CREDITS.htm",
    L"IDH_UNINSTALL.htm", L"IDH_HIGHLYSECUREKEYDEVICES.htm",
};

bool PutPoolFile(const TStrW& root, const std::wstring& relative, const std::string& text)
{
    TStrW path = root + L"help/" + relative.c_str();
    TStrW folder = path.Left(path.ReverseFind(L'/') + 1);
    for (int i = 3; i < folder.GetLength(); ++i)
        if (folder[i] == L'/')
            CreateDirectoryW(TStrW(folder.Left(i)).Replace(L'/', L'\\'), nullptr);
    HANDLE file = CreateFileW(TStrW(path).Replace(L'/', L'\\'), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

// HHC_PATH for the processes the test starts.
class CCompilerPath {
public:
    explicit CCompilerPath(const wchar_t* path) { SetEnvironmentVariableW(L"HHC_PATH", path); }
    ~CCompilerPath() { SetEnvironmentVariableW(L"HHC_PATH", nullptr); }
};

std::vector<std::string> LogLines(const TStrW& ini)
{
    std::vector<std::string> lines;
    int count = _wtoi(Ini(ini, L"Log", L"Count").c_str());
    for (int i = 0; i < count; ++i)
        lines.push_back(Utf8(Ini(ini, L"Log", TStrW().Format(L"%d", i))));
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& candidate : lines)
        if (candidate == line)
            return true;
    return false;
}

} // namespace

// The help pool "p:/help/" is a drive letter of the test's own; the program's folder has a blank
// and an '&' in its name, which the compiler's batch line has to quote.
TEST(HelpBuild, PagesFromThePoolCompiledBesideTheProgram)
{
    CTestDrive drive(DRIVE_FIXED, L'P');
    ASSERT_TRUE(drive.IsMapped()) << drive.Why();
    const TStrW pool = drive.Root();
    CRunnerSetup setup = ExportSetup();
    setup.channelId = "default";
    setup.subfolder = L"a b&c/";
    CRunnerFolder folder(setup);
    ASSERT_TRUE(folder.Written());
    const std::wstring id(folder.Id().GetBuffer());
    for (const wchar_t* page : kPoolPages)
        ASSERT_TRUE(PutPoolFile(pool, std::wstring(L"SDK/int/") + page, "shared"));
    // the product's own page wins over the shared one of the language
    ASSERT_TRUE(PutPoolFile(pool, L"SDK/DE/IDH_INDEX.htm", "shared in German"));
    ASSERT_TRUE(PutPoolFile(pool, id + L"/int/IDH_INDEX.htm",
                            "<PRODUCTNAME/>|<PRODUCTID/>|<CHANNELID/>|<PRODUCTLANGUAGE/>|<bIsADMEnabled/>"));
    ASSERT_TRUE(PutPoolFile(pool, L"FeatureSafe/int/IDH_SAFE.htm", "<FEATURENAME/>|<PRODUCTID/>"));
    CTestFolder out;
    const TStrW ini = TStrW(out.Path()).Replace(L'/', L'\\') + L"h.ini";
    const std::wstring build = L"-buildhelp \"" + std::wstring(ini.GetBuffer()) + L"\" -language ";
    const TStrW chm = folder.SystemPath(id + L"DE_default.chm");
    const TStrW working = folder.SystemPath(L"help\\");
    {
        CCompilerPath compiler(TestPaths::Build(L"standins/hhc/hhc.exe").c_str());
        DWORD exitCode = 0;
        ASSERT_EQ(RunExport(folder, build + L"DE", &exitCode), "0") << ::testing::PrintToString(LogLines(ini));
        EXPECT_EQ(exitCode, 1u);
        EXPECT_TRUE(Exists(chm));
        EXPECT_EQ(Utf8(Ini(ini, L"HelpFiles", L"result")), "0");
        EXPECT_EQ(Utf8(Ini(ini, L"HelpFiles", L"Count")), "1");
        EXPECT_EQ(Utf8(Ini(ini, L"HelpFiles", L"0")), Utf8(TStrW(chm).Replace(L'\\', L'/').GetBuffer()));
        const std::vector<std::string> log = LogLines(ini);
        EXPECT_TRUE(Contains(log, "BuildHelp Language = DE"));
        EXPECT_TRUE(Contains(log, "Done with DE"));
        EXPECT_EQ(ReadBytes(working + L"IDH_INDEX.htm"), "Runner 8.0.8|" + Utf8(id) + "|default|DE|1");
        EXPECT_EQ(ReadBytes(working + L"IDH_SAFE.htm").find('<'), std::string::npos);
        EXPECT_EQ(ReadBytes(working + L"IDH_COPYRIGHT.htm"), "shared");
        // the compiler saw every page of the project
        const std::string compiled = ReadBytes(chm);
        EXPECT_EQ(compiled.compare(0, 6, "ITSF\r\n"), 0);
        for (const char* page : {"IDH_SAFE.htm", "IDH_HIGHLYSECUREKEYDEVICES.htm", "textbox_title_right.gif"})
            EXPECT_NE(compiled.find(std::string(page) + "\r\n"), std::string::npos) << page;
    }
    {
        // a compiler that writes nothing fails the build: it used to count as done
        CCompilerPath compiler((std::wstring(out.Path().GetBuffer()) + L"none/hhc.exe").c_str());
        DWORD exitCode = 1;
        EXPECT_EQ(RunExport(folder, build + L"DE", &exitCode), "150");
        EXPECT_EQ(exitCode, 0u);
        EXPECT_FALSE(Exists(chm));
        EXPECT_EQ(Utf8(Ini(ini, L"HelpFiles", L"result")), "150");
    }
    CCompilerPath compiler(TestPaths::Build(L"standins/hhc/hhc.exe").c_str());
    // a language the project file cannot name fails after the pages were copied and filled
    EXPECT_EQ(RunExport(folder, build + L"IT"), "50");
    EXPECT_EQ(Utf8(Ini(ini, L"HelpFiles", L"result")), "50");
    EXPECT_EQ(ReadBytes(working + L"IDH_INDEX.htm"), "Runner 8.0.8|" + Utf8(id) + "|default|IT|1");
    EXPECT_TRUE(Contains(LogLines(ini), "ERROR: Language not supported by Help Builder"));
    // a page found nowhere
    ASSERT_TRUE(DeleteFileW(TStrW(pool + L"help/SDK/int/IDH_COPYRIGHT.htm").Replace(L'/', L'\\')));
    EXPECT_EQ(RunExport(folder, build + L"DE"), "201");
    EXPECT_EQ(Utf8(Ini(ini, L"HelpFiles", L"result")), "201");
    EXPECT_TRUE(Contains(LogLines(ini), "ERROR: File IDH_COPYRIGHT.htm could not be found!"));
    EXPECT_FALSE(Exists(chm));
}
