// The favourites menu's items: as wide as their longest text needs, so that no text is cut.
#include "features/privatefavorites/menu/ImageListMenu.h"
#include <gtest/gtest.h>
#include <commctrl.h>

namespace Velmorak {
namespace PrivateFavorites {

// A short text gets the least width; the German settings menu's longest text gets what it
// needs beside the image column (drawn with an ellipsis before).
TEST(ImageListMenu, ItemsAreAsWideAsTheirLongestText)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_NE(images, nullptr);
    HDC screen = GetDC(nullptr);
    const int least = CImageListMenu::ItemWidthForDpi(GetDeviceCaps(screen, LOGPIXELSX));
    {
        CImageListMenu menu(CreatePopupMenu(), images, images);
        menu.AddItem(106, L"Passwort", 1);
        EXPECT_EQ(menu.ItemWidth(screen), least);
    }
    const wchar_t longest[] = L"Internet Explorer-Favoriten verschl\u00fcsseln... und noch etwas l\u00e4nger";
    CImageListMenu menu(CreatePopupMenu(), images, images);
    menu.AddItem(106, L"Passwort \u00e4ndern...", 1);
    menu.AddSeparator();
    menu.AddItem(104, longest, 9);
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(screen, font);
    RECT text = {0, 0, 0, 0};
    DrawTextW(screen, longest, -1, &text, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(screen, old);
    DeleteObject(font);
    EXPECT_GT(text.right, least - 22) << "the fixture's text must be longer than the least width";
    // the text starts 16 + 3 + 3 pixels in
    EXPECT_GE(menu.ItemWidth(screen), 22 + int(text.right));
    ReleaseDC(nullptr, screen);
    ImageList_Destroy(images);
}

} // namespace PrivateFavorites
} // namespace Velmorak
