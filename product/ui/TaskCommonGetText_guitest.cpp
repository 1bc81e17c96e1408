// Tests of the text input through the UI service: the dialog runs modally and is driven with
// real messages (typed characters, clicks) from a timer on the test's own thread.
#include "core/threads/MessagePump.h"
#include "ui/testing/TestWindows.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/TaskCommonGetText.h"
#include "ui/testing/ModalDriver.h"
#include "ui/units/DlgRect.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// Text put in as the user pastes it: it replaces what is selected. A read-only box takes none.
void Paste(HWND box, const wchar_t* text)
{
    if (!(GetWindowLongW(box, GWL_STYLE) & ES_READONLY))
        SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

struct CTextSearch {
    const wchar_t* m_text;
    HWND m_found;
};

BOOL CALLBACK MatchText(HWND child, LPARAM search)
{
    auto* s = reinterpret_cast<CTextSearch*>(search);
    if (TestWindows::WindowText(child) != s->m_text)
        return TRUE;
    s->m_found = child;
    return FALSE;
}

// The child window that shows the text (the box that holds the first value).
HWND FindChildWithText(HWND dialog, const wchar_t* text)
{
    CTextSearch search = {text, nullptr};
    EnumChildWindows(dialog, MatchText, reinterpret_cast<LPARAM>(&search));
    return search.m_found;
}

// The page gives its box the focus once the dialog is up. Windows of other tests may hold the
// activation of the display meanwhile; the focus is only known while the dialog is active.
bool WaitForFocus(HWND dialog, HWND box)
{
    for (int i = 0; i < 100 && GetFocus() != box && GetForegroundWindow() != dialog; ++i)
        SleepWithMessagePump(20);
    return GetForegroundWindow() != dialog || GetFocus() == box;
}

} // namespace

// The whole value is selected and has the focus when the dialog opens, so what the user puts in
// replaces it; OK hands the new text over, Cancel and Escape leave the value alone, a read-only
// box takes nothing.
TEST(TaskCommonGetText, TypingReplacesTheValueUntilCancelled)
{
    CTestProductUI service;
    const struct {
        const char* name;
        int readOnly;
        int press;        // IDOK, IDCANCEL, or 0 for Escape
        int result;
        const wchar_t* value;
    } rows[] = {
        {"OK", 0, IDOK, RESULT_SUCCESS, L"Private"},
        {"Cancel", 0, IDCANCEL, RESULT_USER_CANCELED, L"Old name"},
        {"Escape", 0, 0, RESULT_USER_CANCELED, L"Old name"},
        {"read-only", 1, IDOK, RESULT_SUCCESS, L"Old name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW value(L"Old name");
        DWORD start = 1, end = 0;
        HWND edit = nullptr;
        bool focused = false;
        std::wstring typed;
        // one step: the wait for the focus pumps messages, and the driver's next step would run
        // inside it
        CModalDriver driver({[&](HWND dialog) {
            edit = FindChildWithText(dialog, L"Old name");
            focused = WaitForFocus(dialog, edit);
            SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            Paste(edit, L"Private");
            typed = TestWindows::WindowText(edit);
            if (row.press)
                SendMessageW(GetDlgItem(dialog, row.press), BM_CLICK, 0, 0);
            else
                PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
        }});
        EXPECT_EQ(service.m_ui.GetTextFromUser(L"Name of the safe:", value, row.readOnly, L""), row.result);
        EXPECT_FALSE(driver.EndedByDriver());
        EXPECT_NE(edit, nullptr);
        EXPECT_TRUE(focused);
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 8u);
        EXPECT_EQ(typed, row.readOnly ? L"Old name" : L"Private");
        EXPECT_EQ(std::wstring(value), row.value);
    }
}

// A value of more than 31 characters gets a box of the full width; a hint stands under the box.
TEST(TaskCommonGetText, LongValuesGetTheFullWidth)
{
    CTestProductUI service;
    const std::wstring shortValue(31, L'a'), longValue(32, L'a');
    int widths[2] = {};
    std::wstring hint;
    int index = 0;
    for (const std::wstring& text : {shortValue, longValue}) {
        CTaskCommonGetText page(L"Value:", text.c_str(), 0, L"The hint.");
        CModalDriver driver({[&](HWND dialog) {
            RECT box;
            CDlgRect::FromWindow(page.GetControlWindow(page.GetEditId()), box);
            widths[index] = box.right - box.left;
            // the hint is the last control the page made
            HWND last = GetWindow(page.GetControlWindow(page.GetEditId()), GW_HWNDNEXT);
            wchar_t text[64] = {};
            GetWindowTextW(last, text, 64);
            hint = text;
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        }});
        EXPECT_EQ(service.m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_INPUT,
                                            COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_SUCCESS),
                  RESULT_SUCCESS);
        EXPECT_EQ(hint, L"The hint.");
        ++index;
    }
    // the content area of layout 1 is 483 - 10 - 85 units wide; the box takes 62 or 100 percent
    EXPECT_NEAR(widths[0], 388 * 62 / 100, 3);
    EXPECT_NEAR(widths[1], 388, 3);
}
