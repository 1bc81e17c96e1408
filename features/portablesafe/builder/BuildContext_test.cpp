// The build context's limits and checks: the size rules of the size page, the usable share of a
// drive, the build stage, the default working folder and the target check with its messages.
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestRegistryKey.h"
#include "features/portablesafe/builder/BuildContext.h"
#include "features/portablesafe/builder/BuilderPages.h"
#include "features/portablesafe/builder/IsoImageTesting.h"
#include "features/portablesafe/builder/SizeText.h"
#include "crypto/base/Progress.h"
#include "features/safe/engine/LiveEncryptionEngine.h"
#include "product/ui/UI.h"
#include "product/framework/XMLProduct.h"
#include <gtest/gtest.h>
#include <clocale>
#include <map>
#include <string>
#include <vector>

namespace Velmorak {
namespace PortableSafe {
namespace {

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// A product whose numeric properties a test sets.
class CSizeTestProduct : public CXMLProduct {
public:
    explicit CSizeTestProduct(const TStrW& configPath) : m_config(configPath) {}
    CConfig* GetConfig() override { return &m_config; }
    int GetNumberProperty(const wchar_t* name, int defaultValue) override
    {
        auto found = m_numbers.find(name);
        return found != m_numbers.end() ? found->second : defaultValue;
    }
    CConfig m_config;
    std::map<std::wstring, int> m_numbers;
};

// The engine with a largest container a test chooses.
class CLimitedEngine : public LiveEncryptionEngine::CLiveEncryptionEngine {
public:
    uint32_t GetLargestVolumeSize() override { return m_largest; }
    uint32_t m_largest = 64000;
};

class PortableSafeContext : public ::testing::Test {
protected:
    void SetUp() override { m_context.m_programFolder = m_program.Path(); }

    // One starter file of the size; the others are missing and count 0.
    void StarterBytes(DWORD bytes)
    {
        std::vector<char> data(bytes, 'x');
        ASSERT_TRUE(m_program.WriteFile(L"kryvol.dll", data.data(), bytes));
    }

    CTestRegistryKey m_key;
    CTestFolder m_program;
    CSizeTestProduct m_product{m_key.Path()};
    CLimitedEngine m_engine;
    CPortableSafeBuildContext m_context{&m_product, &m_engine};
};

TEST_F(PortableSafeContext, StartsWithTheStarterFilesAndAFreshDesktopFolder)
{
    EXPECT_EQ(m_context.m_size, 650u);
    EXPECT_EQ(m_context.m_mediumKind, 0);
    EXPECT_EQ(GetBuildStage(), 0);
    ASSERT_EQ(m_context.m_files.GetCount(), 8);
    EXPECT_EQ(W(m_context.m_files.GetKeyAt(0)), L"kryvol.dll");
    EXPECT_EQ(W(m_context.m_files.GetKeyAt(3)), L"wux/starter.exe");
    EXPECT_EQ(W(m_context.m_files.GetValueAt(3)), L"starter.exe");
    EXPECT_EQ(W(m_context.m_files.GetValueAt(7)), L"starter.res");
    EXPECT_EQ(W(m_context.GetContainerPath()), W(m_context.m_workingFolder) + L"wux.kbn");
    EXPECT_EQ(W(GetFileObjectNameComponent(m_context.m_workingFolder)).rfind(W(LoadStringTableText(L"IDS_WUX_DEFAULTFOLDER")), 0),
              0u);
}

// Three whole MiB of starter files and the reserve make 14; a byte less is two whole MiB.
TEST_F(PortableSafeContext, MinimumIsTheWholeMiBOfTheStarterFilesAndTheReserve)
{
    StarterBytes(3145728);
    EXPECT_EQ(m_context.GetMinimumSize(), 14u);
    CTestFolder smaller;
    std::vector<char> data(3145727, 'x');
    ASSERT_TRUE(smaller.WriteFile(L"kryvol.dll", data.data(), DWORD(data.size())));
    m_context.m_programFolder = smaller.Path();
    EXPECT_EQ(m_context.GetMinimumSize(), 13u);
}

TEST_F(PortableSafeContext, SizeRules)
{
    struct Row {
        const char* name;
        int configured;   // -1: the property is absent
        uint32_t engine;
        uint32_t size;
        uint32_t maximum;
        int code;
    } rows[] = {
        {"absent", -1, 64000, 650, 8106, 0},
        {"zero", 0, 64000, 650, 8106, 0},
        {"above the DVD", 9000, 64000, 650, 8106, 0},
        {"below the minimum", -1, 64000, 10, 8106, SIZE_BELOW_MINIMUM},
        {"above the configured maximum", 4000, 64000, 4001, 4000, SIZE_ABOVE_CONFIGURED_MAXIMUM},
        {"above the engine", -1, 1500, 1501, 8106, SIZE_ABOVE_ENGINE_MAXIMUM},
        {"FAT32", -1, 64000, 4001, 8106, SIZE_WARNING_FAT32},
        {"Windows 9x", -1, 64000, 2001, 8106, SIZE_WARNING_9X},
        {"2000", -1, 64000, 2000, 8106, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPortableSafeBuildContext context(&m_product, &m_engine);
        context.m_programFolder = m_program.Path();
        m_product.m_numbers.clear();
        if (row.configured >= 0)
            m_product.m_numbers[PROPERTY_MAX_DRIVE_SIZE_MB] = row.configured;
        m_engine.m_largest = row.engine;
        EXPECT_EQ(context.GetConfiguredMaximum(), row.maximum);
        EXPECT_EQ(context.CheckSize(row.size, 0), row.code);
    }
}

TEST_F(PortableSafeContext, SizeMessagesFillTheirOneNumber)
{
    m_engine.m_largest = 1500;
    m_product.m_numbers[PROPERTY_MAX_DRIVE_SIZE_MB] = 4000;
    EXPECT_EQ(W(m_context.GetSizeMessage(SIZE_BELOW_MINIMUM, 0)), L"The portable safe must be at least 11 MB large.");
    EXPECT_EQ(W(m_context.GetSizeMessage(SIZE_ABOVE_CONFIGURED_MAXIMUM, 0)),
              L"The portable safe can be at most 4000 MB large.");
    EXPECT_EQ(W(m_context.GetSizeMessage(SIZE_ABOVE_ENGINE_MAXIMUM, 0)),
              L"The safe engine creates safes of at most 1500 MB.");
    EXPECT_EQ(W(m_context.GetSizeMessage(SIZE_WARNING_FAT32, 0)), W(LoadStringTableText(L"IDS_WUX_WARNING_SIZE_FAT32")));
    EXPECT_EQ(W(m_context.GetSizeMessage(7, 0)), L"?");
}

TEST(PortableSafeSizes, UsableShareOfTheFreeSpace)
{
    struct Row {
        uint32_t free;
        int smallDrive;
        uint32_t usable;
    } rows[] = {
        {16, 0, 15}, {15, 0, 0}, {15, 1, 14}, {0, 1, 0}, {100, 0, 95}, {1000, 0, 990}, {200000, 0, 199990},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.free);
        EXPECT_EQ(UsableFromFreeMB(row.free, row.smallDrive), row.usable);
    }
}

// Near a CD or a DVD within a 96th of the span the slider lands on the medium; not on the
// removable road.
TEST(PortableSafeSizes, SliderSnapsToTheMedia)
{
    const uint32_t minimum = 14, maximum = 8106;   // step 84
    auto at = [&](uint32_t size, int removable) {
        return CTaskPortableSafeBuilderSize::SizeAt((double(size) - minimum) / (maximum - minimum) * 100.0, minimum,
                                                    maximum, removable);
    };
    EXPECT_EQ(at(700, 0), 650u);
    EXPECT_EQ(at(567, 0), 650u);
    EXPECT_EQ(at(740, 0), 740u);
    EXPECT_EQ(at(4400, 0), 4482u);
    EXPECT_EQ(at(4560, 0), 4482u);
    EXPECT_EQ(at(4300, 0), 4300u);
    EXPECT_EQ(at(700, 1), 700u);
    EXPECT_EQ(at(8106, 0), 8106u);
}

TEST(PortableSafeSizes, SizeTextsCountTheBytesOfTheMedium)
{
    EXPECT_EQ(W(GroupDigits(681574400, L',')), L"681,574,400");
    EXPECT_EQ(W(GroupDigits(999, L',')), L"999");
    const TStrW format(L"%s bytes");
    EXPECT_EQ(W(MakeSizeText(4482, format)), W(FormatSizeMB(4482)) + L" (4,700,000,000 bytes)");
    EXPECT_EQ(W(MakeSizeText(650, format)), W(FormatSizeMB(650)) + L" (681,574,400 bytes)");
    EXPECT_EQ(W(MakeSizeText(8106, format)), W(FormatSizeMB(8106)) + L" (8,500,000,000 bytes)");
    // a format that is not exactly one text is the system's business, not ours to fill
    for (const wchar_t* other : {L"", L"%d bytes", L"%s of %s", L"%n", L"bytes"})
        EXPECT_EQ(W(MakeSizeText(650, TStrW(other))), W(FormatSizeMB(650))) << other;
}

TEST(PortableSafeSizes, DecimalSeparatorReplaced)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* shown;
    };
    const Row rows[] = {
        {L"1.20 GB", L".", L",", L"1,20 GB"},
        {L"650 MB", L".", L",", L"650 MB"},   // a whole number has no separator to change
        {L"9,76 KB", L",", L".", L"9.76 KB"},
        {L"1.20 GB", L".", L".", L"1.20 GB"},
        {L"1.20 GB", L"", L",", L"1.20 GB"},   // no separator known: the text as the shell gave it
        {L"", L".", L",", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(W(TStrW(row.text)) + L" " + row.from + L">" + row.to);
        EXPECT_EQ(W(ReplaceDecimalSeparator(TStrW(row.text), TStrW(row.from), TStrW(row.to))), row.shown);
    }
}

// The pages show sizes in the product's language: a German page writes "1,20 GB" whatever the
// user's own locale, whose separator the shell's text carries.
TEST(PortableSafeSizes, ShortSizeTakesTheLanguagesDecimalSeparator)
{
    const struct {
        const wchar_t* language;
        wchar_t separator;
        wchar_t other;
    } rows[] = {{L"DE", L',', L'.'}, {L"EN", L'.', L','}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        CLanguageScope scope(row.language);
        // 1.5 GB ("1.50 GB") and 15 MB ("15.0 MB"): three digits, so decimals
        for (uint64_t bytes : {uint64_t(1610612736), uint64_t(15728640)}) {
            const std::wstring shown = W(FormatShortSize(bytes));
            EXPECT_NE(shown.find(row.separator), std::wstring::npos) << bytes;
            EXPECT_EQ(shown.find(row.other), std::wstring::npos) << bytes;
        }
        EXPECT_EQ(W(FormatSizeMB(1536)), W(FormatShortSize(1610612736)));
    }
}

TEST(PortableSafeSizes, GroupsWithDotsWhereTheDecimalPointIsAComma)
{
    const char* german = setlocale(LC_NUMERIC, "German_Germany.1252");
    if (!german)
        german = setlocale(LC_NUMERIC, "de-DE");
    if (!german)
        GTEST_SKIP() << "no German locale in this runtime";
    const std::wstring text = W(MakeSizeText(650, TStrW(L"%s")));
    setlocale(LC_NUMERIC, "C");
    EXPECT_NE(text.find(L"(681.574.400)"), std::wstring::npos) << text;
}

TEST_F(PortableSafeContext, StageMovesOnlyAlongItsOrder)
{
    EXPECT_EQ(m_context.SetBuildStage(1), 1);   // no password yet
    EXPECT_EQ(GetBuildStage(), 0);
    EXPECT_EQ(m_context.SetBuildStage(0), 0);
    m_context.m_password.SetPassword(L"Correct-Horse-Battery-73");
    EXPECT_EQ(m_context.SetBuildStage(3), 1);
    EXPECT_EQ(m_context.SetBuildStage(1), 0);
    EXPECT_EQ(GetBuildStage(), 1);
    EXPECT_EQ(m_context.SetBuildStage(3), 1);   // stage 1 is not 2
    EXPECT_EQ(m_context.SetBuildStage(0), 1);
    m_context.m_workingFolder = m_program.Path();
    EXPECT_EQ(m_context.SetBuildStage(2), 1);   // no container yet
    ASSERT_TRUE(m_program.WriteFile(L"wux.kbn", "kbn", 3));
    EXPECT_EQ(m_context.SetBuildStage(2), 0);
    EXPECT_EQ(m_context.SetBuildStage(3), 0);
    EXPECT_EQ(m_context.SetBuildStage(4), 0);
    EXPECT_EQ(m_context.SetBuildStage(9), 0);
    EXPECT_EQ(GetBuildStage(), 9);
    CPortableSafeBuildContext next(&m_product, &m_engine);
    EXPECT_EQ(GetBuildStage(), 0);   // a new run starts afresh
}

TEST_F(PortableSafeContext, DefaultFolderIsNumberedPastFoldersAndFiles)
{
    CTestFolder desktop;
    const std::wstring name = W(LoadStringTableText(L"IDS_WUX_DEFAULTFOLDER"));
    EXPECT_EQ(W(m_context.MakeDefaultFolder(desktop.Path())), W(desktop.Path()) + name + L"/");
    ASSERT_TRUE(desktop.MakeFolder(name.c_str()));
    EXPECT_EQ(W(m_context.MakeDefaultFolder(desktop.Path())), W(desktop.Path()) + name + L" (1)/");
    ASSERT_TRUE(desktop.WriteFile((name + L" (1)").c_str(), "x", 1));
    EXPECT_EQ(W(m_context.MakeDefaultFolder(desktop.Path())), W(desktop.Path()) + name + L" (2)/");
}

TEST_F(PortableSafeContext, TargetChecks)
{
    CTestFolder scratch;
    m_context.m_size = 11;
    struct Row {
        const char* name;
        std::wstring target;
        int code;
    } rows[] = {
        {"UNC", L"//server/share/Portable Safe/", TARGET_INVALID},
        {"UNC in Windows form", L"\\\\server\\share\\Portable Safe\\", TARGET_INVALID},
        {"relative", L"Portable Safe/", TARGET_INVALID},
        {"no final separator", W(scratch.Path()) + L"new", TARGET_INVALID},
        {"existing folder", W(scratch.Path()), TARGET_EXISTS},
        {"new folder", W(scratch.Path()) + L"new/", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_context.CheckTarget(row.target.c_str(), 0), row.code);
    }
    EXPECT_EQ(W(m_context.GetTargetErrorText(TARGET_INVALID, L"", 0)), W(LoadStringTableText(L"IDS_WUX_ERR_INVALIDPATH")));
    EXPECT_EQ(W(m_context.GetTargetErrorText(TARGET_EXISTS, L"", 0)),
              W(LoadStringTableText(L"IDS_WUX_ERR_DIRECTORYEXISTS")));
    EXPECT_EQ(W(m_context.GetTargetErrorText(5, L"", 0)), L"?");
}

// A network drive is refused whatever room it has.
TEST_F(PortableSafeContext, NetworkDrivesAreRefused)
{
    CTestDrive network(DRIVE_REMOTE);
    if (!network.IsMapped())
        GTEST_SKIP() << network.Why();
    m_context.m_size = 11;
    EXPECT_EQ(m_context.CheckTarget(network.Root() + L"Portable Safe/", 0), TARGET_ON_NETWORK);
    EXPECT_EQ(W(m_context.GetTargetErrorText(TARGET_ON_NETWORK, L"", 0)),
              W(LoadStringTableText(L"IDS_WUX_ERR_KBN_NO_NETWORK_DRIVES")));
}

// The ISO road needs the safe twice: once in the folder, once in the image.
TEST_F(PortableSafeContext, IsoRoadNeedsTwiceTheSize)
{
    CTestFolder scratch;
    const TStrW target = scratch.Path() + L"new/";
    const uint32_t usable = m_context.GetUsableFreeSpaceMB(target, 0);
    if (usable < 40)
        GTEST_SKIP() << "the scratch drive is nearly full";
    // well inside the room once, well outside it twice, whatever other tests write meanwhile
    m_context.m_size = usable / 4 * 3;
    m_context.m_mediumKind = 0;
    EXPECT_EQ(m_context.CheckTarget(target, 0), 0);
    m_context.m_mediumKind = 1;
    ASSERT_EQ(m_context.CheckTarget(target, 0), TARGET_NO_ROOM);
    const std::wstring text = W(m_context.GetTargetErrorText(TARGET_NO_ROOM, target, 0));
    const std::wstring drive = W(GetPathDrive(target));
    EXPECT_EQ(text.rfind(L"Drive " + drive + L" has ", 0), 0u) << text;
    EXPECT_NE(text.find(L"the portable safe needs " + std::to_wstring(m_context.m_size * 2) + L" MB."),
              std::wstring::npos)
        << text;
}

// ---- the starter files, the container and the clean-up

// A sink that writes down the step names and ranges it hears, and cancels at a chosen position
// report.
class CRecordingSink : public ICBFX {
public:
    int Notify(int code, CBFXARG argument) override
    {
        // the step's own range and the first range after it (the copies report ranges of their own)
        if (code == CBFX_PHASE_NAME) {
            m_seen.push_back(L"106 " + std::wstring(argument.text));
            m_rangeNext = true;
        }
        if (code == CBFX_BEGIN_RANGE && m_firstRange < 0)
            m_firstRange = argument.value;
        if (code == CBFX_BEGIN_RANGE && m_rangeNext) {
            m_seen.push_back(L"100 " + std::to_wstring(int(argument.value)));
            m_rangeNext = false;
        }
        if (code == CBFX_POSITION && m_cancelAtPosition && --m_cancelAtPosition == 0)
            return RESULT_USER_CANCELED;
        return RESULT_SUCCESS;
    }
    std::vector<std::wstring> m_seen;
    int m_cancelAtPosition = 0;
    bool m_rangeNext = false;
    double m_firstRange = -1;
};

// Questions answered from a list (No when it is used up), messages written down.
class CFilesUI : public CUI {
public:
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_log.push_back(L"ask:" + std::wstring(text));
        const int answer = m_answers.empty() ? 0 : m_answers.front();
        if (!m_answers.empty())
            m_answers.erase(m_answers.begin());
        return answer;
    }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_log.push_back(L"error:" + std::wstring(message) + L"|" + std::to_wstring(code));
    }
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        m_log.push_back(L"info:" + std::wstring(text));
        return RESULT_SUCCESS;
    }
    std::vector<int> m_answers;
    std::vector<std::wstring> m_log;
};

// The engine's files as the stand-in names them; the format writes a small container and
// answers as told.
class CFormatEngine : public CLimitedEngine {
public:
    int Format(TStrW path, const CPassword&, uint32_t sizeMiB, ICBFX*) override
    {
        m_sizes.push_back(sizeMiB);
        HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
        return m_result;
    }
    std::vector<uint32_t> m_sizes;
    int m_result = RESULT_SUCCESS;
};

const wchar_t* const kSources[] = {L"kryvol.dll",      L"kryvolapi.dll",       L"gdiplus.dll",
                                   L"wux/starter.exe", L"wux/autorun.inf",     L"wux/kryvolsetup.exe",
                                   L"ui.res",  L"FeaturePortableSafeMounter.res"};
const wchar_t* const kTargets[] = {L"kryvol.dll",      L"kryvolapi.dll", L"gdiplus.dll", L"starter.exe",
                                   L"autorun.inf",     L"kryvolsetup.exe", L"ui.res",    L"starter.res"};

class PortableSafeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.MakeFolder(L"wux"));
        for (const wchar_t* source : kSources)
            ASSERT_TRUE(m_program.WriteFile(source, source, DWORD(wcslen(source) * 2)));
        m_context.m_programFolder = m_program.Path();
        m_context.m_workingFolder = m_scratch.Path() + L"Portable Safe/";
        m_context.m_password.SetPassword(L"Correct-Horse-Battery-73");
        ASSERT_EQ(m_context.SetBuildStage(1), 0);
    }
    std::wstring Target(const wchar_t* name) const { return W(m_context.m_workingFolder) + name; }
    bool Exists(const wchar_t* name) const
    {
        return GetFileAttributesW(MakeBackslashPath(Target(name).c_str())) != INVALID_FILE_ATTRIBUTES;
    }
    std::vector<std::wstring> Created() const
    {
        std::vector<std::wstring> created;
        for (const TStrW& file : m_context.m_createdFiles)
            created.push_back(W(file));
        return created;
    }

    CTestRegistryKey m_key;
    CTestFolder m_program, m_scratch;
    CSizeTestProduct m_product{m_key.Path()};
    CFormatEngine m_engine;
    CFilesUI m_ui;
    CRecordingSink m_sink;
    CPortableSafeBuildContext m_context{&m_product, &m_engine};
};

// All eight files arrive under their target names, in order, in one range of eight; then the
// container gets what the size leaves (650 with 3 MiB of starter files: 646) and the stage 2.
TEST_F(PortableSafeFiles, CopiesTheStarterFilesThenFormats)
{
    std::vector<char> big(3u << 20, 'x');
    ASSERT_TRUE(m_program.WriteFile(L"kryvol.dll", big.data(), DWORD(big.size())));
    EXPECT_EQ(m_context.CreateContainer(&m_ui, &m_sink), RESULT_SUCCESS);
    std::vector<std::wstring> expected;
    for (const wchar_t* target : kTargets)
        expected.push_back(Target(target));
    expected.push_back(Target(L"wux.kbn"));
    EXPECT_EQ(Created(), expected);
    EXPECT_EQ(m_sink.m_seen, (std::vector<std::wstring>{L"106 COPY", L"100 8", L"106 FORMAT", L"100 100"}));
    EXPECT_EQ(m_engine.m_sizes, std::vector<uint32_t>{646});
    EXPECT_EQ(GetBuildStage(), 2);
    EXPECT_TRUE(m_ui.m_log.empty());
}

// A failing third copy names its key and stops; the clean-up deletes exactly the two files the
// run made and the folder, and says the build was cancelled. A failed format is cleaned up too.
TEST_F(PortableSafeFiles, FailuresAreCleanedUp)
{
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath((m_program.Path() + L"gdiplus.dll").GetBuffer())));
    EXPECT_EQ(m_context.CreateContainer(&m_ui, &m_sink), RESULT_FILE_NOTFOUND);
    const CTagMap tags(L"FILE", L"gdiplus.dll");
    const std::wstring error = L"error:" + W(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_FILECOPY"))) + L"|201";
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{error});
    EXPECT_EQ(Created(), (std::vector<std::wstring>{Target(L"kryvol.dll"), Target(L"kryvolapi.dll")}));
    EXPECT_TRUE(m_engine.m_sizes.empty());
    m_context.Cleanup(&m_ui);
    EXPECT_FALSE(IsDirectory(m_context.m_workingFolder));
    EXPECT_EQ(m_ui.m_log.back(), L"info:" + W(LoadStringTableText(L"IDS_WUX_MSG_BUILD_CANCELED")));

    ASSERT_TRUE(m_program.WriteFile(L"gdiplus.dll", "MZ", 2));
    m_ui.m_log.clear();
    m_engine.m_result = RESULT_DEVICE_FREESPACE;
    EXPECT_EQ(m_context.CreateContainer(&m_ui, &m_sink), RESULT_DEVICE_FREESPACE);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"error:" + W(LoadStringTableText(L"IDS_WUX_ERR_FORMAT")) + L"|111"});
    EXPECT_EQ(GetBuildStage(), 1);
    m_context.Cleanup(&m_ui);
    EXPECT_FALSE(IsDirectory(m_context.m_workingFolder));
}

// A file the user had in the folder is replaced only when he agrees, and is never recorded, so
// the clean-up leaves it; a cancelled copy ends the step, with no message and nothing after it.
TEST_F(PortableSafeFiles, KeepsTheUsersFilesAndStopsOnCancel)
{
    ASSERT_EQ(CreateDirectoryTree(m_context.m_workingFolder), 0);
    const std::wstring own = Target(L"starter.exe");
    HANDLE file = CreateFileW(MakeBackslashPath(own.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const CTagMap tags(L"FILE", MakeBackslashPath(own.c_str()));
    const std::wstring question = L"ask:" + W(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ASK_REPLACE_FILE")));

    m_ui.m_answers = {0};
    EXPECT_EQ(m_context.CopyStarterFiles(&m_ui, &m_sink), RESULT_USER_CANCELED);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{question});
    EXPECT_EQ(GetFileSizeByPath(own.c_str()), 0u);
    EXPECT_FALSE(Exists(L"autorun.inf"));
    EXPECT_EQ(Created().size(), 3u);
    EXPECT_EQ(m_context.DeleteCreatedFiles(m_context.m_workingFolder, 1), RESULT_SUCCESS);

    m_ui.m_log.clear();
    m_ui.m_answers = {1};
    EXPECT_EQ(m_context.CopyStarterFiles(&m_ui, &m_sink), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{question});
    EXPECT_EQ(Created().size(), 7u);
    EXPECT_EQ(m_context.DeleteCreatedFiles(m_context.m_workingFolder, 1), RESULT_SUCCESS);
    EXPECT_TRUE(Exists(L"starter.exe"));
    EXPECT_FALSE(Exists(L"kryvol.dll"));

    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(own.c_str())));
    m_ui.m_log.clear();
    m_sink.m_cancelAtPosition = 1;   // the first copy's first block
    EXPECT_EQ(m_context.CopyStarterFiles(&m_ui, &m_sink), RESULT_USER_CANCELED);
    EXPECT_TRUE(m_ui.m_log.empty());
    EXPECT_TRUE(Created().empty());
    EXPECT_FALSE(Exists(L"kryvolapi.dll"));
}

// The image maker's command line: the maker's path quoted (a blank in its folder splits nothing),
// the folder without its final separator (a backslash before the closing quote would escape
// it), and " -udf" right after the program from 2 GiB on; a folder no command line can name
// gives none.
TEST(PortableSafeImage, CommandLine)
{
    const struct {
        uint64_t content;
        const wchar_t* expected;
    } cases[] = {
        {IMAGE_UDF_THRESHOLD - 1,
         L"\"C:\\Program Files\\Tavrix\\mkisofs.exe\" -joliet-long -o \"C:\\Work\\Portable Safe\\Portable Safe.iso\" "
         L"\"C:\\Work\\Portable Safe\""},
        {IMAGE_UDF_THRESHOLD,
         L"\"C:\\Program Files\\Tavrix\\mkisofs.exe\" -udf -joliet-long -o \"C:\\Work\\Portable Safe\\Portable Safe.iso\" "
         L"\"C:\\Work\\Portable Safe\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W(MakeIsoCommandLine(L"C:/Program Files/Tavrix/", L"C:/Work/Portable Safe/Portable Safe.iso",
                                       L"C:/Work/Portable Safe/", c.content)),
                  c.expected);
    EXPECT_EQ(W(MakeIsoCommandLine(L"C:/A \" B/", L"C:/Work/x.iso", L"C:/Work/", 0)), L"");
    CTestFolder program;
    EXPECT_EQ(MakeIsoImage(program.Path(), program.Path() + L"x.iso", program.Path(), nullptr), RESULT_NOT_SUPPORTED);
}

// ---- the image of the working folder, made by the stand-in image maker

// The stand-in's switches and its record of the arguments, for one test.
class CIsoMakerSwitches {
public:
    explicit CIsoMakerSwitches(const CTestFolder& folder) : m_log(W(folder.Path() + L"mkisofs.log"))
    {
        SetEnvironmentVariableW(L"MKISOFS_STANDIN_LOG", MakeBackslashPath(m_log.c_str()));
    }
    ~CIsoMakerSwitches()
    {
        for (const wchar_t* name : {L"MKISOFS_STANDIN_LOG", L"MKISOFS_STANDIN_FAIL", L"MKISOFS_STANDIN_HANG",
                                    L"MKISOFS_STANDIN_SLOW_MS"})
            SetEnvironmentVariableW(name, nullptr);
    }
    // The arguments of the last run.
    std::vector<std::wstring> LastArguments() const
    {
        std::string bytes;
        if (!ReadTestFileBytes(m_log.c_str(), bytes))
            return {};
        std::vector<std::vector<std::wstring>> runs(1);
        size_t at = 0;
        for (size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = bytes.substr(at, end - at);
            if (line.empty()) {
                runs.emplace_back();
                continue;
            }
            const int size = MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0);
            std::wstring wide(size_t(size), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), &wide[0], size);
            runs.back().push_back(wide);
        }
        return runs.size() >= 2 ? runs[runs.size() - 2] : std::vector<std::wstring>();
    }

private:
    std::wstring m_log;
};

bool PlaceIsoMaker(const CTestFolder& program)
{
    const std::wstring standIn = TestPaths::Build(L"standins/portablesafe/mkisofs.exe");
    return CopyFileW(standIn.c_str(), MakeBackslashPath((program.Path() + L"mkisofs.exe").GetBuffer()), FALSE) != 0;
}

std::wstring WindowsForm(const TStrW& path)
{
    return W(MakeBackslashPath(RemoveTrailingSlash(path)));
}

// The stand-in's image of a folder with long names, a sub-folder and an empty file: the primary
// and the Joliet descriptor and the terminator, every file under its full name with its exact
// bytes, the image not in itself; the maker got the folder without its final separator, and the
// progress ran over the content's bytes.
TEST(PortableSafeImage, MakesAReadableImage)
{
    CTestFolder program, work;
    ASSERT_TRUE(PlaceIsoMaker(program));
    CIsoMakerSwitches switches(work);
    const TStrW folder = work.Path() + L"Portable Safe/";
    ASSERT_TRUE(work.MakeFolder(L"Portable Safe"));
    ASSERT_TRUE(work.MakeFolder(L"Portable Safe/A sub-folder with a long name"));
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 2048);
    const std::map<std::wstring, std::string> files = {
        {L"wux.kbn", big},
        {L"starter.exe", "MZ starter"},
        {L"A file whose name is far longer than eight and three.txt", "long"},
        {L"A sub-folder with a long name/Inner file.bin", std::string(2049, 'i')},
        {L"empty", ""},
    };
    for (const auto& file : files)
        ASSERT_TRUE(work.WriteFile((L"Portable Safe/" + file.first).c_str(), file.second.data(), DWORD(file.second.size())));
    const TStrW image = folder + IMAGE_NAME;
    CRecordingSink sink;
    ASSERT_EQ(MakeIsoImage(program.Path(), image, folder, &sink), RESULT_SUCCESS);

    EXPECT_EQ(switches.LastArguments(),
              (std::vector<std::wstring>{L"-joliet-long", L"-o", WindowsForm(image), WindowsForm(folder)}));
    EXPECT_EQ(sink.m_seen, (std::vector<std::wstring>{L"106 MAKEISO"}));
    EXPECT_EQ(sink.m_firstRange, double(GetFolderContentSize(folder) - GetFileSizeByPath(image)));
    IsoTesting::CImageReader reader(MakeBackslashPath(image.GetBuffer()));
    ASSERT_TRUE(reader.IsOpen());
    IsoTesting::Image listing;
    ASSERT_TRUE(reader.List(listing));
    EXPECT_EQ(listing.descriptors, (std::vector<std::string>{"primary", "joliet", "end"}));
    EXPECT_EQ(uint64_t(listing.volumeSectors) * 2048, GetFileSizeByPath(image));
    std::map<std::wstring, std::string> found;
    for (const IsoTesting::Entry& entry : listing.joliet) {
        if (entry.folder)
            continue;
        ASSERT_TRUE(reader.Contents(entry, found[entry.path])) << entry.path;
    }
    EXPECT_EQ(found, files);
    EXPECT_EQ(listing.primary.size(), listing.joliet.size());
}

// A run that fails, stops early with success, cannot start or is cancelled is no image, each with
// a code of its own; from 2 GiB of content on (a sparse file here) the maker is asked for UDF too.
TEST(PortableSafeImage, FailedRunsAreNoImage)
{
    CTestFolder program, work, big;
    ASSERT_TRUE(PlaceIsoMaker(program));
    CIsoMakerSwitches switches(program);
    HANDLE sparse = CreateFileW(MakeBackslashPath((big.Path() + L"wux.kbn").GetBuffer()), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(sparse, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = LONGLONG(IMAGE_UDF_THRESHOLD);
    EXPECT_TRUE(SetFilePointerEx(sparse, size, nullptr, FILE_BEGIN) && SetEndOfFile(sparse));
    CloseHandle(sparse);
    std::string content(1 << 20, 'c');
    ASSERT_TRUE(work.WriteFile(L"data.bin", content.data(), DWORD(content.size())));
    const struct {
        bool large;
        const wchar_t* variable;
        const wchar_t* value;
        int cancelAt;
        int expected;
    } cases[] = {
        {true, L"MKISOFS_STANDIN_FAIL", L"1", 0, RESULT_EXECUTE_FAILED},
        {false, L"MKISOFS_STANDIN_FAIL", L"0", 0, RESULT_EXECUTE_FAILED},   // ended early: a short image
        {false, L"MKISOFS_STANDIN_HANG", L"1", 3, RESULT_USER_CANCELED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << W(c.variable) << "=" << W(c.value));
        SetEnvironmentVariableW(c.variable, c.value);
        CRecordingSink sink;
        sink.m_cancelAtPosition = c.cancelAt;
        const TStrW folder = c.large ? big.Path() : work.Path();
        EXPECT_EQ(MakeIsoImage(program.Path(), folder + IMAGE_NAME, folder, &sink), c.expected);
        SetEnvironmentVariableW(c.variable, nullptr);
        const std::vector<std::wstring> arguments = switches.LastArguments();
        ASSERT_FALSE(arguments.empty());
        EXPECT_EQ(arguments.front() == L"-udf", c.large);
    }
    // an image maker that is no program
    CTestFolder broken;
    ASSERT_TRUE(broken.WriteFile(L"mkisofs.exe", "MZ", 2));
    EXPECT_EQ(MakeIsoImage(broken.Path(), work.Path() + IMAGE_NAME, work.Path(), nullptr), RESULT_ERROR);
}

// The image maker in a folder with a blank ("...\\Program Files\\") and a program planted beside
// that folder under the name of its head ("...\\Program.exe", the burning program's stand-in,
// which records every start): the maker makes the image, the planted program never starts.
TEST(PortableSafeImage, BlankInTheMakersFolderStartsNoPlantedProgram)
{
    CTestFolder base, work;
    ASSERT_TRUE(base.MakeFolder(L"Program Files"));
    const std::wstring maker = TestPaths::Build(L"standins/portablesafe/mkisofs.exe");
    ASSERT_TRUE(CopyFileW(maker.c_str(), MakeBackslashPath((base.Path() + L"Program Files/mkisofs.exe").GetBuffer()), FALSE));
    const std::wstring planted = TestPaths::Build(L"standins/portablesafe/nero.exe");
    ASSERT_TRUE(CopyFileW(planted.c_str(), MakeBackslashPath((base.Path() + L"Program.exe").GetBuffer()), FALSE));
    const std::wstring plantedLog = W(MakeBackslashPath(base.Path() + L"planted.log"));
    SetEnvironmentVariableW(L"NERO_STANDIN_LOG", plantedLog.c_str());
    CIsoMakerSwitches switches(work);
    ASSERT_TRUE(work.MakeFolder(L"Portable Safe"));
    ASSERT_TRUE(work.WriteFile(L"Portable Safe/wux.kbn", "safe", 4));
    const TStrW folder = work.Path() + L"Portable Safe/";
    const int result = MakeIsoImage(base.Path() + L"Program Files/", folder + IMAGE_NAME, folder, nullptr);
    SetEnvironmentVariableW(L"NERO_STANDIN_LOG", nullptr);
    EXPECT_EQ(GetFileAttributesW(plantedLog.c_str()), INVALID_FILE_ATTRIBUTES) << "the planted program ran";
    EXPECT_EQ(result, RESULT_SUCCESS);
    EXPECT_EQ(switches.LastArguments(),
              (std::vector<std::wstring>{L"-joliet-long", L"-o", WindowsForm(folder + IMAGE_NAME), WindowsForm(folder)}));
}

// A failed, missing or cancelled image maker takes only what it wrote: the filled safe and the
// starter files stay and are not recorded, a failure is shown with its code, and the clean-up of
// the ended run neither deletes them nor says that it did.
TEST_F(PortableSafeFiles, FailedImageKeepsTheSafe)
{
    ASSERT_EQ(m_context.CreateContainer(&m_ui, &m_sink), RESULT_SUCCESS);
    const TArray<TStrW> created = m_context.m_createdFiles;
    const CTagMap tags(L"FOLDER", MakeBackslashPath(RemoveTrailingSlash(m_context.m_workingFolder)));
    const std::wstring failed = L"error:" + W(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_MAKEISO")));
    const struct {
        bool maker;
        const wchar_t* variable;
        int cancelAt;
        int expected;
        std::vector<std::wstring> log;
    } cases[] = {
        {true, L"MKISOFS_STANDIN_FAIL", 0, RESULT_EXECUTE_FAILED, {failed + L"|150"}},
        {false, nullptr, 0, RESULT_NOT_SUPPORTED, {failed + L"|50"}},
        {true, L"MKISOFS_STANDIN_HANG", 3, RESULT_USER_CANCELED, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        CPortableSafeBuildContext& context = m_context;   // the run's stage stays 2
        context.m_createdFiles = created;
        context.m_filesLeftToUser = false;
        context.m_mediumKind = 1;
        ASSERT_EQ(c.maker ? PlaceIsoMaker(m_program) : DeleteFileW(MakeBackslashPath((m_program.Path() + L"mkisofs.exe").GetBuffer())) != 0,
                  true);
        CIsoMakerSwitches switches(m_scratch);
        if (c.variable)
            SetEnvironmentVariableW(c.variable, c.variable[15] == L'F' ? L"2" : L"1");
        m_ui.m_log.clear();
        CRecordingSink sink;
        sink.m_cancelAtPosition = c.cancelAt;
        EXPECT_EQ(context.FinalizeMedium(&m_ui, &sink), c.expected);
        EXPECT_FALSE(Exists(IMAGE_NAME));
        EXPECT_TRUE(context.m_createdFiles.IsEmpty());
        context.Cleanup(&m_ui);
        EXPECT_EQ(m_ui.m_log, c.log);
        for (const wchar_t* target : kTargets)
            EXPECT_TRUE(Exists(target)) << W(target);
        EXPECT_TRUE(Exists(L"wux.kbn"));
    }
}

} // namespace
} // namespace PortableSafe
} // namespace Velmorak
