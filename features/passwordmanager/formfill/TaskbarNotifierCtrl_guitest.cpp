// The popup of the form fill's notices on the Xvfb screen: where it slides from, how far each
// timer tick moves it, that it goes away by itself, comes back under the mouse, and that a click
// on it shows the details of the latest notice.
#include "features/passwordmanager/formfill/TaskbarNotifierCtrl.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPeerProcess.h"
#include "features/passwordmanager/formfill/FormFillDatabase.h"
#include "features/passwordmanager/formfill/PasswordAutoFill.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

// The positions after each tick of the slide-out and the slide-back timers.
struct CSlide {
    std::vector<POINT> out;
    std::vector<POINT> back;
    static void Observe(void* self, int timer, POINT position)
    {
        auto* slide = static_cast<CSlide*>(self);
        (timer == 1 ? slide->out : timer == 3 ? slide->back : slide->shown).push_back(position);
    }
    std::vector<POINT> shown;
};

// A work area that leaves a strip of the screen to a taskbar, put back at the end.
class CWorkAreaScope {
public:
    explicit CWorkAreaScope(const RECT& area)
    {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_old, 0);
        RECT copy = area;
        m_set = SystemParametersInfoW(SPI_SETWORKAREA, 0, &copy, 0) != FALSE;
    }
    ~CWorkAreaScope() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &m_old, 0); }
    bool IsSet() const { return m_set; }

private:
    RECT m_old = {};
    bool m_set = false;
};

class TaskbarNotifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::Bitmap skin(171, 116, PixelFormat32bppARGB);
        ASSERT_TRUE(m_popup.Create(nullptr));
        m_popup.SetSkin(&skin);
        m_popup.SetStepObserver(&CSlide::Observe, &m_slide);
    }
    RECT Work() const
    {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }
    RECT WindowRect() const
    {
        RECT rect;
        GetWindowRect(m_popup.GetWindow(), &rect);
        return rect;
    }
    // Every tick of the slide moved the popup by the step along the direction.
    static void ExpectSteps(const std::vector<POINT>& positions, int dx, int dy)
    {
        ASSERT_GE(positions.size(), 2u);
        for (size_t i = 1; i < positions.size(); ++i) {
            SCOPED_TRACE(i);
            if (positions[i].x == positions[i - 1].x && positions[i].y == positions[i - 1].y)
                continue; // the tick that found the slide complete
            EXPECT_EQ(positions[i].x - positions[i - 1].x, dx);
            EXPECT_EQ(positions[i].y - positions[i - 1].y, dy);
        }
    }

    CGdiplusSession m_gdiplus;
    CTaskbarNotifierCtrl m_popup;
    CSlide m_slide;
};

} // namespace

// With the taskbar at the bottom (the whole screen is work area) the popup slides up at the
// bottom right, 2 pixels a tick, stays, slides back and hides itself.
TEST_F(TaskbarNotifier, SlidesOutAtTheBottomRightAndHidesItself)
{
    m_popup.Show(L"Your log-in was filled in.", 500, 5000, 500);
    EXPECT_EQ(m_popup.GetDirection(), CTaskbarNotifierCtrl::FROM_BOTTOM);
    ASSERT_TRUE(PumpUntil([&] { return m_popup.GetState() == CTaskbarNotifierCtrl::STATE_SHOWN; }));
    const RECT work = Work(), rect = WindowRect();
    EXPECT_EQ(rect.right, work.right);
    EXPECT_EQ(rect.bottom, work.bottom);
    EXPECT_EQ(rect.bottom - rect.top, 116);
    EXPECT_TRUE(IsWindowVisible(m_popup.GetWindow()));
    ExpectSteps(m_slide.out, 0, -2);
    ASSERT_TRUE(PumpUntil([&] { return m_popup.GetState() == CTaskbarNotifierCtrl::STATE_HIDDEN; }, 30000));
    EXPECT_FALSE(IsWindowVisible(m_popup.GetWindow()));
    ExpectSteps(m_slide.back, 0, 2);
}

// A taskbar at the top (the work area begins below a strip): the popup slides down at the right.
TEST_F(TaskbarNotifier, SlidesDownFromATaskbarAtTheTop)
{
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CWorkAreaScope strip({0, 30, screen.right, screen.bottom});
    if (!strip.IsSet() || Work().top != 30)
        GTEST_SKIP() << "this display does not take a work area";
    m_popup.Show(L"Your new log-in was saved.", 500, 5000, 500);
    EXPECT_EQ(m_popup.GetDirection(), CTaskbarNotifierCtrl::FROM_TOP);
    ASSERT_TRUE(PumpUntil([&] { return m_popup.GetState() == CTaskbarNotifierCtrl::STATE_SHOWN; }));
    const RECT rect = WindowRect();
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, screen.right);
    ExpectSteps(m_slide.out, 0, 2);
}

// A mouse move over the popup while it slides back shows it fully again.
TEST_F(TaskbarNotifier, AMouseMoveBringsAGoingPopupBack)
{
    m_popup.Show(L"Your changed log-in was saved.", 500, 300, 2000);
    ASSERT_TRUE(PumpUntil([&] { return m_popup.GetState() == CTaskbarNotifierCtrl::STATE_DISAPPEARING && m_slide.back.size() >= 3; }));
    SendMessageW(m_popup.GetWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_popup.GetState(), CTaskbarNotifierCtrl::STATE_SHOWN);
    const RECT work = Work(), rect = WindowRect();
    EXPECT_EQ(rect.bottom, work.bottom);
    EXPECT_EQ(rect.bottom - rect.top, 116);
    m_popup.Hide();
}

// The step interval divides the time by the steps the picture's size takes; a picture smaller
// than two steps is one step, not a division by zero.
TEST(TaskbarNotifierSteps, IntervalPerStep)
{
    const struct {
        int time, size, step, interval;
    } rows[] = {{500, 116, 2, 8}, {500, 171, 2, 5}, {500, 1, 2, 500}, {500, 0, 2, 500}, {1, 116, 2, 1}, {500, 10, 0, 500}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(CTaskbarNotifierCtrl::StepInterval(row.time, row.size, row.step), row.interval);
    }
}

namespace {

// The records as the form fill reaches them: a manager of this process, open or not.
class CLocalDatabase : public IFormFillDatabase {
public:
    explicit CLocalDatabase(CPasswordManager& manager) : m_manager(manager) {}
    int IsOpen() override { return m_open; }
    IDatabaseTable* BeginAccess() override { return m_open ? m_manager.OpenTable(L"PasswordDatabase") : nullptr; }
    void EndAccess(bool, const wchar_t*) override {}
    void RequestOpen() override { ++m_requests; }
    CPasswordManager& m_manager;
    int m_open = 0;
    int m_requests = 0;
};

} // namespace

// A click on the popup shows the details of the latest notice: the offer to open, which then
// asks for the window while the database is closed; the saved log-in.
TEST(FormFillNotices, AClickShowsTheLatestNoticesDetails)
{
    CLanguageScope language(L"EN");
    CGdiplusSession gdiplus;
    CTestHost host;
    CScriptedUI ui;
    CPasswordManager manager(host);
    CPassword password = Typed(L"pw");
    ASSERT_EQ(manager.Open(ui, password, 1), RESULT_SUCCESS);
    CLocalDatabase database(manager);
    CTestFolder noAgent;
    CPasswordAutoFill fill(database, ui, noAgent.Path());
    fill.Start();
    HWND popup = fill.GetNotifier().GetWindow();
    ASSERT_NE(popup, nullptr);

    EXPECT_EQ(fill.OnHookSet(L"HASH", L"Mail", 1, L"ann", 2, L"pw"), 0);
    EXPECT_EQ(fill.GetNoticeKind(), NOTICE_OFFER_OPEN);
    EXPECT_TRUE(IsWindowVisible(popup));
    SendMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(ui.m_log.size(), 1u);
    EXPECT_EQ(ui.m_log[0], L"info:" + std::wstring(ui.LoadString(L"IDS_HVR_OFFER_AUTOFILL_OPPORTUNITY_AFTER_LOGIN_MORE")));
    EXPECT_EQ(database.m_requests, 1);
    EXPECT_TRUE(IsWindowEnabled(popup));

    database.m_open = 1;
    fill.StorePendingCaptures();
    EXPECT_EQ(fill.GetNoticeKind(), NOTICE_SAVED);
    SendMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(ui.m_log.size(), 2u);
    EXPECT_EQ(ui.m_log[1], L"info:" + std::wstring(ui.LoadString(L"IDS_HVR_AUTOFILL_SAVE_DONE_MORE")));
    EXPECT_EQ(database.m_requests, 1);
    fill.Stop();
    (void)manager.Close(ui, 1);
}
