// The list view with self-drawn mixed rows.
#include "ui/xplist/XPListCtrl.h"
#include <windowsx.h>
#include <shellapi.h>
#include <string>

namespace Velmorak::Zuli {

namespace {

constexpr LPARAM kIdMask = 0xFFFF;
constexpr int kKindShift = 16;
constexpr LPARAM kDisabled = LPARAM(1) << 24;
constexpr LPARAM kIconWithoutImage = LPARAM(1) << 25;
constexpr LPARAM kHasIcon = LPARAM(1) << 26;

using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

int KindOf(LPARAM data)
{
    return int((data >> kKindShift) & 0xFF);
}

bool IsCheckKind(int kind)
{
    return kind == CXPListCtrl::KIND_CHECK || kind == CXPListCtrl::KIND_CHECKED;
}

} // namespace

CXPListCtrl::CXPListCtrl()
{
    // GradientFill lives in a library of its own that older systems may lack
    m_msimg = LoadLibraryW(L"Msimg32.dll");
    if (m_msimg)
        m_gradientFill = reinterpret_cast<void*>(GetProcAddress(m_msimg, "GradientFill"));
    m_hand = LoadLinkCursor(LoadCursorW(nullptr, IDC_HAND), GetWindowsFolder().c_str(), m_handCopied);
}

std::wstring CXPListCtrl::GetWindowsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

HCURSOR CXPListCtrl::LoadLinkCursor(HCURSOR system, const wchar_t* windowsFolder, bool& copied)
{
    copied = false;
    if (system)
        return system;
    // older systems have no hand cursor of their own; the help viewer carries one
    if (windowsFolder && *windowsFolder) {
        std::wstring viewer = windowsFolder;
        if (viewer.back() != L'\\' && viewer.back() != L'/')
            viewer += L'\\';
        viewer += L"winhlp32.exe";
        if (HMODULE module = LoadLibraryExW(viewer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
            HCURSOR hand = LoadCursorW(module, MAKEINTRESOURCEW(106));
            // the viewer's cursor goes with its module: the list keeps a copy of its own
            HCURSOR copy = hand ? reinterpret_cast<HCURSOR>(CopyImage(hand, IMAGE_CURSOR, 0, 0, 0)) : nullptr;
            FreeLibrary(module);  // a data-file load, which CLibrary (code by full path) does not make
            if (copy) {
                copied = true;
                return copy;
            }
        }
    }
    return LoadCursorW(nullptr, IDC_ARROW);
}

CXPListCtrl::~CXPListCtrl()
{
    for (auto& [id, icon] : m_icons)
        if (icon.second)
            DestroyIcon(icon.first);
    FreeFonts();
    if (m_rowImages)
        ImageList_Destroy(m_rowImages);
    if (m_msimg)
        FreeLibrary(m_msimg);  // a system library by name; CLibrary loads by full path only
    if (m_handCopied)
        DestroyCursor(m_hand);
}

void CXPListCtrl::FreeFonts()
{
    for (CGdiFont* font : {&m_normal, &m_bold, &m_underlined})
        font->Reset();
}

void CXPListCtrl::BuildFonts(HFONT base)
{
    if (!base)
        base = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    LOGFONTW log = {};
    GetObjectW(base, sizeof(log), &log);
    FreeFonts();
    m_normal.Reset(CreateFontIndirectW(&log));
    LOGFONTW bold = log;
    bold.lfWeight = 700;
    m_bold.Reset(CreateFontIndirectW(&bold));
    LOGFONTW underlined = log;
    underlined.lfUnderline = TRUE;
    m_underlined.Reset(CreateFontIndirectW(&underlined));
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, m_normal);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    m_textHeight = metrics.tmHeight;
    m_rowHeight = m_textHeight * 133 / 100;
    LearnIconWidth();
    // a list view takes its row height from its small images
    HIMAGELIST images = ImageList_Create(1, m_rowHeight, ILC_COLOR, 0, 1);
    SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    if (m_rowImages)
        ImageList_Destroy(m_rowImages);
    m_rowImages = images;
}

HIMAGELIST CXPListCtrl::GetImages() const
{
    return reinterpret_cast<HIMAGELIST>(SendMessageW(m_hWnd, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
}

// The icons are as wide as the images of the list's own image list; without one, the row height
// rounded up to a multiple of 16.
void CXPListCtrl::LearnIconWidth()
{
    IMAGEINFO info = {};
    HIMAGELIST images = GetImages();
    if (images && ImageList_GetImageInfo(images, 0, &info))
        m_iconWidth = info.rcImage.right - info.rcImage.left;
    else
        m_iconWidth = ((m_rowHeight - 8) / 16 + 1) * 16;
}

LPARAM CXPListCtrl::GetData(int row) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return LPARAM(KIND_SPACER) << kKindShift;
    return item.lParam;
}

void CXPListCtrl::SetData(int row, LPARAM data)
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = data;
    SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int CXPListCtrl::GetKind(int row) const
{
    return KindOf(GetData(row));
}

bool CXPListCtrl::IsDisabled(int row) const
{
    return (GetData(row) & kDisabled) != 0;
}

bool CXPListCtrl::IsSelectable(int row) const
{
    const int count = int(SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    return row >= 0 && row < count && GetKind(row) <= KIND_ICON;
}

int CXPListCtrl::GetFocusedRow() const
{
    return int(SendMessageW(m_hWnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
}

CHeaderCtrl CXPListCtrl::GetHeader() const
{
    return CHeaderCtrl(reinterpret_cast<HWND>(SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0)));
}

int CXPListCtrl::AddItem(int kind, const wchar_t* text, int image, HICON icon, bool copyIcon, bool disabled,
                         bool spacer)
{
    if (!m_normal)
        BuildFonts(reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    const int count = int(SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    if ((kind == KIND_HEADING || kind == KIND_HEADING_BOTTOM) && spacer && count > 0)
        (void)AddItem(KIND_SPACER, nullptr); // the spacer's index is of no interest
    const WORD id = m_nextId++;
    LPARAM data = LPARAM(id) | (LPARAM(kind & 0xFF) << kKindShift);
    if (disabled)
        data |= kDisabled;
    if (kind == KIND_ICON && image == -1)
        data |= kIconWithoutImage;
    if (icon) {
        data |= kHasIcon;
        m_icons[id] = {copyIcon ? DuplicateIcon(nullptr, icon) : icon, copyIcon};
    }
    LVITEMW item = {};
    item.mask = LVIF_PARAM | (text ? LVIF_TEXT : 0) | (image != -1 ? LVIF_IMAGE : 0);
    item.iItem = int(SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(text);
    item.iImage = image;
    item.lParam = data;
    const int row = int(SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (kind == KIND_HEADING_BOTTOM)
        return AddItem(KIND_LINE, nullptr);
    return row;
}

std::wstring CXPListCtrl::GetCellText(int row, int subItem) const
{
    wchar_t text[256] = {};
    LVITEMW item = {};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(m_hWnd, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

RECT CXPListCtrl::GetCellRect(int row, int subItem) const
{
    RECT cell = {};
    cell.top = subItem;
    cell.left = LVIR_BOUNDS;
    SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&cell));
    if (subItem + 1 < GetHeader().GetItemCount()) {
        RECT next = {};
        next.top = subItem + 1;
        next.left = LVIR_BOUNDS;
        SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&next));
        cell.right = next.left;
    } else {
        RECT whole = {};
        whole.left = LVIR_BOUNDS;
        SendMessageW(m_hWnd, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&whole));
        cell.right = whole.right;
    }
    if (subItem == 0) {
        // sub-item 0's rectangle is the whole row; its cell ends where column 1 begins
        RECT whole = {};
        whole.left = LVIR_BOUNDS;
        SendMessageW(m_hWnd, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&whole));
        cell.left = whole.left;
    }
    return cell;
}

int CXPListCtrl::TextLeft(int row, int subItem, int kind) const
{
    if (subItem > 0)
        return 6;
    if (kind == KIND_HEADING || kind == KIND_HEADING_BOTTOM)
        return m_rowHeight / 2;
    if (IsCheckKind(kind) || kind == KIND_ICON || (GetData(row) & kHasIcon))
        return m_indent + m_iconWidth + m_rowHeight * 5 / 4;
    return m_indent + m_rowHeight;
}

RECT CXPListCtrl::GetTextRect(int row, int subItem) const
{
    RECT cell = GetCellRect(row, subItem);
    const std::wstring text = GetCellText(row, subItem);
    const int kind = GetKind(row);
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, kind == KIND_LINK ? m_underlined : kind >= KIND_HEADING ? m_bold : m_normal);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    RECT rect = cell;
    rect.left = cell.left + TextLeft(row, subItem, kind);
    rect.right = rect.left + size.cx;
    if (rect.right > cell.right)
        rect.right = cell.right;
    return rect;
}

RECT CXPListCtrl::GetCheckRect(int row) const
{
    RECT cell = GetCellRect(row, 0);
    int side = m_textHeight;
    if (side > m_rowHeight - 2)
        side = m_rowHeight - 2;
    RECT box;
    box.left = cell.left + m_indent + m_rowHeight;
    box.top = cell.top + (cell.bottom - cell.top - side) / 2;
    box.right = box.left + side;
    box.bottom = box.top + side;
    return box;
}

void CXPListCtrl::DrawLine(HDC dc, int left, int y)
{
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    const int right = left + (client.right - client.left) * m_gradientPercent / 100;
    if (m_gradientFill) {
        TRIVERTEX vertices[2] = {{left, y, 0, 0, 0xFFFF, 0}, {right, y + 1, 0xFFFF, 0xFFFF, 0xFFFF, 0}};
        GRADIENT_RECT rect = {0, 1};
        reinterpret_cast<GradientFillFunction>(m_gradientFill)(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_H);
        return;
    }
    const CGdiPen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
    CSelectObject selected(dc, pen);
    MoveToEx(dc, left, y, nullptr);
    LineTo(dc, right, y);
    selected.Restore();
}

void CXPListCtrl::DrawRow(HDC dc, int row, int subItem, UINT state, LPARAM data, RECT cell)
{
    const int kind = KindOf(data);
    const bool disabled = (data & kDisabled) != 0;
    const bool focused = (state & CDIS_FOCUS) || (SendMessageW(m_hWnd, LVM_GETITEMSTATE, WPARAM(row), LVIS_FOCUSED) &
                                                   LVIS_FOCUSED);
    FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
    const std::wstring cellText = GetCellText(row, subItem);
    const wchar_t* text = cellText.c_str();
    int underline = (cell.bottom + 2 * cell.top - 1) / 3;
    if (*text) {
        HGDIOBJ old = SelectObject(dc, kind == KIND_LINK                                     ? m_underlined
                                       : kind == KIND_HEADING || kind == KIND_HEADING_BOTTOM ? m_bold
                                                                                             : m_normal);
        RECT place = cell;
        place.left = cell.left + TextLeft(row, subItem, kind);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, int(wcslen(text)), &size);
        int top = cell.top + (cell.bottom - cell.top - size.cy) / 2;
        if (kind == KIND_HEADING_BOTTOM)
            top = cell.bottom - size.cy;
        else if (kind == KIND_HEADING && top > cell.top)
            --top;
        place.top = top;
        place.bottom = top + size.cy;
        const bool fullRow =
            (SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT) != 0;
        const bool highlight = focused && (fullRow || subItem == 0) && kind <= KIND_LINK;
        if (highlight) {
            RECT band = fullRow ? cell : RECT{place.left - 2, place.top - 1, place.left + size.cx + 5, place.bottom + 1};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
        if (kind == KIND_LINK)
            color = highlight && fullRow ? RGB(192, 192, 255) : RGB(0, 0, 255);
        else if (disabled)
            color = GetSysColor(COLOR_GRAYTEXT);
        else if (highlight)
            color = GetSysColor(COLOR_HIGHLIGHTTEXT);
        SetTextColor(dc, color);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, -1, &place, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        underline = place.bottom + 1;
        if (underline > cell.bottom - 1)
            underline = cell.bottom - 1;
    }
    if (subItem != 0)
        return;
    if (IsCheckKind(kind)) {
        RECT box = GetCheckRect(row);
        auto found = m_icons.find(int(data & kIdMask));
        if ((data & kHasIcon) && found != m_icons.end())
            DrawIconEx(dc, box.right + 2, cell.top + (cell.bottom - cell.top - 16) / 2, found->second.first, 16, 16, 0,
                       nullptr, DI_NORMAL);
        UINT flags = DFCS_BUTTONCHECK | DFCS_MONO;
        if (kind == KIND_CHECKED)
            flags |= DFCS_CHECKED;
        if (disabled)
            flags |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, flags);
    } else if (kind == KIND_ICON) {
        DrawIcon(dc, row, data, cell);
    } else if (kind == KIND_HEADING || kind == KIND_LINE) {
        DrawLine(dc, cell.left, underline);
    }
}

// An icon row shows its own icon, or else its image of the list's image list, at icon size in
// the space before its text.
void CXPListCtrl::DrawIcon(HDC dc, int row, LPARAM data, RECT cell)
{
    const int left = cell.left + m_indent + m_rowHeight / 4;
    auto found = m_icons.find(int(data & kIdMask));
    if ((data & kHasIcon) && found != m_icons.end()) {
        DrawIconEx(dc, left, cell.top + (cell.bottom - cell.top - m_iconWidth) / 2, found->second.first, m_iconWidth,
                   m_iconWidth, 0, nullptr, DI_NORMAL);
        return;
    }
    HIMAGELIST images = GetImages();
    if ((data & kIconWithoutImage) || !images)
        return;
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || item.iImage < 0)
        return;
    IMAGEINFO info = {};
    if (!ImageList_GetImageInfo(images, item.iImage, &info))
        return;
    const int height = info.rcImage.bottom - info.rcImage.top;
    ImageList_Draw(images, item.iImage, dc, left, cell.top + (cell.bottom - cell.top - height) / 2, ILD_TRANSPARENT);
}

bool CXPListCtrl::ReflectsNotification(int code)
{
    return code == int(NM_CUSTOMDRAW) || code == int(LVN_ITEMCHANGING) || code == int(LVN_DELETEITEM) ||
           code == int(LVN_DELETEALLITEMS);
}

LRESULT CXPListCtrl::OnPrePaint(int, NMCUSTOMDRAW*)
{
    return CDRF_NOTIFYITEMDRAW;
}

LRESULT CXPListCtrl::OnItemPrePaint(int, NMCUSTOMDRAW* cd)
{
    if (!m_normal)
        BuildFonts(reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    const int row = int(cd->dwItemSpec);
    const LPARAM data = GetData(row);
    if (KindOf(data) >= KIND_HEADING) {
        RECT whole = {};
        whole.left = LVIR_BOUNDS;
        SendMessageW(m_hWnd, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&whole));
        DrawRow(cd->hdc, row, 0, cd->uItemState, data, whole);
        return CDRF_SKIPDEFAULT;
    }
    return CDRF_NOTIFYSUBITEMDRAW;
}

LRESULT CXPListCtrl::OnSubItemPrePaint(int, NMCUSTOMDRAW* cd)
{
    auto* list = reinterpret_cast<NMLVCUSTOMDRAW*>(cd);
    const int row = int(cd->dwItemSpec);
    DrawRow(cd->hdc, row, list->iSubItem, cd->uItemState, GetCellData(row, list->iSubItem),
            GetCellRect(row, list->iSubItem));
    return CDRF_SKIPDEFAULT;
}

void CXPListCtrl::SetSubItemData(int row, int subItem, LPARAM data)
{
    const LPARAM own = GetData(row);
    m_subItemData[(DWORD(subItem) << 16) | DWORD(own & kIdMask)] = (data & ~kIdMask) | (own & kIdMask);
    SendMessageW(m_hWnd, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

bool CXPListCtrl::GetSubItemData(int row, int subItem, LPARAM& data) const
{
    auto found = m_subItemData.find((DWORD(subItem) << 16) | DWORD(GetData(row) & kIdMask));
    if (found == m_subItemData.end())
        return false;
    data = found->second;
    return true;
}

// The first cell carries the row's own data (its box or icon); the others their own data, or
// that of an icon row without image, which draws only the text.
LPARAM CXPListCtrl::GetCellData(int row, int subItem) const
{
    const LPARAM own = GetData(row);
    if (subItem == 0)
        return own;
    LPARAM data = 0;
    if (GetSubItemData(row, subItem, data))
        return data;
    return (LPARAM(KIND_ICON) << kKindShift) | (own & kIdMask);
}

void CXPListCtrl::ForgetRow(int id)
{
    for (auto it = m_subItemData.begin(); it != m_subItemData.end();)
        it = int(it->first & kIdMask) == id ? m_subItemData.erase(it) : std::next(it);
    auto found = m_icons.find(id);
    if (found != m_icons.end()) {
        if (found->second.second)
            DestroyIcon(found->second.first);
        m_icons.erase(found);
    }
}

void CXPListCtrl::Toggle(int row)
{
    const LPARAM data = GetData(row);
    const int kind = KindOf(data) == KIND_CHECK ? KIND_CHECKED : KIND_CHECK;
    SetData(row, (data & ~(LPARAM(0xFF) << kKindShift)) | (LPARAM(kind) << kKindShift));
    PostMessageW(GetParent(m_hWnd), WM_XPLIST_TOGGLED, reinterpret_cast<WPARAM>(m_hWnd),
                 MAKELPARAM(WORD(row), WORD(kind)));
    SendMessageW(m_hWnd, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

// A press on a row is the list's own: boxes toggle, links open, and rows that cannot be
// selected stay unselected.
bool CXPListCtrl::OnPress(POINT point)
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SendMessageW(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem < 0)
        return false;
    const LPARAM data = GetData(hit.iItem);
    const int kind = KindOf(data);
    if (IsCheckKind(kind) && !(data & kDisabled) && hit.iSubItem == 0) {
        const RECT box = GetCheckRect(hit.iItem);
        if (PtInRect(&box, point))
            Toggle(hit.iItem);
    } else if (kind == KIND_LINK) {
        const RECT text = GetTextRect(hit.iItem, hit.iSubItem);
        if (PtInRect(&text, point))
            PostMessageW(GetParent(m_hWnd), WM_XPLIST_LINK, reinterpret_cast<WPARAM>(m_hWnd),
                         MAKELPARAM(WORD(hit.iItem), WORD(hit.iSubItem)));
    }
    return !IsSelectable(hit.iItem);
}

// A double click on the text of a check-box row toggles its box, as a click on the box does.
void CXPListCtrl::OnDoubleClick(POINT point)
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SendMessageW(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem < 0 || hit.iSubItem != 0)
        return;
    const LPARAM data = GetData(hit.iItem);
    if (!IsCheckKind(KindOf(data)) || (data & kDisabled))
        return;
    const RECT text = GetTextRect(hit.iItem, 0);
    if (PtInRect(&text, point))
        Toggle(hit.iItem);
}

void CXPListCtrl::MoveTo(int row, int step)
{
    const int count = int(SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    if (row < 0)
        row = 0;
    if (row >= count)
        row = count - 1;
    int found = -1;
    for (int r = row; r >= 0 && r < count && found < 0; r += step)
        if (IsSelectable(r))
            found = r;
    for (int r = row; r >= 0 && r < count && found < 0; r -= step)
        if (IsSelectable(r))
            found = r;
    if (found < 0)
        return;
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_hWnd, LVM_SETITEMSTATE, WPARAM(found), reinterpret_cast<LPARAM>(&item));
    SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, WPARAM(found), FALSE);
}

bool CXPListCtrl::OnKey(UINT key)
{
    const int count = int(SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    if (!count)
        return false;
    const int focused = GetFocusedRow();
    const int page = int(SendMessageW(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
    switch (key) {
    case VK_SPACE:
        if (focused >= 0 && IsCheckKind(GetKind(focused)) && !IsDisabled(focused))
            Toggle(focused);
        return true;
    case VK_UP:
    case VK_DOWN: {
        const int step = key == VK_UP ? -1 : 1;
        for (int r = focused + step; r >= 0 && r < count; r += step)
            if (IsSelectable(r)) {
                MoveTo(r, step);
                return true;
            }
        return true; // nothing selectable that way: the row stays
    }
    case VK_PRIOR:
        MoveTo(focused - page, -1);
        return true;
    case VK_NEXT:
        MoveTo(focused + page, 1);
        return true;
    case VK_HOME:
        MoveTo(0, 1);
        return true;
    case VK_END:
        MoveTo(count - 1, -1);
        return true;
    default:
        return false;
    }
}

LRESULT CXPListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT: {
        const LRESULT result = CWnd::OnMessage(message, wParam, lParam);
        BuildFonts(reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam))
            InvalidateRect(m_hWnd, nullptr, TRUE);
        return result;
    }
    case LVM_SETIMAGELIST:
        if (wParam == LVSIL_NORMAL) {
            // the list view takes the images first; the width is then learned from them
            const LRESULT result = DefWindowProc(message, wParam, lParam);
            LearnIconWidth();
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return result;
        }
        break;
    case LVM_SETITEMSTATE: {
        // the same refusal as LVN_ITEMCHANGING's, for list views that do not ask their parent
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item && int(wParam) >= 0 && (item->stateMask & item->state & (LVIS_SELECTED | LVIS_FOCUSED)) &&
            !IsSelectable(int(wParam)))
            return FALSE;
        break;
    }
    case WM_KEYDOWN:
        if (OnKey(UINT(wParam)))
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(m_hWnd);
        const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (message == WM_LBUTTONDBLCLK)
            OnDoubleClick(point);
        if (OnPress(point))
            return 0;
        break;
    }
    case WM_MOUSEMOVE: {
        const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        LVHITTESTINFO hit = {};
        hit.pt = point;
        SendMessageW(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        m_hover = false;
        if (hit.iItem >= 0 && GetKind(hit.iItem) == KIND_LINK) {
            const RECT text = GetTextRect(hit.iItem, hit.iSubItem);
            m_hover = PtInRect(&text, point) != FALSE;
        }
        break;
    }
    case WM_SETCURSOR:
        if (m_hover && LOWORD(lParam) == HTCLIENT) {
            SetCursor(m_hand);
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == m_hWnd) {
            auto* view = reinterpret_cast<NMLISTVIEW*>(lParam);
            if (header->code == UINT(LVN_ITEMCHANGING))
                return (view->uChanged & LVIF_STATE) && (view->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) &&
                               !IsSelectable(view->iItem)
                           ? TRUE
                           : FALSE;
            if (header->code == UINT(LVN_DELETEITEM)) {
                ForgetRow(int(view->lParam & kIdMask));
                return 0;
            }
            if (header->code == UINT(LVN_DELETEALLITEMS)) {
                for (auto& [id, icon] : m_icons)
                    if (icon.second)
                        DestroyIcon(icon.first);
                m_icons.clear();
                m_subItemData.clear();
                return TRUE; // everything kept per row is gone: no LVN_DELETEITEM for each row
            }
        } else if (header->code == UINT(HDN_ITEMCHANGINGW) || header->code == UINT(HDN_ITEMCHANGINGA) ||
                   header->code == UINT(HDN_ENDTRACKW) || header->code == UINT(HDN_ENDTRACKA)) {
            InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        break;
    }
    default:
        break;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}

} // namespace Velmorak::Zuli
