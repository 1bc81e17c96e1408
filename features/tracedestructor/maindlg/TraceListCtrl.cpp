// The trace list of the trace destructor's main dialog.
#include "features/tracedestructor/maindlg/TraceListCtrl.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/RegisteredMessages.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/units/DialogUnits.h"
#include <windowsx.h>
#include <cstring>

namespace Velmorak {

namespace {

// Layout units from the right edge of the list to its details links, and the links' width.
const int kLinkInset = 71;
const int kLinkWidth = 50;
// The expand button of a group row, relative to the link column and the row's text.
const int kButtonLeft = 20;
const int kButtonTop = 8;
const int kButtonSize = 16;
// The line under a group's name: its distance below the text's top and its reach past the links.
const int kLineTop = 16;
const int kLineReach = 80;

bool HasInstalledTrace(ITraceGroup* group)
{
    TArray<ITrace*, ITrace*>* traces = group->GetTraces();
    for (int t = 0; t < traces->GetCount(); ++t)
        if ((*traces)[t]->IsInstalledCached())
            return true;
    return false;
}

int LineCount(const TStrW& text)
{
    int lines = 1;
    for (const wchar_t* p = text.GetBuffer(); p && *p; ++p)
        lines += *p == L'\n' ? 1 : 0;
    return lines;
}

int Scaled(HWND window, int units)
{
    RECT rect = {0, 0, units, 0};
    ScaleRectByDialogBaseUnits(window, rect);
    return rect.right;
}

// A horizontal line of one pixel fading from the colour to white. GradientFill lives in
// Msimg32.dll, which not every Windows of the suite's range loads by itself.
void DrawGradientLine(HDC dc, int left, int right, int y, COLORREF from)
{
    using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    static GradientFillFunction gradientFill = [] {
        HMODULE library = LoadLibraryW(L"Msimg32.dll");
        return library ? reinterpret_cast<GradientFillFunction>(
                             reinterpret_cast<void*>(GetProcAddress(library, "GradientFill")))
                       : nullptr;
    }();
    if (!gradientFill || right <= left)
        return;
    TRIVERTEX vertices[2] = {};
    vertices[0].x = left;
    vertices[0].y = y;
    vertices[0].Red = COLOR16(GetRValue(from) << 8);
    vertices[0].Green = COLOR16(GetGValue(from) << 8);
    vertices[0].Blue = COLOR16(GetBValue(from) << 8);
    vertices[1].x = right;
    vertices[1].y = y + 1;
    vertices[1].Red = vertices[1].Green = vertices[1].Blue = 0xFF00;
    GRADIENT_RECT band = {0, 1};
    gradientFill(dc, vertices, 2, &band, 1, GRADIENT_FILL_RECT_H);
}

void DrawPicture(HDC dc, const CBitmapResource* picture, int x, int y)
{
    if (!picture || !picture->GetImage())
        return; // a missing picture leaves the row without its button
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(picture->GetImage(), x, y);
}

std::unique_ptr<CBitmapResource> LoadPicture(const wchar_t* name)
{
    return GetResourceProvider().LoadBitmapResource(name);
}

} // namespace

CTraceListCtrl::CTraceListCtrl(CTraceDestructor& controller)
    : m_controller(controller),
      m_hand(GetResourceProvider().LoadCursorImage(L"IDC_HYPERLINK")),
      m_arrow(LoadCursorW(nullptr, IDC_ARROW)),
      m_contract(LoadPicture(L"BMP_CONTRACT_BUTTON")),
      m_expand(LoadPicture(L"BMP_EXPAND_BUTTON")),
      m_contractGray(LoadPicture(L"BMP_CONTRACT_BUTTON_GRAY")),
      m_expandGray(LoadPicture(L"BMP_EXPAND_BUTTON_GRAY"))
{
}

CTraceListCtrl::~CTraceListCtrl()
{
    if (m_hand)
        DestroyCursor(m_hand);
}

void CTraceListCtrl::Fill()
{
    LockWindowUpdate(m_hWnd);
    SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    m_items.clear();
    m_hideUnsupported = m_controller.GetSettings().GetHideUnsupportedTraces();
    TArray<ITraceGroup*, ITraceGroup*>& groups = m_controller.GetGroups();
    for (int g = 0; g < groups.GetCount(); ++g) {
        ITraceGroup* group = groups[g];
        const bool installed = HasInstalledTrace(group);
        if (m_hideUnsupported && !installed)
            continue;
        HTREEITEM groupItem = Insert(TVI_ROOT, group, 2);
        (void)group->AddHandler(static_cast<ICheckableEventHandler*>(this)); // once is enough
        TArray<ITrace*, ITrace*>* traces = group->GetTraces();
        for (int t = 0; t < traces->GetCount(); ++t) {
            ITrace* trace = (*traces)[t];
            if (m_hideUnsupported && !trace->IsInstalledCached())
                continue;
            // a row as high as its name: the tree centres the box in the row, beside the name
            (void)Insert(groupItem, trace, LineCount(trace->GetDisplayName()));
            (void)trace->AddHandler(static_cast<ICheckableEventHandler*>(this)); // the index is not needed
            PostStateChange(trace);
        }
        if (installed && group->IsExpanded())
            SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(groupItem));
        PostStateChange(group);
    }
    PostMessageW(m_hWnd, GetRegisteredMessage(UWM_TRACELIST_INITSCROLLPOS), 0, 0);
    LockWindowUpdate(nullptr);
}

void CTraceListCtrl::ListenToAll()
{
    TArray<ITraceGroup*, ITraceGroup*>& groups = m_controller.GetGroups();
    for (int g = 0; g < groups.GetCount(); ++g) {
        (void)groups[g]->AddHandler(static_cast<ICheckableEventHandler*>(this)); // the index is not needed
        TArray<ITrace*, ITrace*>* traces = groups[g]->GetTraces();
        for (int t = 0; t < traces->GetCount(); ++t)
            (void)(*traces)[t]->AddHandler(static_cast<ICheckableEventHandler*>(this)); // the index is not needed
    }
}

HTREEITEM CTraceListCtrl::Insert(HTREEITEM parent, ITraceBase* object, int rows)
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.itemex.mask = TVIF_TEXT | TVIF_PARAM | TVIF_INTEGRAL;
    wchar_t none[1] = {};
    insert.itemex.pszText = none;
    insert.itemex.lParam = reinterpret_cast<LPARAM>(object);
    insert.itemex.iIntegral = rows;
    HTREEITEM item = InsertItem(insert);
    if (item)
        m_items[object] = item;
    return item;
}

HTREEITEM CTraceListCtrl::GetItemOf(ITraceBase* object)
{
    auto found = m_items.find(object);
    return found == m_items.end() ? nullptr : found->second;
}

// Only rows of the current fill: a message posted before a refill may name a deleted row.
ITraceBase* CTraceListCtrl::GetObjectOf(HTREEITEM item)
{
    for (const auto& entry : m_items)
        if (entry.second == item)
            return entry.first;
    return nullptr;
}

void CTraceListCtrl::PostStateChange(ITraceBase* object)
{
    // a closed list has no rows to update: without a window the message would go to the thread
    if (!m_hWnd || !IsWindow(m_hWnd))
        return;
    if (HTREEITEM item = GetItemOf(object))
        PostMessageW(m_hWnd, GetRegisteredMessage(UWM_TRACELIST_STATECHANGE), reinterpret_cast<WPARAM>(item), 0);
}

void CTraceListCtrl::OnCheckChanged(ICheckable* sender, BOOL)
{
    PostStateChange(dynamic_cast<ITraceBase*>(sender));
}

void CTraceListCtrl::OnExpandChanged(ICheckable* sender, BOOL)
{
    PostStateChange(dynamic_cast<ITraceBase*>(sender));
}

void CTraceListCtrl::OnStateChange(HTREEITEM item)
{
    ITraceBase* object = GetObjectOf(item);
    if (!object)
        return;
    // a group row shows no box; setting one there would reach the boxes of its rows
    if (dynamic_cast<ITrace*>(object)) {
        TVITEMW state = {};
        state.mask = TVIF_STATE;
        state.hItem = item;
        state.stateMask = TVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(object->IsChecked() ? 2 : 1);
        SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&state));
    }
    // only a row with rows below it opens; asking a row that is already as asked would let the
    // tree reset the boxes of its rows
    const bool expanded =
        (SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (GetNextItem(item, TVGN_CHILD) && expanded != (object->IsExpanded() != FALSE))
        SendMessageW(m_hWnd, TVM_EXPAND, object->IsExpanded() ? TVE_EXPAND : TVE_COLLAPSE,
                     reinterpret_cast<LPARAM>(item));
}

void CTraceListCtrl::OnUpdateItem(HTREEITEM item)
{
    ITraceBase* object = GetObjectOf(item);
    if (!object)
        return;
    const UINT state = UINT(SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                         TVIS_STATEIMAGEMASK | TVIS_EXPANDED));
    const int image = int((state & TVIS_STATEIMAGEMASK) >> 12);
    if (image > 0)
        object->SetChecked(image - 1 ? TRUE : FALSE);
    object->SetExpanded((state & TVIS_EXPANDED) ? TRUE : FALSE);
}

HTREEITEM CTraceListCtrl::HitTest(POINT point, UINT* flags)
{
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (flags)
        *flags = hit.flags;
    return item;
}

RECT CTraceListCtrl::GetTextRect(HTREEITEM item)
{
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes
    RECT rect = {};
    memcpy(&rect, &item, sizeof(item));
    if (!SendMessageW(m_hWnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)))
        SetRectEmpty(&rect);
    return rect;
}

// A group's two rows: the upper half row is the gap after the rows of the group above, the name,
// its line and the expand button take the rest.
RECT CTraceListCtrl::GetGroupRect(HTREEITEM item)
{
    RECT rect = GetTextRect(item);
    rect.top += int(SendMessageW(m_hWnd, TVM_GETITEMHEIGHT, 0, 0)) / 2;
    return rect;
}

// The links keep their distance from the right edge in layout units, so that they stay inside
// the list at any dialog font.
int CTraceListCtrl::GetLinkColumn()
{
    if (!m_clientKnown) {
        ::GetClientRect(m_hWnd, &m_client);
        m_clientKnown = true;
    }
    return (m_client.right - m_client.left) - Scaled(m_hWnd, kLinkInset);
}

bool CTraceListCtrl::InLinkBand(int x)
{
    const int link = GetLinkColumn();
    return x > link && x < link + Scaled(m_hWnd, kLinkWidth);
}

bool CTraceListCtrl::OnLeftButtonDown(POINT point)
{
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    ITraceBase* object = item ? GetObjectOf(item) : nullptr;
    if (!object)
        return false;
    if (ITrace* trace = dynamic_cast<ITrace*>(object)) {
        if (flags & TVHT_ONITEMSTATEICON)
            return false; // the tree toggles the box and reports the click
        // the row becomes the one Space ticks
        SelectItem(item);
        if (trace->IsInstalledCached() && trace->HasDetails() && InLinkBand(point.x))
            (void)trace->ShowDetails(); // the details show their own errors
        return true;
    }
    object->SetExpanded(object->IsExpanded() ? FALSE : TRUE);
    return true;
}

void CTraceListCtrl::UpdateCursor(POINT point)
{
    HTREEITEM item = HitTest(point, nullptr);
    ITraceBase* object = item ? GetObjectOf(item) : nullptr;
    bool hand = false;
    if (ITrace* trace = dynamic_cast<ITrace*>(object)) {
        hand = trace->IsInstalledCached() && trace->HasDetails() && InLinkBand(point.x);
    } else if (object) {
        const RECT text = GetGroupRect(item);
        const int left = GetLinkColumn() + text.left + kButtonLeft;
        hand = point.x > left && point.x < left + kButtonSize && point.y > text.top + kButtonTop &&
               point.y < text.top + kButtonTop + kButtonSize;
    }
    if (hand && m_hand)
        SetCursor(m_hand);
    else if (!hand && GetCursor() == m_hand)
        SetCursor(m_arrow);
}

void CTraceListCtrl::EnsureFonts()
{
    if (m_boldFont && m_underlinedFont)
        return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONTW description = {};
    if (!GetObjectW(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), sizeof(description),
                    &description))
        return;
    description.lfWeight = FW_BOLD;
    m_boldFont.Reset(CreateFontIndirectW(&description));
    description.lfWeight = FW_NORMAL;
    description.lfUnderline = TRUE;
    m_underlinedFont.Reset(CreateFontIndirectW(&description));
}

LRESULT CTraceListCtrl::OnPrePaint(int, NMCUSTOMDRAW*)
{
    return CDRF_NOTIFYITEMDRAW;
}

void CTraceListCtrl::DrawTraceName(HDC dc, ITrace* trace, const RECT& text, COLORREF color)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, color);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetBkMode(dc, OPAQUE);
    RECT place = {text.left + 2, text.top + 1, text.left + 2, text.top + 1};
    const TStrW name = trace->GetDisplayName();
    DrawTextW(dc, name, -1, &place, DT_LEFT | DT_TOP | DT_NOCLIP | DT_NOPREFIX);
    SelectObject(dc, old);
}

void CTraceListCtrl::DrawGroup(HDC dc, ITraceGroup* group, HTREEITEM item, const RECT& row, const RECT& text)
{
    const bool installed = HasInstalledTrace(group);
    CGdiBrush background(CreateSolidBrush(m_background));
    RECT fill = {text.left + 2, row.top, row.right, row.bottom};
    FillRect(dc, &fill, background);
    EnsureFonts();
    HGDIOBJ old = SelectObject(dc, m_boldFont ? static_cast<HGDIOBJ>(m_boldFont.Get()) : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(installed ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT place = {text.left + 2, text.top + 1, text.left + 2, text.top + 1};
    const TStrW name = group->GetDisplayName();
    DrawTextW(dc, name, -1, &place, DT_LEFT | DT_TOP | DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
    const int link = GetLinkColumn();
    DrawGradientLine(dc, 0, link + kLineReach, text.top + kLineTop, installed ? RGB(123, 162, 231) : RGB(192, 192, 192));
    const UINT state = UINT(SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED));
    const bool open = (state & TVIS_EXPANDED) != 0;
    const CBitmapResource* button = installed ? (open ? m_contract.get() : m_expand.get())
                                              : (open ? m_contractGray.get() : m_expandGray.get());
    DrawPicture(dc, button, link + text.left + kButtonLeft, text.top + kButtonTop);
}

LRESULT CTraceListCtrl::OnItemPrePaint(int, NMCUSTOMDRAW* cd)
{
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(cd);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(cd->dwItemSpec);
    ITraceBase* object = GetObjectOf(item);
    if (ITrace* trace = dynamic_cast<ITrace*>(object)) {
        if (trace->IsInstalledCached()) {
            draw->clrText = GetSysColor(COLOR_WINDOWTEXT);
            draw->clrTextBk = GetSysColor(COLOR_WINDOW);
            return CDRF_NOTIFYPOSTPAINT;
        }
        FillRect(cd->hdc, &cd->rc, GetSysColorBrush(COLOR_WINDOW));
        DrawTraceName(cd->hdc, trace, GetTextRect(item), GetSysColor(COLOR_GRAYTEXT));
        return CDRF_SKIPDEFAULT;
    }
    if (ITraceGroup* group = dynamic_cast<ITraceGroup*>(object)) {
        draw->clrText = GetSysColor(COLOR_WINDOWTEXT);
        draw->clrTextBk = GetSysColor(COLOR_WINDOW);
        DrawGroup(cd->hdc, group, item, cd->rc, GetGroupRect(item));
    }
    return CDRF_SKIPDEFAULT;
}

LRESULT CTraceListCtrl::OnItemPostPaint(int, NMCUSTOMDRAW* cd)
{
    HTREEITEM item = reinterpret_cast<HTREEITEM>(cd->dwItemSpec);
    ITrace* trace = dynamic_cast<ITrace*>(GetObjectOf(item));
    if (!trace)
        return CDRF_DODEFAULT;
    const RECT text = GetTextRect(item);
    DrawTraceName(cd->hdc, trace, text, GetSysColor(COLOR_WINDOWTEXT));
    if (trace->HasDetails()) {
        EnsureFonts();
        HGDIOBJ old = SelectObject(cd->hdc, m_underlinedFont ? static_cast<HGDIOBJ>(m_underlinedFont.Get())
                                                             : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(cd->hdc, RGB(0, 0, 255));
        SetBkMode(cd->hdc, TRANSPARENT);
        const TStrW details = LoadStringTableText(L"IDS_DETAILS");
        RECT place = {GetLinkColumn(), text.top + 1, GetLinkColumn(), text.top + 1};
        DrawTextW(cd->hdc, details, -1, &place, DT_LEFT | DT_TOP | DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE);
        SelectObject(cd->hdc, old);
    }
    return CDRF_DODEFAULT;
}

LRESULT CTraceListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == GetRegisteredMessage(UWM_TRACELIST_UPDATEITEM)) {
        OnUpdateItem(reinterpret_cast<HTREEITEM>(wParam));
        return 0;
    }
    if (message == GetRegisteredMessage(UWM_TRACELIST_STATECHANGE)) {
        OnStateChange(reinterpret_cast<HTREEITEM>(wParam));
        return 0;
    }
    if (message == GetRegisteredMessage(UWM_TRACELIST_INITSCROLLPOS)) {
        if (HTREEITEM first = GetNextItem(nullptr, TVGN_ROOT))
            EnsureVisible(first);
        return 0;
    }
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom != m_hWnd || header->code != UINT(NM_CLICK))
            break;
        if (HTREEITEM item = HitTest(m_pressed, nullptr))
            PostMessageW(m_hWnd, GetRegisteredMessage(UWM_TRACELIST_UPDATEITEM), reinterpret_cast<WPARAM>(item), 0);
        ::SetFocus(m_hWnd);
        return 0;
    }
    case WM_KEYDOWN:
        // Space toggles the box of the selected row, whatever lies under the mouse; the tree
        // changes the box first, the posted message then copies it into the model
        if (wParam == VK_SPACE)
            if (HTREEITEM item = GetNextItem(nullptr, TVGN_CARET))
                PostMessageW(m_hWnd, GetRegisteredMessage(UWM_TRACELIST_UPDATEITEM), reinterpret_cast<WPARAM>(item), 0);
        break;
    case WM_LBUTTONDOWN: {
        m_pressed = point;
        ::SetFocus(m_hWnd);
        const bool consumed = OnLeftButtonDown(point);
        UpdateCursor(point);
        if (consumed)
            return 0;
        break;
    }
    case WM_LBUTTONDBLCLK:
        // a double click acts as one click: no renaming, no second toggle
        return SendMessageW(m_hWnd, WM_LBUTTONDOWN, wParam, lParam);
    case WM_MOUSEMOVE:
        UpdateCursor(point);
        break;
    case WM_SIZE:
        m_clientKnown = false;
        break;
    case WM_PAINT:
        // Some trees make the boxes' pictures only when they first paint, and then put every
        // row's box back to empty: the ticks go to the boxes once more after that paint.
        if (!m_painted) {
            m_painted = true;
            for (const auto& entry : m_items)
                PostStateChange(entry.first);
        }
        break;
    default:
        break;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}

} // namespace Velmorak
