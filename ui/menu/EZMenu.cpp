// Zuli::CEZMenu: measuring and drawing the rows, the sidebar, and showing the menu.
#include "ui/menu/EZMenu.h"
#include "core/system/GdiObjects.h"
#include "core/threads/MessagePump.h"

namespace Velmorak::Zuli {

namespace {

DestroyIconFunc g_destroyIcon = nullptr;

constexpr UINT ROW_FLAGS = MF_BYPOSITION | MF_OWNERDRAW;
constexpr UINT SEPARATOR_FLAGS = MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR | MF_DISABLED;
constexpr int SEPARATOR_HEIGHT = 5;
constexpr int COLUMN_WIDTH = 100;
constexpr int TASKBAR_CLEARANCE = 26;

// Rows have no mnemonics: an "&" would only show as an underline.
TStrW WithoutAmpersands(const wchar_t* text)
{
    return TStrW(text ? text : L"").Replace(L"&", L"");
}

const wchar_t* TextOf(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// One-pixel frame: top and left in the first colour, right and bottom in the second.
void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

} // namespace

DestroyIconFunc SetDestroyIconFunction(DestroyIconFunc function)
{
    DestroyIconFunc previous = g_destroyIcon;
    g_destroyIcon = function;
    return previous;
}

BOOL DestroyMenuIcon(HICON icon)
{
    return g_destroyIcon ? g_destroyIcon(icon) : ::DestroyIcon(icon);
}

CIconsOnce::CIconsOnce()
{
    m_destroyed.SetCompareFunction(ComparePointerElements);
}

void CIconsOnce::Destroy(HICON& icon)
{
    if (icon && m_destroyed.Find(icon) < 0) {
        (void)DestroyMenuIcon(icon);   // nothing more to do with one the system refuses
        m_destroyed.Add(icon);
    }
    icon = nullptr;
}

CEZMenu::~CEZMenu()
{
    DestroyItemIcons();
    // the base destroys the menu handle
}

int CEZMenu::AppendRecord(const wchar_t* text, HICON icon, int separator)
{
    CEZMenuRecord record;
    record.m_largeIcon = icon;
    record.m_smallIcon = icon;
    record.m_text = WithoutAmpersands(text);
    record.m_separator = separator;
    int index = m_records.Add(record);
    if (index >= 0)
        ++m_entryCount;
    return index;
}

bool CEZMenu::AppendItem(UINT command, const wchar_t* text, HICON icon)
{
    if (!GetHandle())
        return false;
    int index = AppendRecord(text, icon, 0);
    if (index < 0)
        return false;
    UINT flags = command ? ROW_FLAGS : SEPARATOR_FLAGS;
    // the item data is the record's index; the records are moved when the array grows
    return InsertMenuW(GetHandle(), UINT(index), flags, command, reinterpret_cast<LPCWSTR>(INT_PTR(index))) != FALSE;
}

bool CEZMenu::AppendSeparator()
{
    if (!GetHandle())
        return false;
    int index = AppendRecord(L"", nullptr, 1);
    if (index < 0)
        return false;
    return InsertMenuW(GetHandle(), UINT(index), SEPARATOR_FLAGS, 0, reinterpret_cast<LPCWSTR>(INT_PTR(index))) != FALSE;
}

void CEZMenu::SetSidebarBitmap(HBITMAP bitmap)
{
    m_sidebar = bitmap;
    BITMAP info = {};
    if (bitmap && GetObjectW(bitmap, sizeof(info), &info)) {
        m_sidebarWidth = info.bmWidth;
        m_sidebarHeight = info.bmHeight;
    }
    m_sidebarColor = 0;
}

void CEZMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    int index = int(item->itemData);
    if (index < 0 || index >= m_records.GetCount())
        return;
    const CEZMenuRecord& record = m_records[index];
    if (record.m_separator) {
        item->itemHeight = SEPARATOR_HEIGHT;
        return;
    }
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    int saved = SaveDC(dc);
    // the menu draws in the menu font; measuring in it keeps long texts inside their rows
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    CGdiFont font;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font.Reset(CreateFontIndirectW(&metrics.lfMenuFont));
    if (font)
        SelectObject(dc, font);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, TextOf(record.m_text), record.m_text.GetLength(), &extent);
    RestoreDC(dc, saved);  // the font is no longer selected when its owner frees it
    ReleaseDC(desktop, dc);
    int iconSize = m_largeIcons ? 32 : 16;
    item->itemWidth = UINT(extent.cx + m_sidebarWidth - (m_largeIcons ? 0 : 16) -
                           (record.m_column ? 0 : COLUMN_WIDTH) + 140);
    item->itemHeight = UINT((extent.cy > iconSize ? extent.cy : iconSize) + 3);
    m_menuHeight = int(item->itemHeight) * m_entryCount;
}

void CEZMenu::DrawText(HDC dc, const RECT& rect, const CEZMenuRecord& record, COLORREF text, COLORREF back)
{
    Fill(dc, rect, back);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    RECT r = rect;
    ::DrawTextW(dc, TextOf(record.m_text), record.m_text.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

void CEZMenu::DrawSidebar(HDC dc, const RECT& item, bool selected, COLORREF highlight)
{
    if (!m_sidebar)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, m_sidebar);
    int bottom = item.bottom;
    if (m_sidebarHeight < m_menuHeight) {
        BitBlt(dc, item.left, bottom - m_sidebarHeight, m_sidebarWidth, m_sidebarHeight, memory, 0, 0, SRCCOPY);
        RECT above = {item.left, bottom - m_menuHeight, item.left + m_sidebarWidth, bottom - m_sidebarHeight};
        Fill(dc, above, selected ? highlight : m_sidebarColor);
    } else {
        BitBlt(dc, item.left, bottom - m_menuHeight, m_sidebarWidth, m_menuHeight, memory, 0, 0, SRCCOPY);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CEZMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    int index = int(item->itemData);
    if (index < 0 || index >= m_records.GetCount())
        return;
    const CEZMenuRecord& record = m_records[index];
    ++m_drawCount;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    COLORREF menu = GetSysColor(COLOR_MENU);
    COLORREF menuText = GetSysColor(COLOR_MENUTEXT);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    int saved = SaveDC(dc);
    int sidebar = m_sidebar ? m_sidebarWidth : 0;
    if (record.m_separator) {
        RECT line = {r.left + sidebar + 2, r.top + 2, r.right - 3, r.bottom + 3};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        if (m_drawCount >= m_entryCount && (item->itemAction & ODA_DRAWENTIRE)) {
            m_drawCount = 0;
            DrawSidebar(dc, r, false, highlight);
        }
        RestoreDC(dc, saved);
        return;
    }
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    int iconSize = m_largeIcons ? 32 : 16;
    int iconLeft = r.left + sidebar + 2;
    int iconEnd = r.left + sidebar + iconSize + 2;
    RECT textRect = {iconEnd + 13 + (record.m_column ? COLUMN_WIDTH : 0), r.top, r.right, r.bottom};
    COLORREF back = selected ? highlight : menu;
    COLORREF fore = selected ? highlightText : menuText;

    Fill(dc, RECT{r.left + sidebar, r.top, r.right, r.bottom}, back);
    SetMapMode(dc, MM_TEXT);
    HICON icon = m_largeIcons ? record.m_largeIcon : record.m_smallIcon;
    if (icon)
        DrawStateW(dc, nullptr, nullptr, LPARAM(icon), 0, iconLeft, r.top + 1, iconSize, iconSize, DST_ICON);
    SetBkMode(dc, OPAQUE);
    DrawText(dc, textRect, record, fore, back);
    if (!selected && (item->itemAction & ODA_SELECT))
        Frame(dc, RECT{iconLeft - 1, r.top, iconEnd, r.bottom + 1}, menu, menu);
    // Every row is drawn once when the menu opens; after the last the whole sidebar goes on.
    if ((item->itemAction & ODA_DRAWENTIRE) && m_drawCount >= m_entryCount) {
        m_drawCount = 0;
        DrawSidebar(dc, r, selected, highlight);
    }
    RestoreDC(dc, saved);
}

int CEZMenu::TrackAtCursor(HWND owner, bool returnCommand)
{
    POINT cursor = {};
    GetCursorPos(&cursor);
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    UINT flags = returnCommand ? (EZMENU_TRAY | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON)
                               : (EZMENU_TRAY | TPM_RIGHTBUTTON);
    return TrackPopupMenu(flags, cursor.x, desktop.bottom - TASKBAR_CLEARANCE, owner, nullptr);
}

int CEZMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* exclude)
{
    SetOwner(owner);
    CMenuReflector& reflector = GetReflector();
    HWND window = reflector.EnsureWindow();
    reflector.SetMenu(this);
    bool tray = (flags & EZMENU_TRAY) != 0;
    // A menu of the notification area closes on a click elsewhere only when its window is the
    // foreground one, and needs a message after it to end the shell's tracking.
    if (tray)
        SetForegroundWindow(window);
    m_drawCount = 0;
    int result = ::TrackPopupMenu(GetHandle(), flags & ~EZMENU_TRAY, x, y, 0, window, exclude);
    PumpMessages();
    if (tray)
        PostMessageW(window, WM_NULL, 0, 0);
    reflector.SetMenu(nullptr);
    return result;
}

void CEZMenu::DestroyItemIcons()
{
    // The tray puts one icon into both fields of a record, and forgotten fields keep the
    // destructor from destroying them again.
    CIconsOnce icons;
    for (CEZMenuRecord& record : m_records) {
        icons.Destroy(record.m_largeIcon);
        icons.Destroy(record.m_smallIcon);
    }
}

void CEZMenu::ForgetItemIcons()
{
    for (CEZMenuRecord& record : m_records)
        record.m_largeIcon = record.m_smallIcon = nullptr;
}

} // namespace Velmorak::Zuli
