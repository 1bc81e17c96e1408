// Velmorak::Zuli::CGdiplusLabelCtrl: a text label drawn anti-aliased with GDI+ over its parent's
// background, repainted from a cached picture.
#pragma once
#include "ui/drawing/LabelRenderer.h"
#include "ui/window/MessageMap.h"
#include "ui/drawing/OwnedPainter.h"
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

// Takes its text by WM_SETTEXT and its font by WM_SETFONT like a system static (and answers to
// the class name "STATIC" in "Zuli.WndClass"); colour, style and alignment are set directly.
// The picture is rendered again on every change of size, position, text or font.
class CGdiplusLabelCtrl : public CWnd {
public:
    CGdiplusLabelCtrl() : m_painter(*this) {}
    ZULI_DECLARE_WND_CLASS(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    virtual COLORREF GetTextColor() { return m_textColor; }
    // Each setter renders a shown label again.
    void SetTextColor(COLORREF colour) { ChangeLook(m_textColor, colour); }
    [[nodiscard]] int GetStyle() const { return m_style; }
    void SetStyle(int style) { ChangeLook(m_style, style); }
    [[nodiscard]] int GetAlignment() const { return m_alignment; }
    void SetAlignment(int alignment) { ChangeLook(m_alignment, alignment); }
    // The font without WM_SETFONT (the forms hand theirs over this way); not owned.
    void SetFontHandle(HFONT font) { m_font = font; }
    [[nodiscard]] int GetSupersampling() const { return m_supersampling; }
    // Renders the cached picture again and repaints.
    void Refresh() { m_painter.Refresh(m_hWnd); }

    // The painter's content: the parent's background and the text.
    virtual void DrawContent(HDC dc);
    void DrawBackground(HDC) {}

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_SETFONT, OnSetFont)
    ZULI_MESSAGE_HANDLER(WM_GETFONT, OnGetFont)
    ZULI_MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
    ZULI_MESSAGE_HANDLER(LookMessage(), OnLook)
    ZULI_END_MSG_MAP()

    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetText(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFont(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetFont(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnWindowPosChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // LABEL_LOOK_MESSAGE: MAKELRESULT(style, factor), what the text is drawn with.
    LRESULT OnLook(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    static UINT LookMessage();

protected:
    // Draws the text into the rectangle with the label's factor, style and alignment.
    void RenderText(HDC dc, const RECT& rect, COLORREF colour);

    TOwnedPainter<CGdiplusLabelCtrl> m_painter;

private:
    template <class V>
    void ChangeLook(V& field, V value)
    {
        field = value;
        if (m_hWnd)
            Refresh();
    }

    HFONT m_font = nullptr;
    COLORREF m_textColor = 0;
    int m_style = LABEL_PLAIN;
    int m_alignment = LABEL_ALIGN_NEAR;
    int m_supersampling = 1;
};

} // namespace Velmorak::Zuli
