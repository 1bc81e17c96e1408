// The tool bar image lists: an icon goes in as it is, darker into the hot list and pale grey
// into the disabled list, whether the copies are added as alpha icons or over magenta.
#include "ui/xmldialog/XmlDialogImages.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// The colour (0xRRGGBB) in the middle of an image drawn over white.
uint32_t MiddleColour(HIMAGELIST list, int index)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    COLORREF c = GetPixel(dc, 8, 8);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

} // namespace

TEST(XmlDialogImages, IconsGoIntoAllThreeListsWithTheirCopies)
{
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "alpha icons" : "over magenta");
        CXmlToolbarImages images;
        ASSERT_TRUE(images.Create(16));
        HICON icon = TestWindows::MakeIcon(16, 0xFF0AC81Eu);
        EXPECT_EQ(0, images.AddIcon(icon, alpha));
        EXPECT_EQ(1, images.AddIcon(icon, alpha));
        EXPECT_EQ(-1, images.AddIcon(nullptr, alpha));
        for (HIMAGELIST list : {images.GetNormal(), images.GetHot(), images.GetDisabled()})
            EXPECT_EQ(2, ImageList_GetImageCount(list));
        EXPECT_EQ(0x0AC81Eu, MiddleColour(images.GetNormal(), 1));
        EXPECT_EQ(0x04BC12u, MiddleColour(images.GetHot(), 1));
        // grey 123.81 rounds to 124, paled to 178
        EXPECT_EQ(0xB2B2B2u, MiddleColour(images.GetDisabled(), 1));
        DestroyIcon(icon);
    }
}
