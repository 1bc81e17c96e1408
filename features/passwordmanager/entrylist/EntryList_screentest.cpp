// A picture of the entry list in a small test window, with the two drag images beside it as the
// main window places them: records with and without captured form data, one row selected; in
// English and in German, the layout checked in each.
#include "features/passwordmanager/dragdrop/DDStatic.h"
#include "features/passwordmanager/entrylist/PasswordManagerListCtrl.h"
#include "core/resources/ResourceProvider.h"
#include "core/testing/LanguageScope.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

void ListWithDragImages(const wchar_t* shown)
{
    CLanguageScope language(shown);
    CGdiplusSession gdiplus;
    CColouredParent host(RGB(240, 240, 240), {40, 40, 420, 300}, WS_POPUP | WS_VISIBLE);
    CPasswordDatabase database;
    const struct {
        const wchar_t* title;
        int autoFill;
    } records[] = {{L"Bank of Example", 0}, {L"Forum login", 1}, {L"Webmail", 1}, {L"Online shop", 0}, {L"VPN", 0}};
    for (const auto& record : records) {
        CPasswordEntry entry;
        entry.InitNewRecord(record.title, L"pw");
        entry.SetDWORD(L"PWDATA_AUTOFILL", uint32_t(record.autoFill));
        EXPECT_GE(database.AddRecord(entry), 0);
    }
    CPasswordManagerListCtrl list;
    ASSERT_TRUE(list.Create(host, 16));
    MoveWindow(list, 10, 10, 260, 240, FALSE);
    list.SetDatabase(&database);
    list.SetListMode(Zuli::LISTMODE_ICONS);
    list.SetExtendedListViewStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    list.BuildColumns();
    RECT client;
    GetClientRect(list, &client);
    list.SetColumnWidth(0, client.right);
    list.Resort(false);
    list.SelectByName(L"Webmail");
    SetFocus(list);
    auto user = GetResourceProvider().LoadBitmapResource(L"BMP_DRAGDROP_USERNAME");
    auto password = GetResourceProvider().LoadBitmapResource(L"BMP_DRAGDROP");
    ASSERT_TRUE(user && password);
    TDDStatic<Zuli::TGdiplusImageButtonCtrl<void>> userImage, passwordImage;
    ASSERT_TRUE(userImage.Create(host, user->GetImage(), 14));
    ASSERT_TRUE(passwordImage.Create(host, password->GetImage(), 15));
    SetWindowPos(userImage, nullptr, 290, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(passwordImage, nullptr, 290, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpPending();
    CPixels pixels = CaptureClientArea(host);
    EXPECT_TRUE(SaveShot(pixels, (std::wstring(L"passwordmanager_entrylist_") + shown).c_str()));
    ExpectLayoutFits(host, ExtendedLayout());
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(0, 0)), 500);
    DestroyWindow(userImage);
    DestroyWindow(passwordImage);
}

} // namespace

TEST(EntryListScreen, ListWithDragImages)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        ListWithDragImages(language);
    }
}
