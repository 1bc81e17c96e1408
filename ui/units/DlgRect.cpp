// Placing and fitting layout rectangles.
#include "ui/units/DlgRect.h"
#include "core/system/GdiObjects.h"
#include "core/base/Wipe.h"
#include "ui/units/DialogUnits.h"
#include "ui/drawing/TextMeasure.h"

namespace Velmorak {

namespace {

// The most characters of a window text that fitting measures.
constexpr int FIT_TEXT_CAPACITY = 8192;

} // namespace

void CRect::DeflateRect(int l, int t, int r, int b)
{
    left += l;
    top += t;
    right -= r;
    bottom -= b;
}

CDlgRect& CDlgRect::operator=(const RECT& other)
{
    left = other.left;
    top = other.top;
    right = other.right;
    bottom = other.bottom;
    return *this;
}

void CDlgRect::FromWindow(HWND window, RECT& out)
{
    GetWindowRect(window, &out);
    // MoveWindow places a top-level window in screen coordinates, also when it has an owner
    // (which GetParent would return)
    HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&out), 2);
    UnscaleRectByDialogBaseUnits(window, out);
}

void CDlgRect::SetReference(const RECT& reference)
{
    m_reference = CRect(reference.left, reference.top, reference.right, reference.bottom);
}

void CDlgRect::UpdateFromWindow(HWND window)
{
    if (!window) {
        SetReference(*this);
        return;
    }
    RECT r;
    FromWindow(window, r);
    SetReference(r);
}

void CDlgRect::MoveWindow(HWND window, BOOL repaint) const
{
    RECT r = *this;
    ScaleRectByDialogBaseUnits(window, r);
    ::MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

void CDlgRect::UpdateWindow() const
{
    if (m_window)
        MoveWindow(m_window, TRUE);
}

void CDlgRect::MoveBelow(int gap)
{
    int height = Height();
    top = m_reference.bottom + gap;
    bottom = top + height;
}

void CDlgRect::MoveRightOf(int gap)
{
    int width = Width();
    left = m_reference.right + gap;
    right = left + width;
}

void CDlgRect::MoveLeftOf(int gap)
{
    int width = Width();
    right = m_reference.left - gap;
    left = right - width;
}

void CDlgRect::AlignLeft(bool keepWidth)
{
    if (keepWidth)
        right += m_reference.left - left;
    left = m_reference.left;
}

void CDlgRect::AlignRight(bool keepWidth)
{
    if (keepWidth)
        left += m_reference.right - right;
    right = m_reference.right;
}

void CDlgRect::AlignTop(bool keepHeight)
{
    if (keepHeight)
        bottom += m_reference.top - top;
    top = m_reference.top;
}

void CDlgRect::AlignBottom(bool keepHeight)
{
    if (keepHeight)
        top += m_reference.bottom - bottom;
    bottom = m_reference.bottom;
}

void CDlgRect::CenterVertically()
{
    int height = Height();
    top = (m_reference.top + m_reference.bottom) / 2 - height / 2;
    bottom = top + height;
}

void CDlgRect::SpanBetween(HWND leftWindow, HWND rightWindow)
{
    RECT l, r;
    FromWindow(leftWindow, l);
    FromWindow(rightWindow, r);
    left = l.right;
    right = r.left;
}

// The measured rectangle gets one more pixel to the right (or keeps its right edge) and one
// more at the bottom (or is moved up to end where it ended before).
template <class MEASURE>
void CDlgRect::FitText(HWND window, bool keepWidth, bool alignBottom, MEASURE measure)
{
    CWipedBuffer<wchar_t> text(FIT_TEXT_CAPACITY);
    if (text.Get())
        GetWindowTextW(window, text.Get(), FIT_TEXT_CAPACITY);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    RECT r = *this;
    ScaleRectByDialogBaseUnits(window, r);
    RECT o = r;
    measure(CWindowDC(window), text.Get() ? text.Get() : L"", font, r);

    r.right = keepWidth ? o.right : r.right + 1;
    if (alignBottom) {
        int height = r.bottom - r.top;
        r.bottom = o.bottom;
        r.top = o.bottom - height;
    } else {
        r.bottom += 1;
    }
    UnscaleRectByDialogBaseUnits(window, r);
    *this = r;
}

void CDlgRect::FitWindowText(HWND window, bool keepWidth, bool alignBottom, bool wordBreak)
{
    FitText(window, keepWidth, alignBottom, [wordBreak](HDC dc, const wchar_t* text, HFONT font, RECT& r) {
        CSelectObject select(dc, font ? font : GetStockObject(SYSTEM_FONT));
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | (wordBreak ? DT_WORDBREAK : 0));
    });
}

void CDlgRect::FitWindowTextGdiplus(HWND window, bool keepWidth, bool alignBottom)
{
    FitText(window, keepWidth, alignBottom, [](HDC dc, const wchar_t* text, HFONT font, RECT& r) {
        std::unique_ptr<Gdiplus::Font> gdiplusFont = CreateGdiplusFont(dc, font);
        std::unique_ptr<Gdiplus::StringFormat> format;
        CreateTypographicStringFormat(format);
        r = MeasureTextGdiplus(dc, text, *gdiplusFont, r.left, r.top, r.right - r.left, format.get());
    });
}

void CDlgRect::FitAttachedWindowText(bool keepWidth, bool alignBottom, bool wordBreak)
{
    if (m_window)
        FitWindowText(m_window, keepWidth, alignBottom, wordBreak);
}

void CDlgRect::FitAttachedWindowTextGdiplus(bool keepWidth, bool alignBottom)
{
    if (m_window)
        FitWindowTextGdiplus(m_window, keepWidth, alignBottom);
}

void CDlgRect::FitAttachedWidth(bool wordBreak)
{
    int height = Height();
    if (m_window)
        FitWindowText(m_window, false, false, wordBreak);
    bottom = top + height;
}

int FitButtonWidth(HWND window, HFONT font, const TStrW* texts, int count, int least)
{
    // a push button's text needs its edges and focus frame beside it, in pixels
    constexpr int FRAME = 16;
    CWindowDC dc(window);
    CSelectObject select(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        RECT measured = {0, 0, 0, 0};
        DrawTextW(dc, texts[i], -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        if (measured.right > widest)
            widest = measured.right;
    }
    RECT units = {0, 0, widest + FRAME, 0};
    UnscaleRectByDialogBaseUnits(window, units);
    // the way back to pixels rounds down: one unit more keeps the measured pixels
    return units.right + 1 > least ? int(units.right) + 1 : least;
}

} // namespace Velmorak
