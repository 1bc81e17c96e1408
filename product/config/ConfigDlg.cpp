// The configuration dialog: its frame, the tree of panels, OK with the panels' veto, and the UI
// service's entry that runs it.
#include "product/config/ConfigDlg.h"
#include "product/config/ConfigPanelDeveloper.h"
#include "product/config/ConfigPanelGeneral.h"
#include "ui/drawing/LabelRenderer.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"
#include <algorithm>
#include <commctrl.h>

namespace Velmorak {

namespace {

const wchar_t* const STANDARD_ICONS[] = {L"IDI_FOLDER_CLOSED", L"IDI_FOLDER_OPEN", L"IDI_ARROW", L"IDI_EMPTY"};
constexpr int ICON_ARROW = 2;
constexpr int ICON_EMPTY = 3;
// Pixels below a page's last control, and of one step of its scroll bar.
constexpr int SCROLL_MARGIN = 8;
constexpr int SCROLL_LINE = 16;
// the room a push button's frame and focus rectangle take beside its text, in pixels
constexpr int BUTTON_TEXT_ROOM = 16;
// the room a tree row takes beside its name, in pixels: the margin and the 32-pixel picture
// before it, the gap after it
constexpr int TREE_TEXT_ROOM = 2 + 32 + 4;

SCROLLINFO ScrollInfo(UINT mask)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    return info;
}

void AddBlankImage(HIMAGELIST images)
{
    BYTE andMask[32 * 32 / 8];
    BYTE xorMask[32 * 32 / 8] = {};
    memset(andMask, 0xFF, sizeof(andMask));
    HICON blank = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask);
    ImageList_AddIcon(images, blank);
    DestroyIcon(blank);
}

} // namespace

CConfigDlg::~CConfigDlg()
{
    ClosePanels();
    if (m_images)
        ImageList_Destroy(m_images);
}

void CConfigDlg::AssignContext(CUI* caller)
{
    m_ui.Assign(caller);
    CUIHost::CopyFrom(caller);
}

void CConfigDlg::GetName(TStrW& name)
{
    CProduct* product = m_ui.GetProductObject();
    name = L"VelmorakDialogEx.";
    if (product)
        name += product->GetID();
    name += L".ConfigDlg";
}

RECT CConfigDlg::DialogRect(int left, int top, int right, int bottom)
{
    RECT client = {0, 0, m_clientWidth, m_clientHeight};
    auto edge = [](int value, int end) { return value < 0 ? end + value : value; };
    RECT units = {edge(left, client.right), edge(top, client.bottom), edge(right, client.right),
                  edge(bottom, client.bottom)};
    ScaleRectByDialogBaseUnits(m_hWnd, units);
    return units;
}

void CConfigDlg::FitTreeRows()
{
    // the tree's rows, its client edge and a few pixels more (a tree whose rows fill it to the
    // last pixel still shows its bar), against the tree's place (bottom-45 up to 66) in a client
    // area no taller than the work area of the dialog's screen
    const LONG rows =
        LONG(m_panels.GetCount()) * TREE_ITEM_HEIGHT + 2 * GetSystemMetrics(SM_CYEDGE) + TREE_ITEM_HEIGHT / 4;
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame = {};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
    const LONG screen = (monitor.rcWork.bottom - monitor.rcWork.top) - (frame.bottom - frame.top);
    m_treeScrolls = false;
    while (true) {
        const RECT tree = DialogRect(10, 66, m_treeRight, -45);
        if (tree.bottom - tree.top >= rows)
            return;
        m_clientHeight += 5;
        if (DialogRect(0, 0, 0, m_clientHeight).bottom > screen) {
            m_clientHeight -= 5; // the tree scrolls on a screen too low for all its rows
            m_treeScrolls = true;
            return;
        }
    }
}

void CConfigDlg::FitTreeWidth()
{
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    for (IConfigPanel* panel : m_panels) {
        TStrW name;
        panel->GetName(name);
        RECT r = {};
        if (!name.IsEmpty())
            DrawTextW(dc, name.GetBuffer(), name.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        widest = std::max<LONG>(widest, r.right - r.left);
    }
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    const LONG needed = widest + TREE_TEXT_ROOM + 2 * GetSystemMetrics(SM_CXEDGE) +
                        (m_treeScrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const RECT tree = DialogRect(10, 0, m_treeRight, 0);
    const LONG grow = needed - (tree.right - tree.left);
    if (grow <= 0)
        return;
    RECT units = {0, 0, grow, 0};
    UnscaleRectByDialogBaseUnits(m_hWnd, units);
    // the way back to pixels rounds down: one unit more keeps the measured pixels
    m_treeRight += int(units.right) + 1;
    m_clientWidth += int(units.right) + 1;
}

BOOL CConfigDlg::OnInitDialog()
{
    if (m_title.IsEmpty())
        m_title = m_ui.LoadString(L"IDS_CONFIG_TITLE");
    TStrW caption = GetContext().m_text;
    caption += L" - ";
    caption += m_title;
    SetWindowTextW(m_hWnd, caption);

    // the client area in layout units, as every form of the program measures itself
    FitTreeRows();
    FitTreeWidth();
    RECT frame = DialogRect(0, 0, m_clientWidth, m_clientHeight);
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
    SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_images = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 1);
    HINSTANCE module = GetModuleHandleW(nullptr);
    auto button = [&](const wchar_t* text, int id, const RECT& r, DWORD style) {
        HWND window = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, m_hWnd, HMENU(INT_PTR(id)), module, nullptr);
        SendMessageW(window, WM_SETFONT, SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
        return window;
    };
    const TStrW ok = m_ui.LoadString(L"IDS_DLG_OK"), cancel = m_ui.LoadString(L"IDS_DLG_CANCEL");
    RECT okRect = DialogRect(-165, -33, -90, -10), cancelRect = DialogRect(-85, -33, -10, -10);
    RECT label = DialogRect(10, 48, m_treeRight, 65);
    {
        // the buttons as wide as the longer text needs in the dialog's font (with room for the
        // frame and the focus rectangle), growing to the left; the label at least a line high,
        // upwards from above the tree
        HDC dc = GetDC(m_hWnd);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        LONG needed = 0;
        for (const TStrW* text : {&ok, &cancel}) {
            RECT r = {};
            DrawTextW(dc, text->GetBuffer(), text->GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
            needed = std::max<LONG>(needed, r.right - r.left + BUTTON_TEXT_ROOM);
        }
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
        const LONG grow = needed - (cancelRect.right - cancelRect.left);
        if (grow > 0) {
            cancelRect.left -= grow;
            okRect.left -= 2 * grow;
            okRect.right -= grow;
        }
        label.top = std::min<LONG>(label.top, label.bottom - metrics.tmHeight);
    }
    button(ok, IDOK, okRect, BS_PUSHBUTTON);
    button(cancel, IDCANCEL, cancelRect, BS_PUSHBUTTON);

    HWND category = CreateWindowExW(0, L"STATIC", m_ui.LoadString(L"IDS_DLG_CATEGORY"), WS_CHILD | WS_VISIBLE,
                                    label.left, label.top, label.right - label.left, label.bottom - label.top, m_hWnd,
                                    nullptr, module, nullptr);
    SendMessageW(category, WM_SETFONT, SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    RECT tree = DialogRect(10, 66, m_treeRight, -45);
    m_tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_NOHSCROLL | TVS_FULLROWSELECT |
                                 TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
                             tree.left, tree.top, tree.right - tree.left, tree.bottom - tree.top, m_hWnd,
                             HMENU(INT_PTR(TREE_ID)), module, nullptr);
    SendMessageW(m_tree, WM_SETFONT, SendMessageW(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    SendMessageW(m_tree, TVM_SETITEMHEIGHT, TREE_ITEM_HEIGHT, 0);
    SendMessageW(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(m_images));
    RECT line = DialogRect(m_treeRight + 10, -47, -8, -45);
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, line.left, line.top,
                    line.right - line.left, line.bottom - line.top, m_hWnd, nullptr, module, nullptr);
    m_panelArea = DialogRect(m_treeRight + 10, 48, -10, -55);

    m_panelUI.Assign(&m_ui);
    m_panelUI.GetContext().m_owner = m_hWnd;

    Base::OnInitDialog();

    m_helpIcon.Reset(m_ui.LoadIconFromResources(L"IDI_HELP_XP"));
    RECT help = DialogRect(10, -42, 10, -42);
    button(L"", HELP_ID, {help.left, help.top, help.left + 32, help.top + 32}, BS_OWNERDRAW);

    // the heading in the dialog font at 15 points; the form keeps the font
    TStrW face = GetDialogFontFaceName();
    m_headingFont.Reset(CreateFontW(FontPointsToHeight(m_hWnd, 15), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                                    0, 0, 0, face.IsEmpty() ? L"" : face.GetBuffer()));
    int heading = NewWindowId();
    SetCurrentFont(m_headingFont);
    AddGdiplusLabel(heading, m_title, Zuli::LABEL_PLAIN, Zuli::LABEL_ALIGN_NEAR);
    SetCurrentFont(nullptr);
    RECT headingRect = DialogRect(8, 5, -50, 48);
    UnscaleRectByDialogBaseUnits(m_hWnd, headingRect);
    SetControlRect(heading, headingRect);

    m_iconBase = ImageList_GetImageCount(m_images);
    for (const wchar_t* name : STANDARD_ICONS) {
        // a missing picture still takes its place, so that the markers keep their indices
        HICON icon = m_ui.LoadIconFromResources(name);
        if (!icon || ImageList_AddIcon(m_images, icon) < 0)
            AddBlankImage(m_images);
        if (icon)
            DestroyIcon(icon);
    }
    CreatePanels();
    return TRUE;
}

void CConfigDlg::CreatePanels()
{
    for (IConfigPanel* panel : m_panels) {
        AddPanel(panel);
        panel->CreateControls();
        m_windows[m_windows.GetCount() - 1]->FitContent();
    }
}

void CConfigDlg::CPanel::FitContent()
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    int bottom = 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
            continue; // controls a page keeps hidden take no room
        RECT r = {};
        ::GetWindowRect(child, &r);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        bottom = std::max(bottom, int(r.bottom));
    }
    bottom += SCROLL_MARGIN;
    if (bottom <= client.bottom) {
        // the page fits: the bar goes, its width stays free at the right
        SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_VSCROLL);
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    SCROLLINFO info = ScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
    info.nMax = bottom - 1;
    info.nPage = UINT(client.bottom);
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    m_scroll = 0;
}

void CConfigDlg::CPanel::ScrollTo(int position)
{
    SCROLLINFO info = ScrollInfo(SIF_ALL);
    if (!GetScrollInfo(m_hWnd, SB_VERT, &info))
        return;
    const int last = std::max(0, info.nMax - int(info.nPage) + 1);
    position = std::min(std::max(position, 0), last);
    if (position == m_scroll)
        return;
    ScrollWindowEx(m_hWnd, 0, m_scroll - position, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    m_scroll = position;
    SetScrollPos(m_hWnd, SB_VERT, position, TRUE);
}

LRESULT CConfigDlg::CPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // the page's own scroll bar; those of its controls go to the form as ever
    if (message == WM_VSCROLL && !lParam) {
        SCROLLINFO info = ScrollInfo(SIF_ALL);
        GetScrollInfo(m_hWnd, SB_VERT, &info);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(m_scroll - SCROLL_LINE); break;
        case SB_LINEDOWN: ScrollTo(m_scroll + SCROLL_LINE); break;
        case SB_PAGEUP: ScrollTo(m_scroll - int(info.nPage)); break;
        case SB_PAGEDOWN: ScrollTo(m_scroll + int(info.nPage)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(info.nMax); break;
        default: break;
        }
        return 0;
    }
    if (message == WM_MOUSEWHEEL && (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VSCROLL)) {
        ScrollTo(m_scroll - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * SCROLL_LINE / WHEEL_DELTA);
        return 0;
    }
    return TFormBase::OnMessage(message, wParam, lParam);
}

void CConfigDlg::AddPanel(IConfigPanel* panel)
{
    CPanel* window = new CPanel();
    window->m_ui.Assign(&m_panelUI);
    window->m_owner = this;
    panel->SetForm(window);
    (void)panel->Reset(); // a panel reports its own troubles
    int image = m_iconBase + ICON_EMPTY;
    HICON icon = panel->GetIcon();
    if (icon) {
        image = ImageList_AddIcon(m_images, icon);
        window->m_iconIndex = image;
    }
    TStrW name;
    panel->GetName(name);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(name.IsEmpty() ? L"" : name.GetBuffer());
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.lParam = LPARAM(window);
    window->m_item = HTREEITEM(SendMessageW(m_tree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
    window->m_panel = panel;
    // created with its scroll bar, so that the page lays its controls out beside it; the bar
    // stays only when the page turns out taller than the area
    window->Create(m_hWnd, &m_panelArea, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL);
    window->BeginForm(HFONT(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    m_windows.Add(window);
}

void CConfigDlg::SelectItem(HTREEITEM item)
{
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!item || !SendMessageW(m_tree, TVM_GETITEMW, 0, LPARAM(&data)) || !data.lParam)
        return;
    CPanel* selected = reinterpret_cast<CPanel*>(data.lParam);
    for (CPanel* window : m_windows) {
        if (window->m_iconIndex >= 0)
            continue;
        TVITEMW marker = {};
        marker.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        marker.hItem = window->m_item;
        marker.iImage = marker.iSelectedImage = m_iconBase + (window == selected ? ICON_ARROW : ICON_EMPTY);
        SendMessageW(m_tree, TVM_SETITEMW, 0, LPARAM(&marker));
    }
    SendMessageW(m_tree, TVM_ENSUREVISIBLE, 0, LPARAM(item));
    if (selected == m_shown)
        return;
    if (m_shown)
        ShowWindow(m_shown->GetHandle(), SW_HIDE);
    ShowWindow(selected->GetHandle(), SW_SHOW);
    m_shown = selected;
}

void CConfigDlg::OnDialogReady()
{
    Base::OnDialogReady();
    SendMessageW(m_hWnd, DM_SETDEFID, IDOK, 0);
    SetFocus(m_tree);
    // Wine's tree, unlike Windows', does not select its first entry when it takes the focus
    if (!SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) {
        HTREEITEM first = HTREEITEM(SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        if (first)
            SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(first));
    }
}

int CConfigDlg::EndOK()
{
    for (IConfigPanel* panel : m_panels) {
        if (panel->VetoOK())
            return RESULT_USER_CANCELED;
    }
    for (IConfigPanel* panel : m_panels)
        panel->Apply();
    Base::OnOK();
    return 0;
}

int CConfigDlg::EndCancel()
{
    OnCancel();
    return 0;
}

void CConfigDlg::ClosePanels()
{
    for (CPanel* window : m_windows) {
        if (window->m_panel)
            (void)window->m_panel->OnClose(); // the dialog goes whatever a panel answers
        if (window->GetHandle())
            DestroyWindow(window->GetHandle());
        delete window;
    }
    m_windows.RemoveAll();
    m_shown = nullptr;
}

void CConfigDlg::DrawHelpButton(const DRAWITEMSTRUCT& item)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (m_helpIcon)
        DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, m_helpIcon, 32, 32, 0, nullptr, DI_NORMAL);
}

LRESULT CConfigDlg::HandledResult(LRESULT result)
{
    SetHandled(true);
    return result;
}

LRESULT CConfigDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom != TREE_ID)
            break;
        if (header->code == TVN_SELCHANGEDW || header->code == TVN_SELCHANGEDA)
            SelectItem(reinterpret_cast<NMTREEVIEWW*>(lParam)->itemNew.hItem);
        return HandledResult(0);
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == HELP_ID && lParam) {
            Help();
            return HandledResult(0);
        }
        break;
    case WM_DRAWITEM:
        if (wParam == HELP_ID) {
            DrawHelpButton(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return HandledResult(TRUE);
        }
        break;
    case WM_SETCURSOR:
        if (GetDlgCtrlID(HWND(wParam)) == HELP_ID) {
            HCURSOR hand = m_ui.LoadCursorFromResources(L"IDC_HYPERLINK");
            ::SetCursor(hand ? hand : LoadCursorW(nullptr, IDC_HAND));
            return HandledResult(TRUE);
        }
        break;
    case WM_DESTROY:
        ClosePanels();
        m_helpIcon.Reset();
        break;
    }
    return Base::OnMessage(message, wParam, lParam);
}

int CUI::ShowConfiguration(const CConfigPanels* panels, int developer, int general, const wchar_t* title)
{
    Zuli::CWnd parent(GetContext().m_owner);
    CConfigDlg dialog(&parent);
    if (title && *title)
        dialog.SetTitleText(title);
    CConfigPanelGeneral generalPanel;
    CConfigPanelDevSettings devSettings;
    CConfigPanelTestDialogs testDialogs;
    dialog.AssignContext(this);
    CConfigPanels list;
    if (general)
        list.Add(&generalPanel);
    if (panels) {
        for (IConfigPanel* panel : *panels)
            list.Add(panel);
    }
    if (developer) {
        list.Add(&devSettings);
        list.Add(&testDialogs);
    }
    dialog.SetPanels(list);
    INT_PTR result = dialog.DoModal(GetContext().m_owner);
    if (result == IDOK)
        return 0;
    return result == IDCANCEL ? RESULT_USER_CANCELED : 1;
}

} // namespace Velmorak
