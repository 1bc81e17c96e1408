// Tests of pre-translation in the loops the product runs: the system's modal dialog loop behind
// DoModal and the framework's message pump. Every key and mouse message here is posted, so it
// takes the loop's way to its window.
#include "core/threads/MessagePump.h"
#include "ui/controls/ButtonEx.h"
#include "ui/dialog/DialogEx.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

const int BUTTON_ID = 7;
const WORD ACCELERATOR_COMMAND = 0x700;
const UINT WM_TEST_START = WM_APP + 21;
const UINT WM_TEST_END = WM_APP + 22;
const UINT_PTR SAFETY_TIMER = 0x7E58;

// The tooltip's window procedure is replaced to count the mouse messages relayed to it.
WNDPROC g_tooltipProc = nullptr;
int g_relayedMoves = 0;

LRESULT CALLBACK CountingTooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TTM_RELAYEVENT && reinterpret_cast<MSG*>(lParam)->message == WM_MOUSEMOVE)
        ++g_relayedMoves;
    return CallWindowProcW(g_tooltipProc, hwnd, message, wParam, lParam);
}

void CountRelaysTo(HWND tooltip)
{
    g_relayedMoves = 0;
    g_tooltipProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tooltip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingTooltipProc)));
}

LPARAM KeyData(UINT key)
{
    return LPARAM(1 | (MapVirtualKeyW(key, 0) << 16));
}

// A dialog with an owner-drawn button whose text its width cuts (so it has a tooltip) and an
// accelerator table (F5). It counts the button's clicks and the accelerator's commands; any
// other OK ends it as the dialog manager's Enter would.
class CKeyDialog : public CDialogEx {
public:
    CKeyDialog() : m_table(CreateAcceleratorTableW(&m_f5, 1)) {}
    ~CKeyDialog() override { DestroyAcceleratorTable(m_table); }

    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        SetWindowPos(m_hWnd, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
        RECT r = {10, 10, 20, 20};
        m_button.CreateAndTag(m_hWnd, &r, L"A text far too long for this button", WS_CHILD | WS_VISIBLE, 0,
                              reinterpret_cast<HMENU>(INT_PTR(BUTTON_ID)));
        m_button.InitOwnerDraw(CButtonEx::TYPE_FLAT, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                               CButtonEx::KEEP_COLOR, nullptr, 0);
        m_button.SetAutoTooltip(true);
        MoveWindow(m_button, 10, 10, 50, 24, TRUE);  // the size change asks for the tooltip check
        SetAcceleratorTable(m_table);
        PostMessageW(m_hWnd, WM_TEST_START, 0, 0);
        SetTimer(m_hWnd, SAFETY_TIMER, 10000, nullptr);
        return TRUE;
    }

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_TEST_START:
            // painted once, the button has its tooltip
            ShowWindow(m_hWnd, SW_SHOW);
            RedrawWindow(m_button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            if (HWND tooltip = m_button.GetTooltipWindow())
                CountRelaysTo(tooltip);
            PostMessageW(m_button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            PostMessageW(m_button, WM_KEYDOWN, VK_RETURN, KeyData(VK_RETURN));
            PostMessageW(m_button, WM_KEYDOWN, VK_F5, KeyData(VK_F5));
            PostMessageW(m_hWnd, WM_TEST_END, 0, 0);
            return 0;
        case WM_TEST_END:
            EndDialog(m_hWnd, IDCANCEL);
            return 0;
        case WM_TIMER:
            if (wParam == SAFETY_TIMER) {
                EndDialog(m_hWnd, IDABORT);
                return 0;
            }
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == BUTTON_ID && HIWORD(wParam) == BN_CLICKED)
                ++m_clicks;
            if (LOWORD(wParam) == ACCELERATOR_COMMAND && HIWORD(wParam) == 1)
                ++m_accelerators;
            break;
        default:
            break;
        }
        return CDialogEx::OnMessage(message, wParam, lParam);
    }

    CButtonEx m_button;
    ACCEL m_f5 = {FVIRTKEY, VK_F5, ACCELERATOR_COMMAND};
    HACCEL m_table;
    int m_clicks = 0;
    int m_accelerators = 0;
};

} // namespace

// In the modal loop the button's Enter clicks it (instead of the dialog manager pressing the
// default OK), the button's tooltip hears the mouse, and the dialog's accelerators work for a
// key that went to one of its controls.
TEST(PreTranslation, ModalLoopLetsTheWindowsPreTranslate)
{
    CKeyDialog dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal()) << "IDOK: the dialog manager took Enter; IDABORT: stuck";
    EXPECT_NE(nullptr, g_tooltipProc) << "the cut text gave the button a tooltip";
    EXPECT_EQ(1, g_relayedMoves);
    EXPECT_EQ(1, dialog.m_clicks);
    EXPECT_EQ(1, dialog.m_accelerators);
    // the loop's filter is gone with the loop: a dialog shown again works the same
    CKeyDialog again;
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_EQ(1, again.m_clicks);
}

// The framework's pump offers the same chain: a modeless dialog's accelerator for a key posted
// to its button, and the button's own Enter.
TEST(PreTranslation, MessagePumpLetsTheWindowsPreTranslate)
{
    class CModeless : public CKeyDialog {
    public:
        LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_TEST_START || message == WM_TEST_END)
                return 0;  // the test posts its own messages
            return CKeyDialog::OnMessage(message, wParam, lParam);
        }
    } dialog;
    HWND hwnd = dialog.Create();
    ASSERT_NE(nullptr, hwnd);
    PostMessageW(dialog.m_button, WM_KEYDOWN, VK_F5, KeyData(VK_F5));
    PostMessageW(dialog.m_button, WM_KEYDOWN, VK_RETURN, KeyData(VK_RETURN));
    PumpMessages(0);
    EXPECT_EQ(1, dialog.m_accelerators);
    EXPECT_EQ(1, dialog.m_clicks);
    DestroyWindow(hwnd);
}
