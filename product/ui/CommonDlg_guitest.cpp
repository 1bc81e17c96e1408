// Tests of the common dialog through the UI service, as the product shows it: the dialog runs
// modally and is driven with real messages from a timer on the test's own thread. They cover
// the don't-show store, the default button, the answers of the button kinds, the message page's
// fonts and layout, page switches and refusals, and where the dialog opens.
#include "core/registry/Config.h"
#include "core/testing/TestRegistryKey.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "product/ui/CommonDlg.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

void Click(HWND dialog, int id)
{
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// A key as the user presses it: to the window with the focus, through the dialog's loop. The
// dialog comes to the front first, as under the user's hand: another test program's window may
// have taken the foreground, and with it this thread's focus.
void PressKey(HWND dialog, UINT key)
{
    SetForegroundWindow(dialog);
    HWND focus = GetFocus();
    if (!focus || (focus != dialog && !IsChild(dialog, focus)))
        focus = dialog;
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

RECT UnitsOf(HWND window)
{
    RECT r;
    CDlgRect::FromWindow(window, r);
    return r;
}

// A message page that counts its showings and refuses to be left as often as asked.
class CCountingPage : public CTaskCommonMessage {
public:
    using CTaskCommonMessage::CTaskCommonMessage;
    int CreateControls() override
    {
        ++m_built;
        return CTaskCommonMessage::CreateControls();
    }
    int OnNext() override
    {
        ++m_nexts;
        return m_refusals-- > 0 ? 1 : 0;
    }
    int m_built = 0;
    int m_nexts = 0;
    int m_refusals = 0;
};

} // namespace

// A UI service like the product's: its product with a configuration of its own, a dialog font
// and a large message font.
class CommonDlg : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_product);
        (void)m_ui.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_context.ApplyTo(m_ui);
    }
    DWORD Stored(const wchar_t* key) { return ReadDontShowDialogs(*m_product->GetConfig(), key); }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestProductFolder m_folder{
        ProductXml("T", "<ConfigurationPath value=\"" + std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>")};
    CProductHolder m_product{m_folder.NewProduct()};
    CTestUIContext m_context;
    HFONT m_font = m_context.m_font;
    HFONT m_messageFont = m_context.m_messageFont;
    CUI m_ui;
};

// A stored answer, whatever its number, stands for the default result; no window opens.
TEST_F(CommonDlg, StoredAnswerSkipsTheDialog)
{
    WriteDontShowDialogs(*m_product->GetConfig(), L"TestKey", 5);
    for (int yesIsDefault : {1, 0}) {
        CModalDriver driver({});
        EXPECT_EQ(m_ui.AskYesNo(L"Quit now ?", yesIsDefault, L"TestKey", 0), yesIsDefault);
        EXPECT_FALSE(driver.SawDialog());
    }
}

// A ticked box stores the answer, in its REG_DWORD: the default one as the box's value, another
// one marked; the next call gives that answer unasked, a ticked "No" to a question whose default
// is "Yes" included.
TEST_F(CommonDlg, TickedBoxStoresTheAnswer)
{
    const struct {
        const wchar_t* key;
        int yesIsDefault;
        int value;   // the box's first state
        int press;
        int answer;
        DWORD stored;
    } rows[] = {
        {L"YesDefaultYes", 1, 0, IDOK, 1, 1},
        {L"YesDefaultNo", 1, 0, IDCANCEL, 0, 0x40000000 | RESULT_USER_CANCELED},
        {L"NoDefaultNo", 0, 0, IDCANCEL, 0, 1},
        {L"NoDefaultYes", 0, 0, IDOK, 1, 0x40000000 | RESULT_SUCCESS},
        // a box ticked by the caller and cleared by the user stores nothing
        {L"PreTickedCleared", 1, 1, IDOK, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.key)));
        int checked = -1;
        CModalDriver driver({[&](HWND dialog) {
                                 EXPECT_EQ(TestWindows::WindowText(GetDlgItem(dialog, COMMONDLG_DONTSHOW_ID)),
                                           L"Do not show this message again");
                                 Click(dialog, COMMONDLG_DONTSHOW_ID);
                             },
                             [&](HWND dialog) {
                                 checked = int(SendDlgItemMessageW(dialog, COMMONDLG_DONTSHOW_ID, BM_GETCHECK, 0, 0));
                                 Click(dialog, row.press);
                             }});
        EXPECT_EQ(m_ui.AskYesNo(L"Quit now ?", row.yesIsDefault, row.key, row.value), row.answer);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
        EXPECT_EQ(checked, row.value ? BST_UNCHECKED : BST_CHECKED);
        EXPECT_EQ(Stored(row.key), row.stored);
        if (!row.stored)
            continue;
        // the stored answer now answers for the user
        CModalDriver silent({});
        EXPECT_EQ(m_ui.AskYesNo(L"Quit now ?", row.yesIsDefault, row.key, 0), row.answer);
        EXPECT_FALSE(silent.SawDialog());
    }
}

// The default result picks the default button and the focus; Enter gives that answer.
TEST_F(CommonDlg, DefaultButtonOfThreeWayQuestions)
{
    const struct { int defaultResult; int defId; int focus; } rows[] = {
        {RESULT_NO, IDNO, IDNO},
        {RESULT_USER_CANCELED, IDCANCEL, IDCANCEL},
        {RESULT_SUCCESS, IDOK, IDYES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.defaultResult);
        LRESULT defId = 0;
        HWND focus = nullptr, expected = nullptr;
        CModalDriver driver({[&](HWND dialog) {
            defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            SetForegroundWindow(dialog);
            focus = GetFocus();
            expected = GetDlgItem(dialog, row.focus);
            PressKey(dialog, VK_RETURN);
        }});
        EXPECT_EQ(m_ui.AskQuestion(L"Save the changes ?", row.defaultResult, L"", 0), row.defaultResult);
        EXPECT_EQ(LOWORD(defId), row.defId);
        EXPECT_EQ(HIWORD(defId), DC_HASDEFID);
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(focus, expected);
    }
}

// Yes, No and Cancel of the kinds with buttons, by click, through RunCommonDlg.
TEST_F(CommonDlg, AnswersOfTheButtonKinds)
{
    const struct { int kind; int press; int result; } rows[] = {
        {COMMONDLG_BUTTONS_OK, IDOK, RESULT_SUCCESS},
        {COMMONDLG_BUTTONS_YESNO, IDOK, RESULT_SUCCESS},
        {COMMONDLG_BUTTONS_YESNO, IDCANCEL, RESULT_USER_CANCELED},
        {COMMONDLG_BUTTONS_OKCANCEL, IDCANCEL, RESULT_USER_CANCELED},
        {COMMONDLG_BUTTONS_YESNOCANCEL, IDYES, RESULT_SUCCESS},
        {COMMONDLG_BUTTONS_YESNOCANCEL, IDNO, RESULT_NO},
        {COMMONDLG_BUTTONS_YESNOCANCEL, IDCANCEL, RESULT_USER_CANCELED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << "/" << row.press);
        CTaskCommonMessage page(L"Message");
        CModalDriver driver({[&](HWND dialog) { Click(dialog, row.press); }});
        EXPECT_EQ(m_ui.RunCommonDlg(&page, row.kind, COMMONDLG_ICON_QUESTION, COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0,
                                    RESULT_SUCCESS),
                  row.result);
        EXPECT_FALSE(driver.EndedByDriver());
    }
}

// Escape cancels a three-way question: 40 from the dialog, 3 from AskCustomButtons, whose texts
// replace the standard ones.
TEST_F(CommonDlg, EscapeInCustomButtonsAnswersThree)
{
    std::wstring texts[3];
    CModalDriver driver({[&](HWND dialog) {
        texts[0] = TestWindows::WindowText(GetDlgItem(dialog, IDYES));
        texts[1] = TestWindows::WindowText(GetDlgItem(dialog, IDNO));
        texts[2] = TestWindows::WindowText(GetDlgItem(dialog, IDCANCEL));
        PressKey(dialog, VK_ESCAPE);
    }});
    EXPECT_EQ(m_ui.AskCustomButtons(L"Which one ?", 0, L"First", L"Second", L"Third", 1), 3);
    EXPECT_EQ(texts[0], L"First");
    EXPECT_EQ(texts[1], L"Second");
    EXPECT_EQ(texts[2], L"Third");
    EXPECT_FALSE(driver.EndedByDriver());
}

// A message with OK alone cannot be cancelled: Escape, IDCANCEL and the close box do nothing.
TEST_F(CommonDlg, OkOnlyMessageIgnoresCancel)
{
    bool open = false;
    CModalDriver driver({[&](HWND dialog) {
                             PressKey(dialog, VK_ESCAPE);
                             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                             PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                         },
                         [&](HWND dialog) {
                             open = IsWindowVisible(dialog) != FALSE;
                             Click(dialog, IDOK);
                         }});
    EXPECT_EQ(m_ui.ShowInformation(L"Done.", L"", 0), RESULT_SUCCESS);
    EXPECT_TRUE(open);
    EXPECT_FALSE(driver.EndedByDriver());
}

// The main text takes the large font when it is short; a second text stands 10 units below the
// form's usual gap.
TEST_F(CommonDlg, MessageFontsAndSecondText)
{
    std::wstring words;
    for (int i = 0; i < 26; ++i)
        words += i ? L" abcd" : L"abcde";
    const struct { const char* name; const wchar_t* text; bool large; const wchar_t* main; } rows[] = {
        {"question with a sentence", L"Ok ?\n\nMore", true, L"Ok\u00A0?"},
        {"three lines", L"a\nb\nc", true, L"a\nb\nc"},
        {"four lines", L"a\nb\nc\nd", false, L"a\nb\nc\nd"},
        {"130 characters", words.c_str(), false, words.c_str()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTaskCommonMessage page(row.text);
        HFONT font = nullptr;
        std::wstring main;
        CModalDriver driver({[&](HWND dialog) {
            font = page.GetControlFont(page.GetMainLabelId());
            main = std::wstring(page.GetControlText(page.GetMainLabelId()));
            Click(dialog, IDOK);
        }});
        EXPECT_EQ(m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_INFORMATION,
                                    COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_SUCCESS),
                  RESULT_SUCCESS);
        EXPECT_EQ(main, row.main);
        EXPECT_EQ(font, row.large ? m_messageFont : m_font);
    }

    // the second label, in the dialog's font, 10 units lower than the form's 5-unit gap
    CTaskCommonMessage page(L"Ok ?\n\nMore");
    RECT first = {}, second = {};
    std::wstring secondText;
    HFONT secondFont = nullptr;
    CModalDriver driver({[&](HWND dialog) {
        first = UnitsOf(page.GetControlWindow(page.GetMainLabelId()));
        second = UnitsOf(page.GetControlWindow(page.GetSecondLabelId()));
        secondText = std::wstring(page.GetControlText(page.GetSecondLabelId()));
        secondFont = page.GetControlFont(page.GetSecondLabelId());
        Click(dialog, IDOK);
    }});
    EXPECT_EQ(m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_INFORMATION, COMMONDLG_LAYOUT_ICON_RIGHT,
                                L"", 0, RESULT_SUCCESS),
              RESULT_SUCCESS);
    EXPECT_EQ(secondText, L"More");
    EXPECT_EQ(secondFont, m_font);
    EXPECT_NEAR(second.top - first.bottom, 15, 2);
    // layout 1 starts the content 10 units in and 32 down
    EXPECT_NEAR(first.left, 10, 2);
    EXPECT_NEAR(first.top, 32, 2);

    // a product that asks for plain messages gets them even for a short text
    m_product->GetProperties().SetDWORD(L"DisplayFlags", 1);
    CTaskCommonMessage plain(L"Ok ?");
    HFONT plainFont = nullptr;
    CModalDriver plainDriver({[&](HWND dialog) {
        plainFont = plain.GetControlFont(plain.GetMainLabelId());
        Click(dialog, IDOK);
    }});
    (void)m_ui.RunCommonDlg(&plain, COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_NONE, COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0,
                            RESULT_SUCCESS);
    EXPECT_EQ(plainFont, m_font);
}

// OK on a page with a next page shows that page in the same window; a page whose OnNext
// refuses stays, built again, and the dialog does not end as if it had been accepted.
TEST_F(CommonDlg, PageSwitchesAndRefusals)
{
    CCountingPage first(L"First page");
    CCountingPage last(L"Last page");
    first.SetNextTask(&last);
    last.m_refusals = 1;
    HWND window = nullptr;
    bool sameWindow = false, stillOpen = false;
    int builtAfterRefusal = 0;
    CModalDriver driver({[&](HWND dialog) {
                             window = dialog;
                             Click(dialog, IDOK);
                         },
                         [&](HWND dialog) {
                             sameWindow = dialog == window;
                             Click(dialog, IDOK);   // refused
                         },
                         [&](HWND dialog) {
                             stillOpen = dialog == window && IsWindowVisible(dialog);
                             builtAfterRefusal = last.m_built;
                             Click(dialog, IDOK);
                         }});
    EXPECT_EQ(m_ui.RunCommonDlg(&first, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_INFORMATION,
                                COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_SUCCESS),
              RESULT_SUCCESS);
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_EQ(first.m_nexts, 1);
    EXPECT_EQ(first.m_built, 1);
    EXPECT_TRUE(sameWindow);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(builtAfterRefusal, 2);
    EXPECT_EQ(last.m_nexts, 2);
}

// A page drives its host: the title joins the context text, Cancel can be disabled, GoNext
// presses OK.
TEST_F(CommonDlg, HostOperationsAndTitle)
{
    class CDrivingPage : public CTaskCommonMessage {
    public:
        using CTaskCommonMessage::CTaskCommonMessage;
        int CreateControls() override
        {
            SetTitle(L"Question");
            EnableCancel(FALSE);
            return CTaskCommonMessage::CreateControls();
        }
        BOOL OnKeyDown(UINT key, UINT, UINT) override
        {
            if (key == VK_F9)
                GoNext();
            return TRUE;
        }
    };
    CDrivingPage page(L"Go on ?");
    std::wstring caption, title;
    BOOL cancelEnabled = TRUE;
    CModalDriver driver({[&](HWND dialog) {
                             caption = TestWindows::WindowText(dialog);
                             title = std::wstring(page.GetTitle());
                             cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL));
                         },
                         [&](HWND dialog) { PostMessageW(dialog, WM_KEYDOWN, VK_F9, 1); }});
    EXPECT_EQ(m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_QUESTION,
                                COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_SUCCESS),
              RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_EQ(caption, L"Tavrix - Question");
    EXPECT_EQ(title, L"Question");
    EXPECT_FALSE(cancelEnabled);
}

// The wait and progress kinds stay open on Cancel, which only tells the page; the page's
// CancelTask ends them, also with Cancel disabled.
TEST_F(CommonDlg, WaitKindsEndUnderThePagesControl)
{
    class CCancelCounter : public CTaskCommonMessage {
    public:
        using CTaskCommonMessage::CTaskCommonMessage;
        int OnCancel() override
        {
            ++m_cancels;
            return 0;
        }
        int m_cancels = 0;
    };
    for (int kind : {COMMONDLG_BUTTONS_WAIT, COMMONDLG_BUTTONS_PROGRESS}) {
        SCOPED_TRACE(kind);
        CCancelCounter page(L"Working");
        bool open = false;
        BOOL cancelEnabled = FALSE;
        CModalDriver driver({[&](HWND dialog) {
                                 cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL));
                                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                             },
                             [&](HWND dialog) {
                                 open = IsWindowVisible(dialog) != FALSE;
                                 page.CancelTask();
                             }});
        EXPECT_EQ(m_ui.RunCommonDlg(&page, kind, COMMONDLG_ICON_NONE, COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0,
                                    RESULT_SUCCESS),
                  RESULT_USER_CANCELED);
        EXPECT_TRUE(open);
        EXPECT_EQ(page.m_cancels, 2);
        EXPECT_EQ(cancelEnabled, kind == COMMONDLG_BUTTONS_WAIT);
        EXPECT_FALSE(driver.EndedByDriver());
    }
}

// The dialog opens in the middle of the work area with its client area of 483 x 243 units and
// its button row at the bottom right, the don't-show box in that row, wherever its owner stands.
TEST_F(CommonDlg, OpensCentredOnTheWorkArea)
{
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, work.left, work.top, 200, 120,
                                 nullptr, nullptr, nullptr, nullptr);
    m_ui.GetContext().m_owner = owner;
    RECT placed = {}, client = {}, cancel = {}, no = {}, box = {};
    HWND parent = nullptr;
    CModalDriver driver({[&](HWND dialog) {
        GetWindowRect(dialog, &placed);
        GetClientRect(dialog, &client);
        UnscaleRectByDialogBaseUnits(dialog, client);
        cancel = UnitsOf(GetDlgItem(dialog, IDCANCEL));
        no = UnitsOf(GetDlgItem(dialog, IDNO));
        box = UnitsOf(GetDlgItem(dialog, COMMONDLG_DONTSHOW_ID));
        parent = GetWindow(dialog, GW_OWNER);
        PressKey(dialog, VK_ESCAPE);
    }});
    EXPECT_EQ(m_ui.AskQuestion(L"Where ?", RESULT_SUCCESS, L"Where", 0), RESULT_USER_CANCELED);
    DestroyWindow(owner);
    EXPECT_EQ(parent, owner);
    EXPECT_NEAR((placed.left + placed.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (work.top + work.bottom) / 2, 1);
    // units read back from pixels lose up to three to the rounding of both ways
    const int slack = 3;
    EXPECT_NEAR(client.right, 483, slack);
    EXPECT_NEAR(client.bottom, 243, slack);
    EXPECT_NEAR(cancel.right, 473, slack);
    EXPECT_NEAR(cancel.bottom, 233, slack);
    EXPECT_NEAR(cancel.right - cancel.left, 75, slack);
    EXPECT_NEAR(no.right, 473 - 85, slack);
    EXPECT_NEAR(box.left, 10, slack);
    // the don't-show box stands in the buttons' row, its middle on theirs (not a line above it)
    EXPECT_NEAR((box.top + box.bottom) / 2, (cancel.top + cancel.bottom) / 2, 2);
}
