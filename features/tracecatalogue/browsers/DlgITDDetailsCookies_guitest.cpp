// The cookies details dialog over its shipped description: both lists sorted without regard
// to case, the moves between them with the selection that follows, and what OK and Cancel hand
// back. Every change is a real message to a control of the open dialog.
#include "features/tracecatalogue/browsers/DlgITDDetailsCookies.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracecatalogue/testing/CookiesDetailsDriver.h"
#include "features/tracedestructor/testing/ListRows.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

using Dialog = CDlgITDDetailsCookies;

std::vector<std::wstring> Rows(Dialog& dialog, int id)
{
    HWND list = dialog.GetControlWindow(id);
    std::vector<std::wstring> rows;
    for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i)
        rows.push_back(ListItemText(list, i, 0));
    return rows;
}

int Selected(Dialog& dialog, int id)
{
    return int(SendMessageW(dialog.GetControlWindow(id), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

void Select(Dialog& dialog, int id, int row)
{
    HWND list = dialog.GetControlWindow(id);
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
}

TArray<TStrW> List(std::initializer_list<const wchar_t*> texts)
{
    TArray<TStrW> list;
    for (const wchar_t* text : texts)
        list.Add(TStrW(text));
    return list;
}

std::vector<std::wstring> Texts(const TArray<TStrW>& list)
{
    std::vector<std::wstring> texts;
    for (const TStrW& entry : list)
        texts.push_back(entry.GetBuffer());
    return texts;
}

} // namespace

TEST(CookiesDetailsDialog, SortsMovesAndHandsBackOnOK)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CConfig config(key.Path());
    TArray<TStrW> cookies = List({L"zeta.com", L"Beta.org", L"alpha.net", L"beta.com", L"kept.de"});
    TArray<TStrW> whiteList = List({L"kept.de", L"Only.white"});
    CCookiesDetailsDriver driver([](Dialog& dialog) {
        EXPECT_EQ(Rows(dialog, Dialog::ID_LIST_COOKIES),
                  (std::vector<std::wstring>{L"alpha.net", L"beta.com", L"Beta.org", L"zeta.com"}));
        EXPECT_EQ(Rows(dialog, Dialog::ID_LIST_WHITELIST), (std::vector<std::wstring>{L"kept.de", L"Only.white"}));
        HWND add = CCookiesDetailsDriver::Button(dialog.GetHandle(), L"Keep >>");
        ASSERT_NE(add, nullptr);
        // the last row: the new last row is selected
        Select(dialog, Dialog::ID_LIST_COOKIES, 3);
        SendMessageW(add, BM_CLICK, 0, 0);
        EXPECT_EQ(Rows(dialog, Dialog::ID_LIST_COOKIES),
                  (std::vector<std::wstring>{L"alpha.net", L"beta.com", L"Beta.org"}));
        EXPECT_EQ(Selected(dialog, Dialog::ID_LIST_COOKIES), 2);
        // a middle row: the row that moved into its place is selected
        Select(dialog, Dialog::ID_LIST_COOKIES, 0);
        SendMessageW(add, BM_CLICK, 0, 0);
        EXPECT_EQ(Selected(dialog, Dialog::ID_LIST_COOKIES), 0);
        EXPECT_EQ(Rows(dialog, Dialog::ID_LIST_WHITELIST),
                  (std::vector<std::wstring>{L"alpha.net", L"kept.de", L"Only.white", L"zeta.com"}));
        // off the whitelist again: an entry not offered disappears from both lists
        Select(dialog, Dialog::ID_LIST_WHITELIST, 2);
        SendMessageW(CCookiesDetailsDriver::Button(dialog.GetHandle(), L"<< Do not keep"), BM_CLICK, 0, 0);
        EXPECT_EQ(Rows(dialog, Dialog::ID_LIST_WHITELIST),
                  (std::vector<std::wstring>{L"alpha.net", L"kept.de", L"zeta.com"}));
        EXPECT_EQ(Rows(dialog, Dialog::ID_LIST_COOKIES), (std::vector<std::wstring>{L"beta.com", L"Beta.org"}));
    }, IDOK);
    EXPECT_EQ(Dialog::Show(nullptr, cookies, whiteList), RESULT_SUCCESS);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(Texts(whiteList), (std::vector<std::wstring>{L"kept.de", L"zeta.com", L"alpha.net"}));
    EXPECT_EQ(cookies.GetCount(), 5);
    // OK: stored as shown, numbered from 0
    EXPECT_EQ(SaveCookieWhiteList(config, whiteList), 3);
    EXPECT_EQ(Texts([&] { TArray<TStrW> read; LoadCookieWhiteList(config, read); return read; }()),
              Texts(whiteList));
}

TEST(CookiesDetailsDialog, CancelHandsNothingBack)
{
    CLanguageScope language(L"EN");
    TArray<TStrW> cookies = List({L"a.com", L"b.com"});
    TArray<TStrW> whiteList;
    CCookiesDetailsDriver driver([](Dialog& dialog) {
        EXPECT_FALSE(IsWindowEnabled(dialog.GetControlWindow(Dialog::ID_LIST_WHITELIST)));
        Select(dialog, Dialog::ID_LIST_COOKIES, 0);
        SendMessageW(CCookiesDetailsDriver::Button(dialog.GetHandle(), L"Keep >>"), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowEnabled(dialog.GetControlWindow(Dialog::ID_LIST_WHITELIST)));
    }, IDCANCEL);
    EXPECT_EQ(Dialog::Show(nullptr, cookies, whiteList), RESULT_USER_CANCELED);
    ASSERT_TRUE(driver.Ran());
    EXPECT_TRUE(whiteList.IsEmpty());
}
