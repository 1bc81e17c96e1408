// Tests of the runs reporting to the progress dispatcher that the progress pages and dialogs
// hand them: one percentage that only grows and ends full, and a cancel that stops a run before
// the next item or drive.
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "crypto/base/ProgressDispatcher.h"
#include "features/shredder/runs/FileShredRun.h"
#include "features/shredder/runs/FreeSpaceRun.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "features/shredder/testing/RecordingShredderUI.h"
#include "features/shredder/testing/TestItems.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Shredder;

namespace {

class CPercentDispatcher : public CCBFXProcessDispatcher {
public:
    std::vector<int> percents;

protected:
    void SetPercent(int percent) override { percents.push_back(percent); }
};

bool Grows(const std::vector<int>& percents)
{
    for (size_t i = 1; i < percents.size(); ++i) {
        if (percents[i] < percents[i - 1])
            return false;
    }
    return true;
}

class RunProgress : public ::testing::Test {
protected:
    TArray<TStrW> MakeFiles(int count) { return MakeTestFiles(m_folder, count); }

    CLanguageScope m_language{L"EN"};
    CTestFolder m_folder;
    CTestShredderConfig m_settings;
    CFakeShredRunSystem m_engine;
    CPercentDispatcher m_dispatcher;
    RunProgress() { m_engine.reportProgress = true; }
};

} // namespace

TEST_F(RunProgress, FileRunFillsTheBar)
{
    for (int count : {3, 7, 150}) {
        SCOPED_TRACE(count);
        m_dispatcher.percents.clear();
        m_dispatcher.ResetModel();
        EXPECT_EQ(ShredFileItems(MakeFiles(count), m_settings.config, &m_dispatcher), RESULT_SUCCESS);
        ASSERT_FALSE(m_dispatcher.percents.empty());
        EXPECT_TRUE(Grows(m_dispatcher.percents));
        EXPECT_EQ(m_dispatcher.percents.back(), 100);
    }
}

// The user cancels while the first item is shredded, after the engine's last report: the run ends
// with 40 before it starts on the second item.
TEST_F(RunProgress, CancelStopsTheFileRunBeforeTheNextItem)
{
    m_engine.reportProgress = false;
    m_engine.onCall = [this](const CFakeShredRunSystem::Call&) { m_dispatcher.SetAbortState(RESULT_USER_CANCELED); };
    EXPECT_EQ(ShredFileItems(MakeFiles(3), m_settings.config, &m_dispatcher), RESULT_USER_CANCELED);
    EXPECT_EQ(m_engine.calls.size(), 1u);
}

TEST_F(RunProgress, FreeSpaceRunFillsTheBarAndStopsOnCancel)
{
    CTestDrive second(DRIVE_FIXED);
    ASSERT_TRUE(second.IsMapped()) << second.Why();
    m_engine.freeBytes[L"C:"] = 30;
    m_engine.freeBytes[std::wstring(second.Device())] = 10;
    TArray<TStrW> devices(TStrW(L"C:"), second.Device());
    CRecordingShredderUI ui;
    EXPECT_EQ(ShredFreeSpaceOf(devices, m_settings.config, ui, &m_dispatcher), RESULT_SUCCESS);
    ASSERT_FALSE(m_dispatcher.percents.empty());
    EXPECT_TRUE(Grows(m_dispatcher.percents));
    EXPECT_EQ(m_dispatcher.percents.back(), 100);

    m_engine.calls.clear();
    m_dispatcher.ResetModel();
    m_engine.reportProgress = false;
    m_engine.onCall = [this](const CFakeShredRunSystem::Call&) { m_dispatcher.SetAbortState(RESULT_USER_CANCELED); };
    EXPECT_EQ(ShredFreeSpaceOf(devices, m_settings.config, ui, &m_dispatcher), RESULT_USER_CANCELED);
    EXPECT_EQ(m_engine.calls.size(), 1u);
    EXPECT_EQ(ui.shown, std::vector<std::wstring>{Info(L"IDS_SHREDDER_ERR_USERCANCELED_FREESPACE")});

    m_engine.calls.clear();
    m_dispatcher.SetAbortState(0);
    EXPECT_EQ(WipeDevices(devices, 0, &m_dispatcher, true, true, true), RESULT_USER_CANCELED);
    EXPECT_EQ(m_engine.calls.size(), 1u);
}
