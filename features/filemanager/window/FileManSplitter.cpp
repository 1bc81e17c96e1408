// The splitter's layout, painting and dragging.
#include "features/filemanager/window/FileManSplitter.h"
#include "core/system/GdiObjects.h"
#include <windowsx.h>

namespace Velmorak {
namespace FileManager {

namespace {

const int kWindowMinimumPane = 100;
const int kPreferredStart = 200;

bool IsForwarded(UINT message)
{
    if (message >= WM_USER && message <= 0x7FFF)
        return true;
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CONTEXTMENU:
        return true;
    default:
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

} // namespace

int ClampSplitterPos(int requested, int width, int bar, int minimum, int edge)
{
    if (requested < minimum + edge)
        return minimum;
    if (requested > width - bar - minimum - edge)
        return width - bar - minimum - edge;
    return requested;
}

int InitialSplitterPos(int width, int bar)
{
    const int fitting = width - bar - kWindowMinimumPane;
    return fitting < kPreferredStart ? fitting : kPreferredStart;
}

HWND CFileManSplitter::CreateSplitter(HWND parent, const RECT& rect)
{
    RECT r = rect;
    if (!Create(parent, &r, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0))
        return nullptr;
    ApplySystemDefaults();
    m_edge = 0;
    m_fullDrag = false;
    m_minimum = kWindowMinimumPane;
    SetSplitterPos(InitialSplitterPos(Width(), m_bar));
    return m_hWnd;
}

void CFileManSplitter::ApplySystemDefaults()
{
    m_bar = GetSystemMetrics(SM_CXFRAME);
    const bool clientEdge = (GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    m_edge = clientEdge ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
    m_minimum = clientEdge ? 0 : 2 * GetSystemMetrics(SM_CXEDGE);
    BOOL fullDrag = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    m_fullDrag = fullDrag != FALSE;
}

int CFileManSplitter::Width() const
{
    RECT client = {};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    return client.right - client.left;
}

void CFileManSplitter::StoreProportion()
{
    const int room = Width() - m_bar - m_edge;
    m_proportion = room > 0 ? int((long long)m_position * kProportionScale / room) : -1;
}

bool CFileManSplitter::SetSplitterPos(int position, bool update)
{
    if (position == -1)
        position = (Width() - m_bar) / 2;   // -1 asks for the middle
    const int clamped = ClampSplitterPos(position, Width(), m_bar, m_minimum, m_edge);
    const bool changed = clamped != m_position;
    m_position = clamped;
    StoreProportion();
    if (update)
        UpdateLayout();
    return changed;
}

void CFileManSplitter::SetPane(int index, HWND pane)
{
    if (index != 0 && index != 1)
        return;
    m_panes[index] = pane;
    UpdateLayout();
    UpdateLayout();   // a pane that changed its frame on the first pass gets its final size
}

void CFileManSplitter::SetSinglePaneMode(int pane)
{
    m_singlePane = pane == 0 || pane == 1 ? pane : kNoPane;
    for (int i = 0; i < 2; ++i)
        if (m_panes[i])
            ShowWindow(m_panes[i], m_singlePane == kNoPane || m_singlePane == i ? SW_SHOWNA : SW_HIDE);
    UpdateLayout();
}

void CFileManSplitter::GetPaneRect(int index, RECT& rect) const
{
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    rect = client;
    if (m_singlePane != kNoPane)
        return;
    if (index == 0)
        rect.right = m_position;
    else
        rect.left = m_position + m_bar;
}

void CFileManSplitter::UpdateLayout()
{
    if (!m_hWnd)
        return;
    for (int i = 0; i < 2; ++i) {
        if (!m_panes[i] || (m_singlePane != kNoPane && m_singlePane != i))
            continue;
        RECT r = {};
        GetPaneRect(i, r);
        SetWindowPos(m_panes[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CFileManSplitter::IsOverBar(int x) const
{
    return m_singlePane == kNoPane && x >= m_position && x < m_position + m_bar;
}

LRESULT CFileManSplitter::OnSize(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam != SIZE_MINIMIZED && m_proportion >= 0) {
        const int room = Width() - m_bar - m_edge;
        m_position = ClampSplitterPos(int((long long)room * m_proportion / kProportionScale), Width(), m_bar,
                                      m_minimum, m_edge);
    }
    UpdateLayout();
    return 0;
}

LRESULT CFileManSplitter::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;   // the paint fills bar and empty panes
}

LRESULT CFileManSplitter::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (m_singlePane == kNoPane) {
        RECT bar = {};
        GetClientRect(m_hWnd, &bar);
        bar.left = m_position;
        bar.right = m_position + m_bar;
        FillRect(dc, &bar, GetSysColorBrush(COLOR_3DFACE));
        if (m_edge)
            DrawEdge(dc, &bar, EDGE_RAISED, BF_LEFT | BF_RIGHT);
    }
    for (int i = 0; i < 2; ++i) {
        if (m_panes[i] || (m_singlePane != kNoPane && m_singlePane != i))
            continue;
        RECT pane = {};
        GetPaneRect(i, pane);
        FillRect(dc, &pane, GetSysColorBrush(COLOR_APPWORKSPACE));
        if (!m_edge)
            DrawEdge(dc, &pane, EDGE_SUNKEN, BF_RECT);
    }
    EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CFileManSplitter::OnSetCursor(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    POINT point = {};
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT && IsOverBar(point.x)) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    handled = FALSE;
    return 0;
}

void CFileManSplitter::DrawGhostBar()
{
    if (m_ghost < 0)
        return;
    static const WORD kPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    const CGdiBitmap pattern(CreateBitmap(8, 8, 1, 1, kPattern));
    const CGdiBrush brush(CreatePatternBrush(pattern));
    HDC dc = GetWindowDC(m_hWnd);
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    {
        const CSelectObject selected(dc, brush);
        PatBlt(dc, m_ghost, 0, m_bar, client.bottom, PATINVERT);
    }
    ReleaseDC(m_hWnd, dc);
}

LRESULT CFileManSplitter::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const int x = GET_X_LPARAM(lParam);
    if (IsOverBar(x)) {
        SetCapture(m_hWnd);
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        m_dragging = true;
        m_dragOffset = x - m_position;
        if (!m_fullDrag) {
            m_ghost = m_position;
            DrawGhostBar();
        }
    } else {
        // a click into a pane makes it the one that takes the focus
        m_defaultPane = x < m_position ? 0 : 1;
    }
    return 0;
}

LRESULT CFileManSplitter::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (!m_dragging || GetCapture() != m_hWnd)
        return 0;
    int position = GET_X_LPARAM(lParam) - m_dragOffset;
    if (position == -1)
        position = -2;   // -1 would ask for the middle
    position = ClampSplitterPos(position, Width(), m_bar, m_minimum, m_edge);
    if (m_fullDrag) {
        SetSplitterPos(position);
        UpdateWindow(m_hWnd);
    } else if (position != m_ghost) {
        DrawGhostBar();
        m_ghost = position;
        DrawGhostBar();
    }
    return 0;
}

LRESULT CFileManSplitter::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&)
{
    if (m_dragging && !m_fullDrag && m_ghost >= 0) {
        DrawGhostBar();
        const int position = m_ghost;
        m_ghost = -1;
        SetSplitterPos(position);
        UpdateWindow(m_hWnd);
    }
    m_dragging = false;
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    return 0;
}

LRESULT CFileManSplitter::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&)
{
    if (m_ghost >= 0) {
        DrawGhostBar();
        m_ghost = -1;
    }
    m_dragging = false;
    return 0;
}

LRESULT CFileManSplitter::OnLButtonDoubleClick(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (IsOverBar(GET_X_LPARAM(lParam)))
        SetSplitterPos(-1);
    return 0;
}

LRESULT CFileManSplitter::OnSettingChange(UINT, WPARAM, LPARAM, BOOL&)
{
    ApplySystemDefaults();
    SetSplitterPos(m_position);
    return 0;
}

LRESULT CFileManSplitter::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&)
{
    const int pane = m_singlePane != kNoPane ? m_singlePane : m_defaultPane;
    if (m_panes[pane] && IsWindowVisible(m_panes[pane]))
        SetFocus(m_panes[pane]);
    return 0;
}

LRESULT CFileManSplitter::OnParentNotify(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (HWND parent = GetParent(m_hWnd))
        return SendMessageW(parent, message, wParam, lParam);
    return 0;
}

LRESULT CFileManSplitter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND parent = m_hWnd ? GetParent(m_hWnd) : nullptr;
    if (!parent || !IsForwarded(message))
        return CWnd::OnMessage(message, wParam, lParam);
    return SendMessageW(parent, message, wParam, lParam);
}

} // namespace FileManager
} // namespace Velmorak
