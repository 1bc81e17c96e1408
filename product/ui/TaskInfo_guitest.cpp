// Tests of the about page and the admin lock through the UI service, as the product shows
// them: modally, driven with real messages from a timer on the test's own thread.
#include "product/testing/TestProductUI.h"
#include "product/ui/TaskInfo.h"
#include "ui/testing/ModalDriver.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DlgRect.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

struct CShownText {
    HWND window;
    LOGFONTW font;
};

BOOL CALLBACK CollectText(HWND child, LPARAM texts)
{
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    CShownText shown = {child, {}};
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)))
        GetObjectW(font, sizeof(shown.font), &shown.font);
    (*reinterpret_cast<std::map<std::wstring, CShownText>*>(texts))[text] = shown;
    return TRUE;
}

// The dialog's child windows by their texts.
std::map<std::wstring, CShownText> TextsOf(HWND dialog)
{
    std::map<std::wstring, CShownText> texts;
    EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

} // namespace

// The info name's first word in 13 points, the other words in 18, the copyright line with the
// version (two numbers when the fix number is 0) and the build in 10 points at 122 units; the
// diagnostics link on the button row at the left. Escape does not close it, OK does.
TEST(TaskInfo, AboutPageFontsAndRevision)
{
    CTestProductUI service(R"(<Name value="Tavrix" info="Tavrix Privacy Suite"/><Version major="8" minor="1" fix="0"/>)");
    ASSERT_TRUE(service.m_product);
    std::map<std::wstring, CShownText> texts;
    bool openAfterEscape = false;
    RECT copyright = {}, link = {}, ok = {};
    CModalDriver driver({[&](HWND dialog) {
                             texts = TextsOf(dialog);
                             for (const auto& entry : texts) {
                                 if (entry.first.rfind(L"Version", 0) == 0)
                                     CDlgRect::FromWindow(entry.second.window, copyright);
                             }
                             if (texts.count(L"Diagnostics"))
                                 CDlgRect::FromWindow(texts[L"Diagnostics"].window, link);
                             CDlgRect::FromWindow(GetDlgItem(dialog, IDOK), ok);
                             PostMessageW(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 1);
                         },
                         [&](HWND dialog) {
                             openAfterEscape = IsWindowVisible(dialog) != FALSE;
                             SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                         }});
    EXPECT_EQ(service.m_ui.ShowAbout(), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_TRUE(openAfterEscape);

    const std::wstring face(GetDialogFontFaceName());
    const struct { const wchar_t* text; int points; } names[] = {{L"Tavrix", 13}, {L"Privacy Suite", 18}};
    for (const auto& name : names) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name.text)));
        ASSERT_EQ(texts.count(name.text), 1u);
        const LOGFONTW& font = texts[name.text].font;
        EXPECT_EQ(font.lfHeight, FontPointsToHeight(nullptr, name.points));
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_EQ(std::wstring(font.lfFaceName), face);
    }
    const std::wstring expected = L"Version 8.1 (build 1391)\nCopyright 1999-2006 Velmorak. All rights reserved.";
    std::string shown;
    for (const auto& entry : texts)
        shown += testing::PrintToString(entry.first) + " ";
    ASSERT_EQ(texts.count(expected), 1u) << shown;
    EXPECT_EQ(texts[expected].font.lfHeight, FontPointsToHeight(nullptr, 10));
    EXPECT_NEAR(copyright.top, 122, 2);
    // the link shares the button row, at the content's left (layout 3: 70 units in)
    EXPECT_NEAR(link.left, 70, 2);
    EXPECT_NEAR(link.right - link.left, 100, 2);
    EXPECT_NEAR(link.top, ok.top, 1);
    EXPECT_NEAR(link.bottom, ok.bottom, 1);
}

// Only a locked function gets the warning; both answer 0.
TEST(TaskInfo, LockedByAdminWarnsOnlyWhenLocked)
{
    CTestProductUI service;
    std::map<std::wstring, CShownText> texts;
    CModalDriver driver({[&](HWND dialog) {
        texts = TextsOf(dialog);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(service.m_ui.ShowLockedByAdmin(0), RESULT_SUCCESS);
    EXPECT_EQ(texts.count(L"Your administrator has locked this function. Please ask your administrator if you need it."),
              1u);

    CModalDriver silent({});
    EXPECT_EQ(service.m_ui.ShowLockedByAdmin(1), RESULT_SUCCESS);
    EXPECT_FALSE(silent.SawDialog());
}
