// Tests of the file shredding run with the engine faked: the weighted steps it reports, the
// scheme it takes from the settings, the deleted-entries pass, the items it drops because
// another item covers them, and failing items; and, through the real engine, the options a
// policy sets.
#include "features/shredder/runs/FileShredRun.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/testing/TestFolder.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "shredding/testing/FakeShredSystem.h"
#include "features/shredder/testing/RecordingSink.h"
#include "features/shredder/testing/TestItems.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "core/testing/LanguageScope.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Shredder;

namespace {

class FileShredRun : public ::testing::Test {
protected:
    TArray<TStrW> MakeFiles(int count) { return MakeTestFiles(m_folder, count); }
    static std::string Steps(const std::string& prefix, std::initializer_list<int> values)
    {
        std::string text;
        for (int value : values)
            text += (text.empty() ? "" : " ") + prefix + "(" + std::to_string(value) + ")";
        return text;
    }

    CLanguageScope m_language{L"EN"};
    CTestFolder m_folder;
    CTestShredderConfig m_settings;
    CFakeShredRunSystem m_engine;
    CRecordingSink m_sink;
};

} // namespace

TEST_F(FileShredRun, StepsAreWeightedSoThatTheBarEndsAtItsRange)
{
    const std::string status = "103:" + std::string("Shredding the selected files and folders...");
    const struct {
        int items;
        std::string weights;
        std::string positions;
        int range;
    } rows[] = {
        {3, Steps("101", {33, 33, 34}), Steps("102", {33, 66, 100}), 100},
        {7, Steps("101", {14, 14, 14, 14, 14, 14, 16}), Steps("102", {14, 28, 42, 56, 70, 84, 100}), 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.items);
        m_sink.Clear();
        EXPECT_EQ(ShredFileItems(MakeFiles(row.items), m_settings.config, &m_sink), RESULT_SUCCESS);
        ASSERT_GE(m_sink.reports.size(), 3u);
        EXPECT_EQ(m_sink.reports[0], "100(" + std::to_string(row.range) + ")");
        EXPECT_EQ(m_sink.reports[1], status);
        EXPECT_EQ(m_sink.Joined({101}), row.weights);
        EXPECT_EQ(m_sink.Joined({102}), row.positions);
        EXPECT_EQ(m_sink.reports.back(), "105(0)");
    }
}

// Above 100 steps each step weighs 1 in a range of the step count, and the position counts them.
TEST_F(FileShredRun, ManyItemsCountTheirSteps)
{
    EXPECT_EQ(ShredFileItems(MakeFiles(150), m_settings.config, &m_sink), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.reports[0], "100(150)");
    const std::vector<std::string> weights = m_sink.Only({101});
    const std::vector<std::string> positions = m_sink.Only({102});
    ASSERT_EQ(weights.size(), 150u);
    ASSERT_EQ(positions.size(), 150u);
    for (size_t i = 0; i < 150; ++i) {
        EXPECT_EQ(weights[i], "101(1)");
        EXPECT_EQ(positions[i], "102(" + std::to_string(i + 1) + ")");
    }
    EXPECT_EQ(m_engine.calls.size(), 150u);
}

// The scheme in force is the first location's that holds "Mode": a policy counts at once, not
// only after the settings page copied it to the user's own settings.
TEST_F(FileShredRun, SchemeIsTheEffectiveMode)
{
    const struct {
        const char* name;
        int machinePolicy; // -1: none
        int userSetting;
        int scheme;
    } rows[] = {
        {"nothing stored", -1, -1, 0},
        {"the user's own", -1, 1, 1},
        {"a machine policy over the user's own", 2, 1, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestShredderConfig settings;
        if (row.machinePolicy >= 0)
            settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"Mode", DWORD(row.machinePolicy));
        if (row.userSetting >= 0)
            settings.Set(CTestShredderConfig::USER_SETTINGS, L"Mode", DWORD(row.userSetting));
        m_engine.calls.clear();
        EXPECT_EQ(ShredFileItems(MakeFiles(1), settings.config, nullptr), RESULT_SUCCESS);
        ASSERT_EQ(m_engine.calls.size(), 1u);
        EXPECT_EQ(m_engine.calls[0].kind, "path");
        EXPECT_EQ(int(m_engine.calls[0].scheme), row.scheme);
    }
}

// "FEAfterShred" adds a step that wipes the deleted entries of each drive once, with scheme 0,
// free-space fill off; only for an administrator.
TEST_F(FileShredRun, DeletedEntriesPassNeedsTheSettingAndAnAdministrator)
{
    m_settings.Set(CTestShredderConfig::USER_SETTINGS, L"FEAfterShred", 1);
    m_settings.Set(CTestShredderConfig::USER_SETTINGS, L"Mode", 1);
    const TArray<TStrW> items = MakeFiles(3);
    const TStrW drive = GetPathDrive(items[0]);

    EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101}).substr(0, 31), "101(25) 101(25) 101(25) 101(25)");
    ASSERT_EQ(m_engine.calls.size(), 4u);
    EXPECT_EQ(m_engine.calls[3].kind, "device");
    EXPECT_EQ(m_engine.calls[3].path, std::wstring(drive));
    EXPECT_EQ(int(m_engine.calls[3].scheme), 0);
    EXPECT_EQ(m_engine.calls[3].options, 0xFFFFFEFFu);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(int(m_engine.calls[size_t(i)].scheme), 1);

    m_engine.admin = false;
    m_engine.calls.clear();
    m_sink.Clear();
    EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101}), Steps("101", {33, 33, 34}));
    EXPECT_EQ(m_engine.calls.size(), 3u);
}

// Shredding a folder removes what is inside it; an item below a listed folder, or a second
// spelling of a listed path, would be missing by its turn and fail a run that in fact succeeded.
TEST_F(FileShredRun, ItemsThatAnotherItemCoversAreDropped)
{
    ASSERT_TRUE(m_folder.MakeFolder(L"Keep"));
    ASSERT_TRUE(m_folder.WriteFile(L"Keep/inner.txt", "x", 1));
    ASSERT_TRUE(m_folder.WriteFile(L"lone.txt", "x", 1));
    const TStrW base = m_folder.Path();
    TArray<TStrW> items;
    items.Add(base + L"Keep/inner.txt");  // before its folder
    items.Add(base + L"keep/");
    items.Add(base + L"Keep/");           // the same folder, spelled otherwise
    items.Add(base + L"lone.txt");
    items.Add(base + L"LONE.TXT");
    TStrW backslashed = base + L"lone.txt";
    backslashed.Replace(L'/', L'\\');
    items.Add(backslashed);

    EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), RESULT_SUCCESS);
    ASSERT_EQ(m_engine.calls.size(), 2u);
    EXPECT_EQ(m_engine.calls[0].kind, "folder");
    EXPECT_EQ(m_engine.calls[0].path, std::wstring(base + L"keep/"));
    EXPECT_EQ(m_engine.calls[0].keepRoot, 0);
    EXPECT_EQ(m_engine.calls[1].kind, "path");
    EXPECT_EQ(m_engine.calls[1].path, std::wstring(base + L"lone.txt"));
    EXPECT_EQ(m_sink.Joined({101}), Steps("101", {50, 50}));
}

// An item that fails (gone meanwhile, held open, on a read-only medium, a whole drive) does not
// leave the items after it in clear: the run goes on and answers the first failure. A failing
// step ends without a position; the next positions count its weight.
TEST_F(FileShredRun, FailingItemsDoNotStopTheRun)
{
    TArray<TStrW> items = MakeFiles(3);
    items.InsertAt(1, m_folder.Path() + L"gone.txt");
    m_engine.results[std::wstring(items[2])] = RESULT_DEVICE_READONLY;
    EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), RESULT_PARAMETER_INVALID);
    ASSERT_EQ(m_engine.calls.size(), 3u);
    EXPECT_EQ(m_engine.calls[2].path, std::wstring(items[3]));
    EXPECT_EQ(m_sink.Joined({101, 102, 104, 105}),
              "101(25) 104(0) 102(25) 101(25) 104(0) 101(25) 104(0) 101(25) 104(0) 102(100) 105(0)");
}

// A drive root or a share, as Explorer's selection can put it in the list, is refused in the
// run itself: the engine never sees it, and the other items are shredded.
TEST_F(FileShredRun, WholeDrivesAreRefused)
{
    const TArray<TStrW> files = MakeFiles(1);
    const TStrW drive = GetPathDrive(files[0]);
    for (const TStrW& root : {drive + L"/", drive, TStrW(drive + L"\\"), TStrW(L"//server/share/"),
                              m_folder.Path() + L"../../../../../../../../"}) {
        SCOPED_TRACE(std::string(root.GetBuffer(), root.GetBuffer() + root.GetLength()).c_str());
        TArray<TStrW> items;
        items.Add(root);
        items.Add(files[0]);
        m_engine.calls.clear();
        EXPECT_EQ(ShredFileItems(items, m_settings.config, nullptr), RESULT_PARAMETER_INVALID);
        ASSERT_EQ(m_engine.calls.size(), 1u);
        EXPECT_EQ(m_engine.calls[0].path, std::wstring(files[0]));
    }
}

// The engine's failure is the run's result; a cancel stops the run at once and is its result
// also after an earlier failure, so that the page knows the wizard is ending.
TEST_F(FileShredRun, CancelStopsTheRunAndFailuresAreTheResult)
{
    const TArray<TStrW> items = MakeFiles(3);
    const struct {
        const char* name;
        int first, second;
        int result;
        size_t calls;
    } rows[] = {
        {"a failure", RESULT_DEVICE_READONLY, RESULT_SUCCESS, RESULT_DEVICE_READONLY, 3},
        {"a cancel", RESULT_SUCCESS, RESULT_USER_CANCELED, RESULT_USER_CANCELED, 2},
        {"a cancel after a failure", RESULT_DEVICE_READONLY, RESULT_USER_CANCELED, RESULT_USER_CANCELED, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_engine.calls.clear();
        m_engine.results[std::wstring(items[0])] = row.first;
        m_engine.results[std::wstring(items[1])] = row.second;
        EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), row.result);
        EXPECT_EQ(m_engine.calls.size(), row.calls);
    }
}

TEST_F(FileShredRun, EmptyListSendsOnlyTheFrame)
{
    EXPECT_EQ(ShredFileItems(TArray<TStrW>(), m_settings.config, &m_sink), RESULT_SUCCESS);
    ASSERT_EQ(m_sink.reports.size(), 3u);
    EXPECT_EQ(m_sink.reports[0], "100(100)");
    EXPECT_EQ(m_sink.reports[2], "105(0)");
}

// "KWZ_OPTIONS" counts only in the policies: set there it is the engine's option word for the
// run (here without the named streams); in the user's own settings or the environment it cannot
// switch off what a run overwrites. The run goes through the real engine.
TEST(FileShredRunOptions, OnlyAPolicySetsTheEngineOptions)
{
    struct Row {
        const char* name;
        int where;               // -1: nowhere
        const wchar_t* environment;
        bool streamsOverwritten;
    } rows[] = {
        {"nothing set", -1, nullptr, true},
        {"in the environment", -1, L"4", true},
        {"in the user's own settings", CTestShredderConfig::USER_SETTINGS, nullptr, true},
        {"in the machine policies", CTestShredderConfig::MACHINE_POLICIES, nullptr, false},
        {"in the user policies", CTestShredderConfig::USER_POLICIES, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestShredderConfig settings;
        if (row.where >= 0)
            settings.Set(CTestShredderConfig::Location(row.where), L"KWZ_OPTIONS", 4);
        SetEnvironmentVariableW(L"KWZ_OPTIONS", row.environment);
        CTestFolder folder;
        ASSERT_TRUE(folder.WriteFile(L"doc.txt", std::string(700, 'm').data(), 700));
        ASSERT_TRUE(folder.WriteFile(L"note.side", "nnnnnnnnnn", 10));
        CFakeShredSystem fake;
        fake.SetStreams({{L"::$DATA", 700}, {L":note:$DATA", 10}});
        fake.redirects = {{L":note:$DATA", std::wstring(MakeBackslashPath(folder / L"note.side"))}};
        TArray<TStrW> items;
        items.Add(folder / L"doc.txt");
        EXPECT_EQ(ShredFileItems(items, settings.config, nullptr), RESULT_SUCCESS);
        SetEnvironmentVariableW(L"KWZ_OPTIONS", nullptr);
        const std::wstring main(MakeBackslashPath(folder / L"doc.txt"));
        const bool streamOpened =
            std::find(fake.writeOpens.begin(), fake.writeOpens.end(), main + L":note:$DATA") != fake.writeOpens.end();
        EXPECT_EQ(streamOpened, row.streamsOverwritten);
        EXPECT_FALSE(IsFile(folder / L"doc.txt"));
    }
}
