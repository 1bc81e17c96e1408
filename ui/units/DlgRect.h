// CRect and CDlgRect: rectangles in layout units that place and size controls.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

// The system RECT with a constructor and DeflateRect.
struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
    void DeflateRect(int l, int t, int r, int b);
};

// A rectangle in layout units (parent client coordinates), the control it belongs to, and a
// reference rectangle (usually the previous control's) relative to which it is placed. The
// form keeps one as its layout cursor; builders copy and move it.
class CDlgRect : public CRect {
public:
    CDlgRect() = default;
    CDlgRect(int l, int t, int r, int b) : CRect(l, t, r, b) {}
    // Copies the rectangle only: the window and the reference stay.
    CDlgRect& operator=(const RECT& other);
    CDlgRect& operator=(const CDlgRect& other) { return *this = static_cast<const RECT&>(other); }
    CDlgRect(const CDlgRect&) = default;

    // The window's rectangle in its parent's client coordinates, in layout units.
    static void FromWindow(HWND window, RECT& out);
    // The reference becomes the window's rectangle, or this rectangle for a null window.
    void UpdateFromWindow(HWND window);
    void MoveWindow(HWND window, BOOL repaint) const;
    // Moves the attached window here (repainting); nothing without one.
    void UpdateWindow() const;
    void Attach(HWND window) { m_window = window; }
    void Detach() { m_window = nullptr; }
    HWND GetWindow() const { return m_window; }
    const CRect& GetReference() const { return m_reference; }
    void SetReference(const RECT& reference);

    // Placing relative to the reference; gaps in layout units.
    void MoveBelow(int gap);
    void MoveRightOf(int gap);
    void MoveLeftOf(int gap);
    void AlignLeft(bool keepWidth);
    void AlignRight(bool keepWidth);
    void AlignTop(bool keepHeight);
    void AlignBottom(bool keepHeight);
    void CenterVertically();
    // From the right edge of one window to the left edge of the other; top and bottom stay.
    void SpanBetween(HWND leftWindow, HWND rightWindow);

    // Fits the rectangle to the window's text (at most 8,191 characters) in the window's font,
    // measured by GDI (DrawText) or GDI+; see the .cpp for the rules on width and bottom.
    void FitWindowText(HWND window, bool keepWidth, bool alignBottom, bool wordBreak);
    void FitWindowTextGdiplus(HWND window, bool keepWidth, bool alignBottom);
    void FitAttachedWindowText(bool keepWidth, bool alignBottom, bool wordBreak);
    void FitAttachedWindowTextGdiplus(bool keepWidth, bool alignBottom);
    // The width the text needs (word-broken when asked); the height stays.
    void FitAttachedWidth(bool wordBreak);

private:
    template <class MEASURE>
    void FitText(HWND window, bool keepWidth, bool alignBottom, MEASURE measure);

    HWND m_window = nullptr;
    CRect m_reference;
};

// The width in layout units of push buttons that each hold the longest of the texts on one line
// in the font, with a button's edges and focus frame beside it; never less than least.
[[nodiscard]] int FitButtonWidth(HWND window, HFONT font, const TStrW* texts, int count, int least);

} // namespace Velmorak
