// The form's layout cursor: controls stack from top to bottom at the cursor, each placed
// control moved to its rectangle when the next one is bound or the layout advances.
#include "ui/form/FormCore.h"
#include "core/registry/DeveloperConfig.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/controls/Static.h"

namespace Velmorak::Zuli {

namespace {

CDlgRect RectOfWindow(HWND window)
{
    RECT r = {};
    CDlgRect::FromWindow(window, r);
    CDlgRect rect;
    rect = r;
    return rect;
}

} // namespace

void FitLabelText(HWND window)
{
    if (!window)
        return;
    CDlgRect rect = RectOfWindow(window);
    rect.FitWindowText(window, true, false, true);
    rect.MoveWindow(window, TRUE);
}

void FitGdiplusLabelText(HWND window)
{
    if (!window)
        return;
    CDlgRect rect = RectOfWindow(window);
    rect.FitWindowTextGdiplus(window, true, false);
    rect.MoveWindow(window, TRUE);
}

void CFormCore::MoveToRect(HWND window, const RECT& rect)
{
    CDlgRect target;
    target = rect;
    target.MoveWindow(window, TRUE);
}

void CFormCore::RepaintArea(HWND window)
{
    if (!window)
        return;
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetFormWindow(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(GetFormWindow(), &r, TRUE);
}

HWND CFormCore::CreateControl(CWnd& control, DWORD style, const wchar_t* text, DWORD exStyle)
{
    RECT r = {0, 0, 10, 10};
    HMENU windowId = reinterpret_cast<HMENU>(INT_PTR(NewWindowId()));
    return control.CreateAndTag(GetFormWindow(), &r, text, style, exStyle, windowId);
}

HWND CFormCore::CreateStaticText(int id, DWORD style, const wchar_t* text, FitTextFunc fit)
{
    CStatic* label = new CStatic;
    HWND window = CreateControl(*label, style, text);
    RegisterControl(label, id, fit);
    ApplyFont(*label);
    Bind(window);
    return window;
}

void CFormCore::ApplyFont(CWnd& control)
{
    SendMessageW(control.GetHandle(), WM_SETFONT, WPARAM(m_currentFont), TRUE);
}

void CFormCore::Bind(HWND window)
{
    if (m_layout.GetWindow()) {
        m_layout.UpdateWindow();
        m_layout.Detach();
    }
    m_layout.Attach(window);
    if (window)
        m_layout = RectOfWindow(window);
}

void CFormCore::Place()
{
    CRect cursor = Cursor();
    int width = m_layout.Width();
    int height = m_layout.Height();
    m_layout.left = cursor.left;
    m_layout.top = cursor.bottom;
    m_layout.right = m_layout.left + width;
    m_layout.bottom = m_layout.top + height;
}

void CFormCore::Commit()
{
    m_layout.UpdateWindow();
    m_layout.Detach();
}

void CFormCore::Advance()
{
    if (m_autoLayout)
        AdvanceLayout(m_spacing);
}

void CFormCore::AdvanceLayout(int dy)
{
    RECT area = GetLayoutArea();
    if (m_autoLayout)
        Commit();
    else
        m_layout = Cursor();
    m_layout.left = area.left + m_leftIndent;
    m_layout.right = area.right - m_rightIndent;
    m_layout.top += dy;
    m_layout.bottom += dy;
    SetCursor(m_layout);
}

void CFormCore::BeginLayout()
{
    m_currentFont = m_defaultFont;
    RECT area = GetLayoutArea();
    m_layout = area;
    SetCursor(area);
}

void CFormCore::SetLayoutRect(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, top};
    m_layout = r;
    SetCursor(r);
}

void CFormCore::SetLeftIndent(int units)
{
    m_leftIndent = units;
    AdvanceLayout(0);
}

void CFormCore::SetRightIndent(int units)
{
    m_rightIndent = units;
    AdvanceLayout(0);
}

void CFormCore::DrawLayoutArea(Gdiplus::Graphics& graphics)
{
    RECT area = GetLayoutArea();
    Gdiplus::Pen red(Gdiplus::Color(0xFFFF0000), 1.0f);
    // As a closed outline: the area has no height, and a rectangle without height may be
    // drawn as nothing at all.
    const Gdiplus::Point outline[] = {{INT(area.left), INT(area.top)},
                                      {INT(area.right), INT(area.top)},
                                      {INT(area.right), INT(area.bottom)},
                                      {INT(area.left), INT(area.bottom)},
                                      {INT(area.left), INT(area.top)}};
    graphics.DrawLines(&red, outline, 5);
}

void CFormCore::DrawDeveloperRect(Gdiplus::Graphics& graphics)
{
    if (GetDeveloperConfig().IsDrawTFormBaseRect())
        DrawLayoutArea(graphics);
}

} // namespace Velmorak::Zuli
