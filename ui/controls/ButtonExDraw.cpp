// Velmorak::Zuli::CButtonEx: owner drawing of background, frame, picture, text and focus, and
// the area of the button that reacts to the mouse.
#include "core/system/SystemColors.h"
#include "core/base/Wipe.h"
#include "ui/controls/ButtonEx.h"

namespace Velmorak::Zuli {

namespace {

// The most characters of the button text that are drawn and measured.
constexpr int MAX_BUTTON_TEXT = 260;

void FillSolidRect(HDC dc, const RECT& r, COLORREF colour)
{
    COLORREF old = SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// A frame one pixel wide: top and left edges in one colour, bottom and right in the other.
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    FillSolidRect(dc, {r.left, r.top, r.left + w - 1, r.top + 1}, topLeft);
    FillSolidRect(dc, {r.left, r.top, r.left + 1, r.top + h - 1}, topLeft);
    FillSolidRect(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillSolidRect(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

// The window text, at most MAX_BUTTON_TEXT characters, in a buffer that wipes itself.
int ReadButtonText(HWND hwnd, CWipedBuffer<wchar_t>& text)
{
    if (!text.Reset(MAX_BUTTON_TEXT + 1))
        return 0;
    return GetWindowTextW(hwnd, text.Get(), MAX_BUTTON_TEXT + 1);
}

} // namespace

// Where the picture goes (its drawn rectangle) and where the text goes.
struct CButtonEx::CContentLayout {
    bool m_hasPicture;
    RECT m_picture;
    RECT m_text;
};

CButtonEx::CContentLayout CButtonEx::LayOut(const RECT& rect, bool hasText) const
{
    CContentLayout layout = {m_imageWidth != 0, {}, rect};
    if (!layout.m_hasPicture)
        return layout;
    RECT column = rect;
    if (hasText) {
        if (m_imageRight) {
            column.left = rect.right - m_imageWidth;
            layout.m_text.right = column.left;
        } else {
            column.right = rect.left + m_imageWidth;
            layout.m_text.left = column.right;
        }
    } else {
        layout.m_text = {rect.left, rect.top, rect.left, rect.top};
    }
    int x = column.left;
    int y = rect.top;
    // a bitmap alone on a button is drawn at its top left, not centred
    if (hasText || m_icon) {
        x += ((column.right - column.left) - m_imageWidth) / 2;
        int dy = ((rect.bottom - rect.top) - m_imageHeight) / 2;
        if (dy > 0)
            y += dy;
    }
    layout.m_picture = {x, y, x + m_imageWidth, y + m_imageHeight};
    return layout;
}

UINT CButtonEx::TextFormat() const
{
    DWORD style = DWORD(GetWindowLongW(m_hWnd, GWL_STYLE));
    UINT format = DT_END_ELLIPSIS;
    if (!(style & BS_TOP))
        format |= DT_VCENTER;
    format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    if ((style & BS_CENTER) == BS_LEFT)
        format |= DT_LEFT;
    else if ((style & BS_CENTER) == BS_RIGHT)
        format |= DT_RIGHT;
    else
        format |= DT_CENTER;
    return format;
}

void CButtonEx::DrawItem(DRAWITEMSTRUCT* item)
{
    item->rcItem.left += 1;
    item->rcItem.top += 1;
    RECT r = item->rcItem;
    DrawButtonBackground(item->hDC, r);
    DrawButtonBorder(item->hDC, r, item->itemState);
    DrawButtonContent(item->hDC, r, item->itemState);
    if ((item->itemState & ODS_FOCUS) && m_showFocus)
        DrawButtonFocus(item->hDC, r);
}

void CButtonEx::DrawButtonBackground(HDC dc, const RECT& rect)
{
    if (m_transparent) {
        POINT origin = {0, 0};
        HWND parent = GetParent(m_hWnd);
        MapWindowPoints(m_hWnd, parent, &origin, 1);
        POINT old;
        SetWindowOrgEx(dc, origin.x, origin.y, &old);
        SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        SetWindowOrgEx(dc, old.x, old.y, nullptr);
    } else if (m_backgroundColor == NO_COLOR) {
        FillRect(dc, &rect, GetSystemColors().m_faceBrush);
    } else {
        FillSolidRect(dc, rect, m_backgroundColor);
    }
}

void CButtonEx::DrawButtonBorder(HDC dc, RECT& r, UINT state)
{
    const SystemColors& colours = GetSystemColors();
    if (m_type == TYPE_LINK) {
        InflateRect(&r, 0, -2);
        return;
    }
    bool pressed = (m_buttonDown && m_mouseOver) || (state & ODS_SELECTED);
    if (pressed) {
        Draw3dRect(dc, r, colours.m_darkShadow, colours.m_highlight);
        InflateRect(&r, -1, -1);
        if (m_type != TYPE_FLAT) {
            Draw3dRect(dc, r, colours.m_shadow, colours.m_light);
            InflateRect(&r, -1, -1);
        }
        r.left += m_pressedOffsetX;
        r.top += m_pressedOffsetY;
        return;
    }
    if (m_type == TYPE_FLAT && !m_mouseOver) {
        InflateRect(&r, -2, -2);
        return;
    }
    Draw3dRect(dc, r, colours.m_highlight, colours.m_darkShadow);
    InflateRect(&r, -1, -1);
    if (m_type == TYPE_STANDARD || (m_type == TYPE_HOTTRACK && m_mouseOver)) {
        Draw3dRect(dc, r, colours.m_light, colours.m_shadow);
        InflateRect(&r, -1, -1);
    }
}

void CButtonEx::DrawButtonFocus(HDC dc, const RECT& rect)
{
    RECT f = rect;
    InflateRect(&f, -2, -2);
    COLORREF edge = m_backgroundColor == NO_COLOR ? GetSystemColors().m_face : m_backgroundColor;
    Draw3dRect(dc, f, edge, edge);
    DrawFocusRect(dc, &f);
}

HGDIOBJ CButtonEx::SelectButtonFont(HDC dc)
{
    return SelectObject(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
}

void CButtonEx::DrawButtonContent(HDC dc, RECT& rect, UINT state)
{
    const SystemColors& colours = GetSystemColors();
    CWipedBuffer<wchar_t> text(0);
    int length = ReadButtonText(m_hWnd, text);
    CContentLayout layout = LayOut(rect, length > 0);

    HGDIOBJ oldFont = SelectButtonFont(dc);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = m_textColor == NO_COLOR ? colours.m_text : m_textColor;
    if ((state & ODS_FOCUS) && m_focusColor != NO_COLOR)
        colour = m_focusColor;
    if (m_mouseOver && m_hoverColor != NO_COLOR)
        colour = m_hoverColor;
    COLORREF oldColour = ::GetTextColor(dc);
    bool embossed = (state & ODS_DISABLED) && m_embossDisabled;

    if (length > 0) {
        UINT format = TextFormat();
        RECT t = layout.m_text;
        if (embossed) {
            ::SetTextColor(dc, colours.m_highlight);
            RECT shadow = t;
            OffsetRect(&shadow, 1, 1);
            DrawTextW(dc, text.Get(), length, &shadow, format);
            ::SetTextColor(dc, colours.m_grayText);
        } else {
            ::SetTextColor(dc, colour);
        }
        DrawTextW(dc, text.Get(), length, &t, format);
        if (m_textCutCheck) {
            SIZE extent = {};
            GetTextExtentPoint32W(dc, text.Get(), length, &extent);
            UpdateTextTooltip(extent.cx > layout.m_text.right - layout.m_text.left ? text.Get() : nullptr);
            m_textCutCheck = 0;
        }
    }

    if (layout.m_hasPicture) {
        UINT flags = embossed ? DSS_DISABLED : DSS_NORMAL;
        const RECT& p = layout.m_picture;
        if (m_icon) {
            HICON icon = m_icon;
            if (m_phase && m_alternateIcon)
                icon = m_alternateIcon;
            if (m_hoverIcon && m_mouseOver)
                icon = m_hoverIcon;
            if (m_hoverIcon && m_buttonDown && m_pressedIcon)
                icon = m_pressedIcon;
            DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, p.left, p.top, m_imageWidth,
                       m_imageHeight, DST_ICON | flags);
        } else if (m_bitmap) {
            HBITMAP bitmap = m_bitmap;
            if (embossed && m_disabledBitmap)
                bitmap = m_disabledBitmap;
            else if (m_buttonDown && m_pressedBitmap)
                bitmap = m_pressedBitmap;
            else if (m_mouseOver && m_hoverBitmap)
                bitmap = m_hoverBitmap;
            DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, p.left, p.top, m_imageWidth,
                       m_imageHeight, DST_BITMAP | flags);
        }
    }
    ::SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

RECT CButtonEx::GetHotRect()
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_hotRect = client;
    if (m_type != TYPE_LINK || m_wholeArea)
        return m_hotRect;
    CWipedBuffer<wchar_t> text(0);
    int length = ReadButtonText(m_hWnd, text);
    if (length == 0)
        return m_hotRect;
    // the content rectangle the drawing uses: one pixel in at the top left, two off the top and
    // bottom for the link's missing frame
    RECT content = client;
    content.left += 1;
    content.top += 1;
    InflateRect(&content, 0, -2);
    CContentLayout layout = LayOut(content, true);

    UINT format = TextFormat();
    RECT measured = layout.m_text;
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ oldFont = SelectButtonFont(dc);
    DrawTextW(dc, text.Get(), length, &measured, (format & ~DWORD(DT_VCENTER | DT_END_ELLIPSIS)) | DT_CALCRECT);
    SelectObject(dc, oldFont);
    ReleaseDC(m_hWnd, dc);

    const RECT& area = layout.m_text;
    int width = measured.right - measured.left;
    int height = measured.bottom - measured.top;
    int left = area.left;
    if (format & DT_CENTER)
        left = (area.left + area.right - width) / 2;
    else if (format & DT_RIGHT)
        left = area.right - width;
    int top = area.top;
    if ((format & DT_VCENTER) && (format & DT_SINGLELINE))
        top = (area.top + area.bottom - height) / 2;
    RECT hot = {left, top, left + width, top + height};
    if (layout.m_hasPicture)
        UnionRect(&hot, &hot, &layout.m_picture);
    m_hotRect = hot;
    return m_hotRect;
}

} // namespace Velmorak::Zuli
