// Tests of icons and images turned into bitmaps for the image controls.
#include "ui/drawing/IconBitmap.h"
#include "core/system/WindowsVersion.h"
#include "ui/testing/TestForm.h"
#include <memory>

using namespace Velmorak;

TEST(IconBitmap, IconsBecomeBitmapsOfTheirSize)
{
    TestWindows::CGdiplusSession gdiplus;
    // Half-transparent blue: XP-style copies keep the alpha channel pixel for pixel.
    HICON icon = TestWindows::MakeIcon(20, 0x800000FF);
    struct {
        const char* name;
        int version;
        bool exactPixels;
    } rows[] = {{"XP", WINVER_CODE_XP_PRO, true}, {"2003", WINVER_CODE_2003, true}, {"Windows 10", WINVER_CODE_10, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon, row.version));
        ASSERT_NE(nullptr, bitmap);
        EXPECT_EQ(20u, bitmap->GetWidth());
        EXPECT_EQ(20u, bitmap->GetHeight());
        if (row.exactPixels) {
            Gdiplus::Color pixel;
            bitmap->GetPixel(5, 7, &pixel);
            EXPECT_EQ(0x800000FFu, uint32_t(pixel.GetValue()));
            EXPECT_EQ(PixelFormat32bppARGB, bitmap->GetPixelFormat());
        }
    }
    DestroyIcon(icon);
    EXPECT_EQ(nullptr, CreateBitmapFromIcon(nullptr));
}

TEST(IconBitmap, ImagesThatAreNoBitmapsAreDrawnIntoOne)
{
    TestWindows::CGdiplusSession gdiplus;
    std::unique_ptr<Gdiplus::Bitmap> holder;
    EXPECT_EQ(nullptr, BitmapOfImage(nullptr, holder));
    Gdiplus::Bitmap bitmap(7, 5, PixelFormat32bppARGB);
    EXPECT_EQ(&bitmap, BitmapOfImage(&bitmap, holder)) << "a bitmap is used as it is";
    EXPECT_EQ(nullptr, holder);

    // a metafile recorded with a 12 x 9 frame
    HDC screen = GetDC(nullptr);
    Gdiplus::RectF frame(0, 0, 12, 9);
    auto* metafile = new Gdiplus::Metafile(screen, frame, Gdiplus::MetafileFrameUnitPixel);
    ReleaseDC(nullptr, screen);
    {
        Gdiplus::Graphics graphics(metafile);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        graphics.FillRectangle(&red, 0, 0, 12, 9);
    }
    Gdiplus::Bitmap* copy = BitmapOfImage(metafile, holder);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(holder.get(), copy);
    EXPECT_EQ(metafile->GetWidth(), copy->GetWidth());
    delete metafile;
}
