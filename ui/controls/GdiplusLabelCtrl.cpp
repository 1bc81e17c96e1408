// Velmorak::Zuli::CGdiplusLabelCtrl.
#include "ui/controls/GdiplusLabelCtrl.h"
#include "ui/units/DialogUnits.h"

namespace Velmorak::Zuli {

void CGdiplusLabelCtrl::RenderText(HDC dc, const RECT& rect, COLORREF colour)
{
    // the copy of the text may be a password shown in a label: it wipes itself
    TStrW text = GetWindowText();
    RenderLabelText(dc, reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)), text, rect, colour,
                    m_supersampling, m_style, m_alignment);
}

void CGdiplusLabelCtrl::DrawContent(HDC dc)
{
    DrawParentBackground(dc);
    RECT client;
    GetClientRect(m_hWnd, &client);
    RenderText(dc, client, GetTextColor());
}

LRESULT CGdiplusLabelCtrl::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
{
    SetPropW(m_hWnd, PROP_WNDCLASS, const_cast<wchar_t*>(L"STATIC"));
    // text is rendered at 4 times its size, at 2 times on dialogs that are scaled already
    m_supersampling = GetLayoutBaseUnit() == 8 ? 4 : 2;
    handled = FALSE;
    return 0;
}

LRESULT CGdiplusLabelCtrl::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    Refresh();
    return 0;
}

LRESULT CGdiplusLabelCtrl::OnSetText(UINT, WPARAM, LPARAM, BOOL&)
{
    LRESULT result = DefWindowProc();
    Refresh();
    return result;
}

LRESULT CGdiplusLabelCtrl::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    m_painter.OnPaint(m_hWnd);
    return 0;
}

LRESULT CGdiplusLabelCtrl::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;
}

LRESULT CGdiplusLabelCtrl::OnSetFont(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    m_font = reinterpret_cast<HFONT>(wParam);
    // the kept picture shows the old font
    m_painter.DropCache();
    if (LOWORD(lParam))
        InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

LRESULT CGdiplusLabelCtrl::OnGetFont(UINT, WPARAM, LPARAM, BOOL&)
{
    return reinterpret_cast<LRESULT>(m_font);
}

LRESULT CGdiplusLabelCtrl::OnWindowPosChanged(UINT, WPARAM, LPARAM, BOOL& handled)
{
    Refresh();
    handled = FALSE;
    return 0;
}

UINT CGdiplusLabelCtrl::LookMessage()
{
    static const UINT message = RegisterWindowMessageW(LABEL_LOOK_MESSAGE);
    return message;
}

LRESULT CGdiplusLabelCtrl::OnLook(UINT, WPARAM, LPARAM, BOOL&)
{
    return MAKELRESULT(m_style, m_supersampling);
}

} // namespace Velmorak::Zuli
