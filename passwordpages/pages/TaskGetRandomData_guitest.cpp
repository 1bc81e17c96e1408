// Tests of the random-data wizard page in the real wizard (CUI::RunWizard): the pointer moves
// are posted to the wizard window as the user makes them, the page gathers their bytes, moves
// on by itself with the random bytes its owner asked for, and keeps nothing when cancelled.
#include "passwordpages/pages/TaskGetRandomData.h"
#include "product/task/TaskChain.h"
#include "product/testing/TestProduct.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <commctrl.h>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// The page the random bytes go on to; it records that it was shown.
class CAfterPage : public CTaskDefault<CAfterPage> {
public:
    CAfterPage() { SetTitleText(L"Done"); }
    int OnPageShown() override
    {
        ++m_shown;
        return 0;
    }
    int m_shown = 0;
};

class CRandomChain : public CTaskChain {
public:
    CRandomChain()
    {
        const uint8_t zeros[32] = {};
        m_random.GetResultBuffer().SetBinary(zeros, sizeof(zeros));
        AddTask(&m_random);
        AddTask(&m_after);
    }
    CTaskGetRandomData m_random;
    CAfterPage m_after;
};

// A move as the wizard's queue delivers it, and one handled at once: the real pointer adds moves
// of its own between queued ones, so counts are taken over sent moves within one step.
void PostMove(HWND wizard, int x, int y)
{
    PostMessageW(wizard, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void SendMove(HWND wizard, int x, int y)
{
    SendMessageW(wizard, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

int BarPosition(CTaskGetRandomData& page)
{
    return int(SendMessageW(page.GetControlWindow(page.GetProgressBarId()), PBM_GETPOS, 0, 0));
}

bool NextEnabled(HWND wizard)
{
    return IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
}

class TaskGetRandomData : public testing::Test {
protected:
    void SetUp() override
    {
        // the real pointer away from the wizard: only the posted moves reach it
        SetCursorPos(0, 0);
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CUI m_ui;
};

} // namespace

TEST_F(TaskGetRandomData, HundredMovesGiveTheBytesAndMoveOn)
{
    CRandomChain chain;
    bool nextAtStart = true, nextBeforeLast = true;
    int before = 0, afterDiagonal = -1, beforeLast = -1, barBeforeLast = -1;
    CModalDriver driver({
        [&](HWND wizard) {
            nextAtStart = NextEnabled(wizard);
            before = chain.m_random.GetGathered();
            // along x == y every move gives the byte 0: one byte; then 3 and 3 again: one more
            for (int i = 0; i < 20; ++i)
                SendMove(wizard, 10 + i, 10 + i);
            SendMove(wizard, 1, 2);
            SendMove(wizard, 2, 1);
            afterDiagonal = chain.m_random.GetGathered() - before;
            // different bytes up to one short of the hundred
            for (int i = chain.m_random.GetGathered(); i < 99; ++i)
                SendMove(wizard, 0x10 + i, 0);
            beforeLast = chain.m_random.GetGathered();
            barBeforeLast = BarPosition(chain.m_random);
            nextBeforeLast = NextEnabled(wizard);
            // the last ones through the queue; the first that counts completes the page
            for (int i = 0; i < 3; ++i)
                PostMove(wizard, 0x7F, 0x01 + i);
        },
        [&](HWND wizard) { PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_FINALIZE, BN_CLICKED), 0); },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(nextAtStart);
    EXPECT_EQ(afterDiagonal, 2);
    EXPECT_EQ(beforeLast, 99);
    EXPECT_EQ(barBeforeLast, 99);
    EXPECT_FALSE(nextBeforeLast);
    // the hundredth byte took the wizard on without a click
    EXPECT_EQ(chain.m_after.m_shown, 1);
    EXPECT_TRUE(chain.m_random.IsComplete());
    EXPECT_EQ(chain.m_random.GetCancelValue(), 0);
    const CVariant& bytes = chain.m_random.GetResultBuffer();
    ASSERT_EQ(bytes.GetSize(), 32u);
    int zeros = 0;
    for (uint32_t i = 0; i < bytes.GetSize(); ++i)
        zeros += static_cast<const uint8_t*>(bytes.GetData())[i] == 0 ? 1 : 0;
    EXPECT_LT(zeros, 8);
}

TEST_F(TaskGetRandomData, CancelledPageKeepsNothing)
{
    CRandomChain chain;
    int gathered = -1;
    CModalDriver driver({
        [&](HWND wizard) {
            for (int i = 0; i < 50; ++i)
                PostMove(wizard, 0x20 + i, 0);
        },
        [&](HWND) { gathered = chain.m_random.GetGathered(); },
        [&](HWND wizard) { PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), 0); },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(chain.m_after.m_shown, 0);
    EXPECT_GE(gathered, 50);
    EXPECT_LT(gathered, 100);
    EXPECT_FALSE(chain.m_random.IsComplete());
    EXPECT_EQ(chain.m_random.GetCancelValue(), RESULT_USER_CANCELED);
    const CVariant& bytes = chain.m_random.GetResultBuffer();
    ASSERT_EQ(bytes.GetSize(), 32u);
    for (uint32_t i = 0; i < bytes.GetSize(); ++i)
        EXPECT_EQ(static_cast<const uint8_t*>(bytes.GetData())[i], 0);
}
