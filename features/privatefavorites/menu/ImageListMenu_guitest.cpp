// The favourites menu's items: as wide as their longest text needs, so that no text is cut.
#include "features/privatefavorites/menu/ImageListMenu.h"
#include "product/testing/Screenshots.h"
#include <gtest/gtest.h>
#include <string>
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

// Pictures of the panel's settings menu as its items draw themselves, in English and German:
// build/screenshots/favorites_settings_menu_<language>.png.
TEST(ImageListMenu, SettingsMenuPictures)
{
    TestWindows::CGdiplusSession gdiplus;
    const struct {
        const wchar_t* language;
        const wchar_t* texts[3];
    } menus[] = {
        {L"EN", {L"Change Password...", L"Decrypt Private Favorites...", L"Encrypt Internet Explorer Favorites..."}},
        {L"DE", {L"Passwort \u00e4ndern...", L"Private Favoriten entschl\u00fcsseln...",
                 L"Internet Explorer-Favoriten verschl\u00fcsseln..."}},
    };
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_NE(images, nullptr);
    for (const auto& each : menus) {
        CImageListMenu menu(CreatePopupMenu(), images, images);
        for (int i = 0; i < 3; ++i)
            menu.AddItem(UINT(104 + i), each.texts[i], -1);
        HDC screen = GetDC(nullptr);
        const int width = menu.ItemWidth(screen), height = GetSystemMetrics(SM_CYMENU);
        TestWindows::CPixels pixels;
        pixels.m_width = width;
        pixels.m_height = height * 3;
        pixels.m_data.assign(size_t(width) * size_t(height) * 3, 0);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height * 3;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        for (int i = 0; i < 3; ++i) {
            const RECT item = {0, i * height, width, (i + 1) * height};
            menu.DrawRecord(memory, *menu.Items()[size_t(i)], i == 2 ? ODS_SELECTED : 0, item);
        }
        GdiFlush();
        const uint32_t* source = static_cast<const uint32_t*>(bits);
        for (size_t i = 0; i < pixels.m_data.size(); ++i)
            pixels.m_data[i] = source[i] & 0xFFFFFF;
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        EXPECT_TRUE(TestWindows::SaveShot(pixels, L"favorites_settings_menu_" + std::wstring(each.language)));
    }
    ImageList_Destroy(images);
}

} // namespace PrivateFavorites
} // namespace Velmorak
