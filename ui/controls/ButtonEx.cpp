// Velmorak::Zuli::CButtonEx: set-up, pictures, tooltip and key handling; owner drawing; the
// message map of hover and pressed states.
#include "ui/controls/ButtonEx.h"
#include "core/base/Wipe.h"
#include "core/system/SystemColors.h"
#include "core/system/WindowHelpers.h"
#include "ui/drawing/IconInfo.h"
#include "ui/units/DialogFont.h"
#include <vector>

namespace Velmorak::Zuli {

namespace {

constexpr UINT ANIMATION_TIMER = 100;
constexpr COLORREF LINK_BLUE = 0xFF0000;

// The size of an icon's colour bitmap; the icon-information bitmaps are deleted again.
SIZE IconSize(HICON icon)
{
    SIZE size = {0, 0};
    CIconBitmaps bitmaps(icon);
    if (!bitmaps.m_valid)
        return size;
    const ICONINFO& info = bitmaps.m_info;
    BITMAP bm = {};
    if (GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    return size;
}

} // namespace

CButtonEx::~CButtonEx()
{
    FreeImages();
}

void CButtonEx::InitOwnerDraw(int type, BOOL transparent, BOOL showFocus, HICON icon, HICON alternateIcon,
                              HICON hoverIcon, HICON pressedIcon, HBITMAP bitmap, HBITMAP hoverBitmap,
                              HBITMAP pressedBitmap, HBITMAP disabledBitmap, COLORREF textColor,
                              COLORREF hoverColor, COLORREF focusColor, HCURSOR cursor, UINT animationPeriod)
{
    m_ownerDrawInit = 1;
    if ((GetWindowLongW(m_hWnd, GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    if (transparent)
        m_transparent = 1;
    m_showFocus = showFocus ? 1 : 0;
    m_type = type;
    if (icon)
        SetIcon(icon, hoverIcon, pressedIcon, alternateIcon, animationPeriod);
    if (bitmap)
        SetBitmap(bitmap, hoverBitmap, pressedBitmap, disabledBitmap);
    for (auto [field, value] : {std::pair<COLORREF*, COLORREF>{&m_textColor, textColor},
                                {&m_hoverColor, hoverColor},
                                {&m_focusColor, focusColor}}) {
        if (value != KEEP_COLOR)
            *field = value;
    }
    if (cursor)
        m_cursor = cursor;
}

void CButtonEx::InitAsHyperlink(HCURSOR cursor)
{
    TStrW face = GetDialogFontFaceName();
    HFONT font = CreateSimpleFont(face, FontPointsToHeight(nullptr, 8), FW_NORMAL, FALSE, TRUE);
    if (font) {
        m_ownedFont.Reset(font);
        SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    m_ownerDrawInit = 1;
    if ((GetWindowLongW(m_hWnd, GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    m_textColor = m_hoverColor = m_focusColor = LINK_BLUE;
    m_transparent = 1;
    m_type = TYPE_LINK;
    m_showFocus = 0;
    if (cursor)
        m_cursor = cursor;
}

void CButtonEx::SetIcon(HICON icon, HICON hoverIcon, HICON pressedIcon, HICON alternateIcon, UINT animationPeriod)
{
    if (!icon)
        return;
    // the icon and the hover icon belong to the button: the ones they replace go now, unless
    // they are handed in again
    for (CGdiIcon* field : {&m_icon, &m_hoverIcon}) {
        HICON old = field->Detach();
        if (old && old != icon && old != hoverIcon)
            CGdiIcon dropped(old);
    }
    m_icon.Reset(icon);
    m_hoverIcon.Reset(hoverIcon);
    m_pressedIcon.Reset(pressedIcon);
    m_alternateIcon.Reset(alternateIcon);
    SIZE size = IconSize(icon);
    m_imageWidth = size.cx;
    m_imageHeight = size.cy;
    if (!m_hWnd)
        return;
    if (alternateIcon || animationPeriod)
        SetAnimation(animationPeriod);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CButtonEx::SetAnimation(UINT period)
{
    if (period == m_animationPeriod)
        return;
    if (m_animationPeriod)
        KillTimer(m_hWnd, ANIMATION_TIMER);
    m_animationPeriod = period;
    if (period)
        SetTimer(m_hWnd, ANIMATION_TIMER, period / 2, nullptr);
    m_phase = 0;
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CButtonEx::SetBitmap(HBITMAP bitmap, HBITMAP hoverBitmap, HBITMAP pressedBitmap, HBITMAP disabledBitmap)
{
    FreeImages();
    if (!bitmap)
        return;
    m_bitmap.Reset(bitmap);
    m_hoverBitmap.Reset(hoverBitmap);
    m_pressedBitmap.Reset(pressedBitmap);
    m_disabledBitmap.Reset(disabledBitmap);
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof(bm), &bm);
    m_imageWidth = bm.bmWidth;
    m_imageHeight = bm.bmHeight;
    BuildDisabledBitmap();
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CButtonEx::FreeImages()
{
    for (CGdiIcon* icon : {&m_icon, &m_hoverIcon})
        icon->Reset();
    for (CGdiBitmap* bitmap : {&m_bitmap, &m_hoverBitmap, &m_disabledBitmap})
        bitmap->Reset();
    m_pressedIcon.Reset();
    m_alternateIcon.Reset();
    m_pressedBitmap.Reset();
    m_imageWidth = m_imageHeight = 0;
}

bool CButtonEx::BuildDisabledBitmap()
{
    m_disabledBitmap.Reset();
    if (!m_bitmap)
        return false;
    BITMAP bm = {};
    GetObjectW(m_bitmap, sizeof(bm), &bm);
    CWindowDC screen(nullptr);
    CMemoryDC source(screen);
    CMemoryDC target(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    {
        CSelectObject selectSource(source, m_bitmap);
        CSelectObject selectTarget(target, copy);
        BitBlt(target, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    }

    // the background colour becomes white, so the disabled drawing does not emboss it
    COLORREF key = m_backgroundColor == NO_COLOR ? GetSystemColors().m_face : m_backgroundColor;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<RGBQUAD> pixels(size_t(bm.bmWidth) * size_t(bm.bmHeight));
    if (!pixels.empty() && GetDIBits(target, copy, 0, UINT(bm.bmHeight), pixels.data(), &info, DIB_RGB_COLORS)) {
        for (RGBQUAD& p : pixels) {
            COLORREF colour = RGB(p.rgbRed, p.rgbGreen, p.rgbBlue);
            if (colour == key && colour != RGB(255, 255, 255))
                p.rgbRed = p.rgbGreen = p.rgbBlue = 255;
        }
        SetDIBits(target, copy, 0, UINT(bm.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    }
    m_disabledBitmap.Reset(copy);
    return true;
}

void CButtonEx::UpdateTextTooltip(const wchar_t* text)
{
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = GetParent(m_hWnd);
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = const_cast<wchar_t*>(text);
    if (!text) {
        if (m_tooltip.GetHandle())
            m_tooltip.Activate(FALSE);
        return;
    }
    if (!m_tooltip.GetHandle()) {
        if (!m_tooltip.Create(m_hWnd, nullptr, nullptr, WS_POPUP | TTS_ALWAYSTIP))
            return;
        (void)m_tooltip.SetMaxTipWidth(400);  // the previous width is not needed
        m_tooltip.AddTool(tool);
    } else {
        m_tooltip.UpdateTipText(tool);
    }
    m_tooltip.Activate(TRUE);
}

BOOL CButtonEx::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd != m_hWnd)
        return FALSE;
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (m_tooltip.GetHandle())
            m_tooltip.RelayEvent(msg);
        return FALSE;
    case WM_KEYDOWN:
        if (msg->wParam != VK_RETURN)
            return FALSE;
        // a click through the parent; the key itself is consumed
        SendMessageW(GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hWnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace Velmorak::Zuli

// Owner drawing of background, frame, picture, text and focus, and
// the area of the button that reacts to the mouse.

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
    CWindowDC dc(m_hWnd);
    HGDIOBJ oldFont = SelectButtonFont(dc);
    DrawTextW(dc, text.Get(), length, &measured, (format & ~DWORD(DT_VCENTER | DT_END_ELLIPSIS)) | DT_CALCRECT);
    SelectObject(dc, oldFont);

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

// The message map: hover and pressed states, cursor, hit test, font,
// blinking and the tooltip check.

namespace Velmorak::Zuli {

namespace {

POINT PointOf(LPARAM lParam)
{
    return {short(LOWORD(lParam)), short(HIWORD(lParam))};
}

} // namespace

bool CButtonEx::InHotRect(LPARAM clientPoint)
{
    // a click sent without a position (0, 0) counts as one on the button
    if (clientPoint == 0)
        return true;
    RECT hot = GetHotRect();
    return PtInRect(&hot, PointOf(clientPoint)) != FALSE;
}

void CButtonEx::ClearMouseState()
{
    m_buttonDown = m_pressTracking = m_mouseOver = m_pointerInside = 0;
}

void CButtonEx::Repaint()
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
}

void CButtonEx::RedrawNow()
{
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CButtonEx::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    m_textCutCheck = m_autoTooltip;
    GetHotRect();
    return 0;
}

// The system button still hears the focus change and the mode cancel, so its own state stays
// right; this only drops the hover and pressed look.
LRESULT CButtonEx::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    ClearMouseState();
    Repaint();
    handled = FALSE;
    return 0;
}

LRESULT CButtonEx::OnEnable(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (!wParam) {
        m_buttonDown = m_pressTracking = m_mouseOver = 0;
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
    }
    handled = FALSE;
    return 0;
}

LRESULT CButtonEx::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;
}

LRESULT CButtonEx::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    RECT hot = GetHotRect();
    if (!m_cursor || !PtInRect(&hot, point)) {
        handled = FALSE;
        return 0;
    }
    SetCursor(m_cursor);
    return TRUE;
}

LRESULT CButtonEx::OnSetFont(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    m_font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam)) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
    handled = FALSE;
    return 0;
}

LRESULT CButtonEx::OnGetFont(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (!m_font)
        handled = FALSE;
    return reinterpret_cast<LRESULT>(m_font);
}

LRESULT CButtonEx::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    POINT point = PointOf(lParam);
    ScreenToClient(m_hWnd, &point);
    RECT hot = GetHotRect();
    return PtInRect(&hot, point) ? HTCLIENT : HTNOWHERE;
}

LRESULT CButtonEx::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (wParam != ANIMATION_TIMER) {
        handled = FALSE;
        return 0;
    }
    m_phase = !m_phase;
    RedrawNow();
    return 0;
}

LRESULT CButtonEx::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    m_pointerInside = 0;
    bool leftDown = (wParam & MK_LBUTTON) != 0;
    if (!leftDown && m_type == TYPE_STANDARD)
        return 0;
    bool changed = false;
    bool captured = GetCapture() == m_hWnd;
    if (InHotRect(lParam)) {
        m_pointerInside = 1;
        changed |= !m_mouseOver;
        m_mouseOver = 1;
        if (leftDown && m_pressTracking) {
            changed |= !m_buttonDown;
            m_buttonDown = 1;
        }
        if (!captured) {
            SetCapture(m_hWnd);
            Repaint();
            return 0;
        }
    } else {
        if (leftDown && m_buttonDown) {
            m_buttonDown = 0;
            changed = true;
        } else if (!leftDown && m_mouseOver) {
            m_mouseOver = 0;
            changed = true;
        }
        if (captured && !leftDown) {
            ReleaseCapture();
            Repaint();
            return 0;
        }
    }
    if (changed)
        Repaint();
    return 0;
}

LRESULT CButtonEx::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!InHotRect(lParam))
        return 0;
    m_buttonDown = m_pressTracking = m_mouseOver = 1;
    if (GetCapture() != m_hWnd)
        SetCapture(m_hWnd);
    Repaint();
    return 0;
}

LRESULT CButtonEx::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // the system button sends BN_CLICKED only while it still holds the capture: it goes first
    LRESULT result = DefWindowProc();
    if (!InHotRect(lParam))
        return result;
    m_buttonDown = m_pressTracking = m_mouseOver = 0;
    Repaint();
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    return result;
}

LRESULT CButtonEx::OnLButtonDblClk(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!InHotRect(lParam))
        return 0;
    m_buttonDown = m_pressTracking = m_mouseOver = 1;
    Repaint();
    return 0;
}

} // namespace Velmorak::Zuli
