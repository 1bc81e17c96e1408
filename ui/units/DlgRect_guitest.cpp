// Tests of fitting layout rectangles to the text of real controls, by GDI and by GDI+.
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include "ui/testing/TestWindows.h"
#include "ui/drawing/TextMeasure.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// A hidden pop-up with one static text control in a known font.
class CTextWindow {
public:
    explicit CTextWindow(const wchar_t* text)
    {
        m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
        m_label = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, m_parent, nullptr,
                                  nullptr, nullptr);
        m_font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
        SendMessageW(m_label, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
    }
    ~CTextWindow()
    {
        DestroyWindow(m_parent);
        DeleteObject(m_font);
    }
    // The DrawText extent of the label's text in its font.
    SIZE Extent(UINT flags = 0, int width = 0) const
    {
        wchar_t text[256] = {};
        GetWindowTextW(m_label, text, 256);
        HDC dc = GetDC(m_label);
        HGDIOBJ old = SelectObject(dc, m_font);
        RECT r = {0, 0, width, 0};
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | flags);
        SelectObject(dc, old);
        ReleaseDC(m_label, dc);
        return {r.right - r.left, r.bottom - r.top};
    }

    HWND m_parent;
    HWND m_label;
    HFONT m_font;
};

} // namespace

TEST(DlgRectFit, GdiFitAddsOnePixelRightAndBottom)
{
    CLayoutBaseUnitScope scope(8);
    CTextWindow window(L"Secure deletion");
    SIZE extent = window.Extent();
    ASSERT_GT(extent.cx, 0);
    CDlgRect r(10, 20, 11, 21);
    r.FitWindowText(window.m_label, false, false, false);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.Width(), extent.cx + 1);
    EXPECT_EQ(r.Height(), extent.cy + 1);
}

TEST(DlgRectFit, LargeFontFitComesBackWithinOneUnit)
{
    // on a system with dialog base unit 10 a fitted rectangle, laid out again in pixels, lies
    // within one layout unit (1.25 pixels) of what the text needs
    CLayoutBaseUnitScope scope(10);
    CTextWindow window(L"Encrypted files are hidden in pictures");
    SIZE extent = window.Extent();
    CDlgRect r(16, 8, 17, 9);
    r.FitWindowText(window.m_label, false, false, false);
    RECT pixels = r;
    ScaleRectByDialogBaseUnits(nullptr, pixels);
    EXPECT_EQ(pixels.left, 20);
    EXPECT_EQ(pixels.top, 10);
    EXPECT_NEAR(pixels.right - pixels.left, extent.cx + 1, 1.25);
    EXPECT_NEAR(pixels.bottom - pixels.top, extent.cy + 1, 1.25);
    EXPECT_LE(pixels.right - pixels.left, extent.cx + 1);
}

TEST(DlgRectFit, KeepWidthAndAlignBottom)
{
    CLayoutBaseUnitScope scope(8);
    CTextWindow window(L"A text wider than the rectangle it was given");
    SIZE extent = window.Extent();
    const struct {
        const char* name;
        bool keepWidth, alignBottom;
        RECT expected;
    } rows[] = {
        {"keep width", true, false, {5, 100, 25, 100 + extent.cy + 1}},
        {"align bottom", false, true, {5, 130 - extent.cy, 5 + extent.cx + 1, 130}},
        {"both", true, true, {5, 130 - extent.cy, 25, 130}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CDlgRect r(5, 100, 25, 130);
        r.FitWindowText(window.m_label, row.keepWidth, row.alignBottom, false);
        EXPECT_EQ(r.left, row.expected.left);
        EXPECT_EQ(r.top, row.expected.top);
        EXPECT_EQ(r.right, row.expected.right);
        EXPECT_EQ(r.bottom, row.expected.bottom);
    }
}

TEST(DlgRectFit, WordBreakUsesTheWidthAndFitAttachedWidthKeepsTheHeight)
{
    CLayoutBaseUnitScope scope(8);
    CTextWindow window(L"one two three four five six seven eight nine ten");
    SIZE broken = window.Extent(DT_WORDBREAK, 60);
    CDlgRect r(0, 0, 60, 5);
    r.FitWindowText(window.m_label, false, false, true);
    EXPECT_EQ(r.Height(), broken.cy + 1);
    EXPECT_GT(broken.cy, window.Extent().cy); // it did break

    CDlgRect attached(0, 0, 60, 5);
    attached.Attach(window.m_label);
    attached.FitAttachedWidth(false);
    EXPECT_EQ(attached.Width(), window.Extent().cx + 1);
    EXPECT_EQ(attached.Height(), 5);
    // nothing happens without an attached window
    CDlgRect detached(1, 2, 3, 4);
    detached.FitAttachedWindowText(false, false, false);
    detached.FitAttachedWindowTextGdiplus(false, false);
    EXPECT_EQ(detached.right, 3);
    EXPECT_EQ(detached.bottom, 4);
}

TEST(DlgRectFit, GdiplusEmptyTextCollapsesToOnePixel)
{
    CGdiplusSession gdiplus;
    CLayoutBaseUnitScope scope(8);
    CTextWindow window(L"");
    CDlgRect r(30, 40, 90, 60);
    r.FitWindowTextGdiplus(window.m_label, false, false);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.Width(), 1);
    EXPECT_EQ(r.Height(), 1);
}

TEST(DlgRectFit, GdiplusBoxGrowsByOnePixelTwice)
{
    CGdiplusSession gdiplus;
    CLayoutBaseUnitScope scope(8);
    CTextWindow window(L"Tavrix &Shredder");
    HDC dc = GetDC(window.m_label);
    std::unique_ptr<Gdiplus::Font> font = CreateGdiplusFont(dc, window.m_font);
    std::unique_ptr<Gdiplus::StringFormat> format;
    CreateTypographicStringFormat(format);
    ASSERT_TRUE(format);
    RECT box = MeasureTextGdiplus(dc, L"Tavrix &Shredder", *font, 10, 20, 500, format.get());
    ReleaseDC(window.m_label, dc);
    ASSERT_GT(box.right, 11);

    CDlgRect r(10, 20, 510, 30);
    r.FitWindowTextGdiplus(window.m_label, false, false);
    EXPECT_EQ(r.left, box.left);
    EXPECT_EQ(r.right, box.right + 1);
    EXPECT_EQ(r.bottom, box.bottom + 1);
}

TEST(DlgRectFit, HotkeyPrefixIsNotMeasured)
{
    CGdiplusSession gdiplus;
    HDC dc = GetDC(nullptr);
    HFONT hfont = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    std::unique_ptr<Gdiplus::Font> font = CreateGdiplusFont(dc, hfont);
    std::unique_ptr<Gdiplus::StringFormat> format;
    CreateTypographicStringFormat(format);
    RECT with = MeasureTextGdiplus(dc, L"&Open", *font, 0, 0, 500, format.get());
    RECT without = MeasureTextGdiplus(dc, L"Open", *font, 0, 0, 500, format.get());
    EXPECT_EQ(with.right, without.right);
    ReleaseDC(nullptr, dc);
    DeleteObject(hfont);
}

TEST(DlgRectFit, LongTextIsMeasuredOnItsFirst8191Characters)
{
    CLayoutBaseUnitScope scope(8);
    std::wstring limit(8191, L'i');
    std::wstring longer(9000, L'i');
    CTextWindow window(limit.c_str());
    CDlgRect fitted(0, 0, 1, 1);
    fitted.FitWindowText(window.m_label, false, false, false);
    SetWindowTextW(window.m_label, longer.c_str());
    CDlgRect fittedLonger(0, 0, 1, 1);
    fittedLonger.FitWindowText(window.m_label, false, false, false);
    EXPECT_EQ(fittedLonger.right, fitted.right);
}

TEST(DlgRect, WindowRectangleRoundTripsForChildrenAndOwnedWindows)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 50, 60, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 16, 24, 80, 40, owner, nullptr,
                                 nullptr, nullptr);
    HWND owned = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 200, 160, 120, 80, owner, nullptr,
                                 nullptr, nullptr);
    for (HWND window : {child, owned}) {
        RECT before, after;
        GetWindowRect(window, &before);
        CDlgRect rect;
        CDlgRect::FromWindow(window, rect);
        rect.MoveWindow(window, TRUE);
        GetWindowRect(window, &after);
        // within the rounding of one unit each way
        EXPECT_NEAR(after.left, before.left, 2);
        EXPECT_NEAR(after.top, before.top, 2);
    }
    DestroyWindow(owned);
    DestroyWindow(owner);
}
