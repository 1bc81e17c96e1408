// Tests of the file shredding run with the engine faked: the weighted steps it reports, the
// scheme it takes from the settings, the deleted-entries pass, and the items it drops because
// another item covers them.
#include "features/shredder/runs/FileShredRun.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/testing/TestFolder.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "features/shredder/testing/RecordingSink.h"
#include "features/shredder/testing/TestItems.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "product/testing/LanguageScope.h"
#include <gtest/gtest.h>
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

// A path that was never there still fails the run with 30, and the items after it are not
// touched; its step ends without a position.
TEST_F(FileShredRun, MissingItemStopsTheRun)
{
    TArray<TStrW> items = MakeFiles(3);
    items.InsertAt(1, m_folder.Path() + L"gone.txt");
    EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), RESULT_PARAMETER_INVALID);
    ASSERT_EQ(m_engine.calls.size(), 1u);
    EXPECT_EQ(m_sink.Joined({101, 102, 104, 105}), "101(25) 104(0) 102(25) 101(25) 104(0) 105(0)");
}

// An engine failure ends the run with its code.
TEST_F(FileShredRun, EngineFailureIsTheResult)
{
    const TArray<TStrW> items = MakeFiles(2);
    m_engine.results[std::wstring(items[0])] = RESULT_DEVICE_READONLY;
    EXPECT_EQ(ShredFileItems(items, m_settings.config, &m_sink), RESULT_DEVICE_READONLY);
    EXPECT_EQ(m_engine.calls.size(), 1u);
}

TEST_F(FileShredRun, EmptyListSendsOnlyTheFrame)
{
    EXPECT_EQ(ShredFileItems(TArray<TStrW>(), m_settings.config, &m_sink), RESULT_SUCCESS);
    ASSERT_EQ(m_sink.reports.size(), 3u);
    EXPECT_EQ(m_sink.reports[0], "100(100)");
    EXPECT_EQ(m_sink.reports[2], "105(0)");
}
