// Tests of the raw-key check over a shown window: a key shown as a control's text, as a tool bar
// button's text or as the title is found; translated texts, hidden controls and words that only
// look alike pass.
#include "ui/testing/RawTextKeys.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak::TestWindows;

namespace {

struct CRawKeyCase {
    const char* name;
    const wchar_t* title;
    const wchar_t* label;
    const wchar_t* button;   // the tool bar's one button
    bool labelShown;
    size_t found;
};

// A top-level window with a label and a tool bar of one button, both with the texts given.
class CRawKeyWindow {
public:
    explicit CRawKeyWindow(const CRawKeyCase& row)
    {
        m_window = CreateWindowExW(0, L"STATIC", row.title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                   nullptr, nullptr, nullptr, nullptr);
        CreateWindowExW(0, L"STATIC", row.label, WS_CHILD | (row.labelShown ? WS_VISIBLE : 0), 10, 60, 200, 20,
                        m_window, nullptr, nullptr, nullptr);
        HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_LIST, 0, 0, 0, 0,
                                       m_window, nullptr, nullptr, nullptr);
        SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON button = {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = 100;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT | BTNS_AUTOSIZE;
        button.iString = reinterpret_cast<INT_PTR>(row.button);
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
        PumpPending();
    }
    ~CRawKeyWindow() { DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

} // namespace

// A compose window's tool bar showed "IDS_DLG_CONFIG" where its tables lacked the text: the
// check must see a button's text as well as a control's and the title.
TEST(RawTextKeys, FindsKeysShownInPlaceOfTexts)
{
    const CRawKeyCase rows[] = {
        {"all translated", L"Compose", L"Message:", L"Settings", true, 0},
        {"a label's key", L"Compose", L"IDS_QIW_LABEL_TEXT", L"Settings", true, 1},
        {"a tool bar button's key", L"Compose", L"Message:", L"IDS_DLG_CONFIG", true, 1},
        {"the title's key", L"IDS_QIW_DLG_CAPTION", L"Message:", L"Settings", true, 1},
        {"a key inside a text", L"Compose", L"Save to IDS_2 now", L"Settings", true, 1},
        {"a hidden label", L"Compose", L"IDS_QIW_LABEL_TEXT", L"Settings", false, 0},
        {"a word that only begins alike", L"Compose", L"IDS_lower and KIDS_ stay", L"Settings", true, 0},
    };
    for (const CRawKeyCase& row : rows) {
        SCOPED_TRACE(row.name);
        CRawKeyWindow window(row);
        EXPECT_EQ(RawTextKeys(window.Get()).size(), row.found);
    }
}
