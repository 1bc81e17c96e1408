// Tests of the anti-aliased label: what it draws over its parent for each style, its class
// name for the forms, and its rendering factor.
#include "core/text/TextConversion.h"
#include "ui/units/DialogUnits.h"
#include "ui/controls/GdiplusLabelCtrl.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

const COLORREF BACKGROUND = RGB(240, 200, 160);

// What the label draws into a bitmap of its size.
CPixels Render(CGdiplusLabelCtrl& label)
{
    RECT client;
    GetClientRect(label, &client);
    CPixels pixels;
    pixels.m_width = client.right;
    pixels.m_height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    label.DrawContent(dc);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.m_data.push_back(Rgb(GetPixel(dc, x, y)));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

TEST(GdiplusLabel, StylesDrawTextOrNothing)
{
    CGdiplusSession gdiplus;
    CColouredParent parent(BACKGROUND, {0, 0, 300, 100}, WS_POPUP);
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    const struct {
        const char* name;
        int style;
        bool drawsText;
    } rows[] = {
        {"plain", LABEL_PLAIN, true},
        {"system rendering", LABEL_SYSTEM, true},
        {"shadowed", LABEL_SHADOW, true},
        {"style 0: only the parent's background", 0, false},
        {"style 5: only the parent's background", 5, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CGdiplusLabelCtrl label;
        RECT r = {10, 10, 210, 50};
        ASSERT_TRUE(label.CreateAndTag(parent, &r, L"Tavrix"));
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        label.SetStyle(row.style);
        label.SetTextColor(RGB(0, 0, 128));
        CPixels pixels = Render(label);
        int other = pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, Rgb(BACKGROUND));
        if (row.drawsText) {
            EXPECT_GT(other, 30);
        } else {
            EXPECT_EQ(other, 0);
        }
        DestroyWindow(label);
    }
    DeleteObject(font);
}

TEST(GdiplusLabel, SeparatorLinesRunBesideTheText)
{
    CGdiplusSession gdiplus;
    CColouredParent parent(BACKGROUND, {0, 0, 300, 100}, WS_POPUP);
    HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    const struct {
        const wchar_t* text;
        bool hasText;
    } rows[] = {
        {L"Options", true},
        // no text: the two lines meet near the centre, 10 pixels apart
        {L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ToUTF8(row.text).GetBuffer());
        CGdiplusLabelCtrl label;
        RECT r = {0, 0, 200, 20};
        ASSERT_TRUE(label.CreateAndTag(parent, &r, row.text));
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        label.SetStyle(LABEL_SEPARATOR);
        CPixels pixels = Render(label);
        // a line on each side, up to 5 pixels before and after the centred text
        EXPECT_GT(pixels.CountOther(0, 0, 40, pixels.m_height, Rgb(BACKGROUND)), 20);
        EXPECT_GT(pixels.CountOther(160, 0, 200, pixels.m_height, Rgb(BACKGROUND)), 20);
        int middle = pixels.CountOther(97, 0, 103, pixels.m_height, Rgb(BACKGROUND));
        if (row.hasText) {
            EXPECT_GT(middle, 0);
        } else {
            EXPECT_EQ(middle, 0);
        }
        DestroyWindow(label);
    }
    DeleteObject(font);
}

TEST(GdiplusLabel, AnswersAsAStaticAndRendersLargerOnUnscaledDialogs)
{
    CColouredParent parent(BACKGROUND, {0, 0, 300, 100}, WS_POPUP);
    RECT r = {0, 0, 50, 20};
    const struct {
        int baseUnit;
        int factor;
    } rows[] = {{8, 4}, {10, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.baseUnit);
        CLayoutBaseUnitScope scope(row.baseUnit);
        CGdiplusLabelCtrl label;
        HWND hwnd = label.CreateAndTag(parent, &r, L"x");
        ASSERT_TRUE(hwnd);
        const auto* name = static_cast<const wchar_t*>(GetPropW(hwnd, PROP_WNDCLASS));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, L"STATIC");
        EXPECT_EQ(CWnd::FromHandle(hwnd), &label);
        EXPECT_EQ(label.GetSupersampling(), row.factor);
        // its font comes and goes like a static's
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), font);
        DestroyWindow(hwnd);
    }
}
