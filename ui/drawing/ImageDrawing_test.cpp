// Tests of where the image controls put their picture, and of the 32-bit picture copy.
#include "ui/drawing/ImageDrawing.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Velmorak;
using namespace Velmorak::Zuli;

TEST(ImageDrawing, DestinationInTheClientArea)
{
    const RECT client = {0, 0, 101, 51};
    const struct {
        const char* name;
        RECT imageRect;
        int horizontal, vertical;
        RECT expected;
    } rows[] = {
        {"no image rectangle: stretched", {0, 0, 0, 0}, IMAGE_ALIGN_CENTER, IMAGE_ALIGN_CENTER, {0, 0, 101, 51}},
        {"no height: stretched", {0, 0, 30, 0}, IMAGE_ALIGN_START, IMAGE_ALIGN_START, {0, 0, 101, 51}},
        // (0 + 101) / 2 - 30 / 2 = 35 and (0 + 51) / 2 - 20 / 2 = 15
        {"30 x 20 centred", {0, 0, 30, 20}, IMAGE_ALIGN_CENTER, IMAGE_ALIGN_CENTER, {35, 15, 65, 35}},
        {"30 x 20 top left", {5, 5, 35, 25}, IMAGE_ALIGN_START, IMAGE_ALIGN_START, {0, 0, 30, 20}},
        {"30 x 20 bottom right", {0, 0, 30, 20}, IMAGE_ALIGN_END, IMAGE_ALIGN_END, {71, 31, 101, 51}},
        {"unknown alignment keeps the client edge", {0, 0, 30, 20}, 7, IMAGE_ALIGN_END, {0, 31, 101, 51}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RECT d = ImageDestination(client, row.imageRect, row.horizontal, row.vertical);
        EXPECT_EQ(d.left, row.expected.left);
        EXPECT_EQ(d.top, row.expected.top);
        EXPECT_EQ(d.right, row.expected.right);
        EXPECT_EQ(d.bottom, row.expected.bottom);
    }
}

TEST(ImageDrawing, CopyIsThirtyTwoBitAndIndependent)
{
    TestWindows::CGdiplusSession gdiplus;
    Gdiplus::Bitmap source(3, 2, PixelFormat24bppRGB);
    source.SetPixel(0, 0, Gdiplus::Color(255, 10, 20, 30));
    source.SetPixel(2, 1, Gdiplus::Color(255, 200, 100, 50));
    std::unique_ptr<Gdiplus::Bitmap> copy(CopyBitmap32(&source));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(copy->GetWidth(), 3u);
    EXPECT_EQ(copy->GetHeight(), 2u);
    Gdiplus::Color c;
    copy->GetPixel(2, 1, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color(255, 200, 100, 50).GetValue());
    source.SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0));
    copy->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color(255, 10, 20, 30).GetValue());
    EXPECT_EQ(CopyBitmap32(nullptr), nullptr);
}
