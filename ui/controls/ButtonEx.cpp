// Velmorak::Zuli::CButtonEx: set-up, pictures, tooltip and key handling.
#include "ui/controls/ButtonEx.h"
#include "core/system/SystemColors.h"
#include "core/system/WindowHelpers.h"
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
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return size;
    BITMAP bm = {};
    if (GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return size;
}

} // namespace

CButtonEx::~CButtonEx()
{
    FreeImages();
    if (m_ownedFont)
        DeleteObject(m_ownedFont);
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
        if (m_ownedFont)
            DeleteObject(m_ownedFont);
        m_ownedFont = font;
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
    for (HICON old : {m_icon, m_hoverIcon})
        if (old && old != icon && old != hoverIcon)
            DestroyIcon(old);
    m_icon = icon;
    m_hoverIcon = hoverIcon;
    m_pressedIcon = pressedIcon;
    m_alternateIcon = alternateIcon;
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
    m_bitmap = bitmap;
    m_hoverBitmap = hoverBitmap;
    m_pressedBitmap = pressedBitmap;
    m_disabledBitmap = disabledBitmap;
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
    for (HICON icon : {m_icon, m_hoverIcon})
        if (icon)
            DestroyIcon(icon);
    for (HBITMAP bitmap : {m_bitmap, m_hoverBitmap, m_disabledBitmap})
        if (bitmap)
            DeleteObject(bitmap);
    m_icon = m_hoverIcon = m_pressedIcon = m_alternateIcon = nullptr;
    m_bitmap = m_hoverBitmap = m_pressedBitmap = m_disabledBitmap = nullptr;
    m_imageWidth = m_imageHeight = 0;
}

bool CButtonEx::BuildDisabledBitmap()
{
    if (m_disabledBitmap)
        DeleteObject(m_disabledBitmap);
    m_disabledBitmap = nullptr;
    if (!m_bitmap)
        return false;
    BITMAP bm = {};
    GetObjectW(m_bitmap, sizeof(bm), &bm);
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    HGDIOBJ oldSource = SelectObject(source, m_bitmap);
    HGDIOBJ oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(target, oldTarget);
    SelectObject(source, oldSource);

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
    DeleteDC(target);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
    m_disabledBitmap = copy;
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
        m_tooltip.SetMaxTipWidth(400);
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
