// CImageListMenu: owner-drawn items with images of two lists.
#include "features/privatefavorites/menu/ImageListMenu.h"
#include <algorithm>

namespace Velmorak {
namespace PrivateFavorites {

HFONT CreateMenuFont()
{
    // The record without the padded border of later systems: 500 bytes, which every system takes.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = 500;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return nullptr;
    return CreateFontIndirectW(&metrics.lfMenuFont);
}

CImageListMenu::CImageListMenu(HMENU popup, HIMAGELIST cold, HIMAGELIST hot)
    : CMenuT<1>(popup), m_cold(cold), m_hot(hot), m_font(CreateMenuFont())
{
}

CImageListMenu::~CImageListMenu()
{
    m_items.clear();
}

void CImageListMenu::AddItem(UINT command, const wchar_t* text, int image)
{
    std::unique_ptr<CItem> record(new CItem);
    record->command = command;
    record->menu = this;
    record->text = text ? text : L"";
    record->image = image;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
    info.fType = MFT_OWNERDRAW;
    info.wID = command;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record.get());
    InsertMenuItemW(GetHandle(), GetMenuItemCount(GetHandle()), TRUE, &info);
    m_items.push_back(std::move(record));
}

void CImageListMenu::AddSeparator()
{
    std::unique_ptr<CItem> record(new CItem);
    record->command = SEPARATOR_COMMAND;
    record->menu = this;
    record->separator = 1;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    info.fType = MFT_SEPARATOR;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record.get());
    InsertMenuItemW(GetHandle(), GetMenuItemCount(GetHandle()), TRUE, &info);
    m_items.push_back(std::move(record));
}

int CImageListMenu::Track(HWND owner, POINT screen)
{
    CMenuReflector& reflector = GetReflector();
    HWND window = reflector.EnsureWindow();
    if (!window)
        return 0;
    SetOwner(owner);
    CMenuT<1>* previous = reflector.GetMenu();
    reflector.SetMenu(this);
    const int command =
        int(TrackPopupMenu(GetHandle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr));
    reflector.SetMenu(previous);
    return command;
}

void CImageListMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    if (!item)
        return;
    item->itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
    HDC screen = GetDC(nullptr);
    item->itemWidth = UINT(ItemWidth(screen));
    ReleaseDC(nullptr, screen);
}

int CImageListMenu::ItemWidth(HDC dc) const
{
    int cx = 0, cy = 0;
    if (m_cold)
        ImageList_GetIconSize(m_cold, &cx, &cy);
    int widest = 0;
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    for (const auto& record : m_items) {
        if (record->separator || record->text.IsEmpty())
            continue;
        RECT text = {0, 0, 0, 0};
        DrawTextW(dc, record->text.GetBuffer(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
        widest = std::max(widest, int(text.right - text.left));
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    // the image column and the gaps DrawRecord leaves, and as much again after the text
    const int needed = cx + 3 + 3 + widest + 6;
    return std::max(needed, ItemWidthForDpi(GetDeviceCaps(dc, LOGPIXELSX)));
}

void CImageListMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU)
        return;
    const CItem* record = reinterpret_cast<const CItem*>(item->itemData);
    // only the records of this menu are drawn
    if (!record || record->menu != this)
        return;
    DrawRecord(item->hDC, *record, item->itemState, item->rcItem);
}

void CImageListMenu::DrawRecord(HDC dc, const CItem& record, UINT state, const RECT& rect)
{
    if (record.separator)
        return;
    SetBkMode(dc, TRANSPARENT);
    const bool selected = (state & ODS_SELECTED) != 0;
    HBRUSH brush = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    HIMAGELIST list = selected ? m_hot : m_cold;
    int cx = 0, cy = 0;
    if (list)
        ImageList_GetIconSize(list, &cx, &cy);
    if (record.image != -1 && list) {
        RECT cell = rect;
        cell.right = cell.left + cx + 2;
        if (selected) {
            // a raised cell: light above and left, shadow below and right
            RECT frame = cell;
            const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
            const CGdiBrush top(CreateSolidBrush(light)), bottom(CreateSolidBrush(dark));
            RECT edge = {frame.left, frame.top, frame.right, frame.top + 1};
            FillRect(dc, &edge, top);
            edge = {frame.left, frame.top, frame.left + 1, frame.bottom};
            FillRect(dc, &edge, top);
            edge = {frame.left, frame.bottom - 1, frame.right, frame.bottom};
            FillRect(dc, &edge, bottom);
            edge = {frame.right - 1, frame.top, frame.right, frame.bottom};
            FillRect(dc, &edge, bottom);
        } else {
            FillRect(dc, &cell, GetSysColorBrush(COLOR_MENU));
        }
        const int height = rect.bottom - rect.top;
        ImageList_Draw(list, record.image, dc, rect.left + 1, rect.top + (height - 1) / 2 - cy / 2 + 1, ILD_TRANSPARENT);
    }
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font.Get()) : nullptr;
    RECT area = rect;
    area.left = rect.left + cx + 3;
    FillRect(dc, &area, brush);
    RECT text = area;
    text.left += 3;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (state & ODS_NOACCEL)
        format |= DT_HIDEPREFIX;
    DrawTextW(dc, record.text.IsEmpty() ? L"" : record.text.GetBuffer(), -1, &text, format);
    if (oldFont)
        SelectObject(dc, oldFont);
}

} // namespace PrivateFavorites
} // namespace Velmorak
