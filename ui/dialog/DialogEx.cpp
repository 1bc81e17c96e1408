// Velmorak::CDialogEx: construction, initialisation, the base handler, destruction.
#include "ui/dialog/DialogEx.h"
#include "core/system/GdiObjects.h"
#include "core/system/WindowsVersion.h"
#include "core/resources/StringTable.h"
#include "core/placeholders/TagMap.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"

namespace Velmorak {

namespace {

constexpr UINT POST_INIT_ELAPSE = 1;
constexpr UINT IDLE_ELAPSE = 100;
const wchar_t* const WINDOW_MESSAGE_PREFIX = L"CDialogEx_WindowMessage_";
const wchar_t* const CTLCOLOR_BRUSH_PROPERTY = L"CDialogEx_hCtlColorBrush";

// The title from a window text and the context text. A "%s" in the window text (a text from
// the resources) takes the context text in its place; the text is never used as a format, so
// any other '%' in it stays as it is. An empty window text becomes the context text.
TStrW ComposeTitle(const TStrW& windowText, const TStrW& contextText)
{
    if (contextText.IsEmpty())
        return windowText;
    if (windowText.IsEmpty())
        return contextText;
    int at = windowText.Find(L"%s");
    if (at < 0)
        return windowText;
    return windowText.Left(at) + contextText + windowText.Mid(at + 2);
}

// Before Windows 2000 a pop-up of the window's thread that belongs to it, found by its
// parent chain; later the last enabled pop-up of the window's chain.
struct CPopupSearch {
    HWND m_window;
    HWND m_found;
};

BOOL CALLBACK FindOwnedPopup(HWND candidate, LPARAM lParam)
{
    auto* search = reinterpret_cast<CPopupSearch*>(lParam);
    if (!IsWindowVisible(candidate) || !(GetWindowLongW(candidate, GWL_STYLE) & WS_POPUP))
        return TRUE;
    for (HWND up = candidate; up; up = GetParent(up)) {
        if (up == search->m_window) {
            search->m_found = candidate;
            return FALSE;
        }
    }
    return TRUE;
}

HWND ActivePopupOf(HWND window)
{
    if (GetWindowsVersion() < WINVER_CODE_2000) {
        CPopupSearch search = {window, window};
        EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), FindOwnedPopup, reinterpret_cast<LPARAM>(&search));
        return search.m_found;
    }
    // a window without an enabled pop-up answers itself; the bound guards against a cycle
    HWND last = window;
    for (int step = 0; step < 64; ++step) {
        HWND next = GetWindow(last, GW_ENABLEDPOPUP);
        if (!next || next == last)
            break;
        last = next;
    }
    return last;
}

BOOL CALLBACK SetChildFont(HWND child, LPARAM font)
{
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_POPUP))
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

} // namespace

void BringWindowToFront(HWND window)
{
    HWND front = ActivePopupOf(window);
    ShowWindow(front, SW_SHOWNORMAL);
    SetWindowPos(front, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(front, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(front);
    SetForegroundWindow(front);
    SetFocus(front);
}

CDialogEx::CDialogEx(Zuli::CWnd* owner, int templateId) : TWndEx(owner, templateId)
{
}

CDialogEx::~CDialogEx()
{
    m_namedTimers.KillAll(m_hWnd);
    m_aboutText.Empty();
}

INT_PTR CDialogEx::DoModal(HWND parent)
{
    if (m_open && m_hWnd) {
        FLASHWINFO flash = {sizeof(flash), m_hWnd, FLASHW_ALL, 3, 100};
        FlashWindowEx(&flash);
        return 2;
    }
    if (!m_startHidden && IsSingleInstance() && BringOpenInstanceToFront())
        return 2;
    return TWndEx::DoModal(parent);
}

// The window published under the dialog's name, brought to the front with its caption flashed;
// false when no such window is open.
bool CDialogEx::BringOpenInstanceToFront()
{
    TStrW name;
    GetName(name);
    CMemoryMapping mapping;
    if (name.IsEmpty() || mapping.Create(name, sizeof(uint32_t)) != RESULT_SUCCESS)
        return false;
    HWND open = WindowFromWire(*static_cast<const uint32_t*>(mapping.Data()));
    if (!open || !IsWindow(open))
        return false;
    BringWindowToFront(open);
    FLASHWINFO flash = {sizeof(flash), open, FLASHW_CAPTION, 3, 100};
    FlashWindowEx(&flash);
    return true;
}

void CDialogEx::HideAtStart()
{
    ShowWindow(m_hWnd, SW_HIDE);
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(m_hWnd, &placement)) {
        placement.showCmd = SW_HIDE;
        SetWindowPlacement(m_hWnd, &placement);
    }
}

void CDialogEx::AttachToStations()
{
    if (IProductHost* product = GetProduct())
        if (IIPCStation* framework = product->GetUIFramework())
            framework->AddHandler(this);
    if (IFeatureHost* feature = GetFeature())
        if (IIPCStation* station = feature->GetIPCStation())
            station->AddHandler(this);
}

void CDialogEx::DetachFromStations()
{
    if (IFeatureHost* feature = GetFeature())
        if (IIPCStation* station = feature->GetIPCStation())
            station->RemoveHandler(this);
    if (IProductHost* product = GetProduct())
        if (IIPCStation* framework = product->GetUIFramework())
            framework->RemoveHandler(this);
}

LRESULT CDialogEx::OnInitDialogMessage(WPARAM, LPARAM)
{
    if (m_startHidden)
        HideAtStart();
    m_open = 0;
    AttachToStations();
    BOOL result = OnInitDialog();
    m_postInitTimer = SetTimer(m_hWnd, TIMER_POST_INIT, POST_INIT_ELAPSE, nullptr);
    m_idleTimer = SetTimer(m_hWnd, TIMER_IDLE, IDLE_ELAPSE, nullptr);
    m_open = 1;
    RefreshLayout();
    return result;
}

BOOL CDialogEx::OnInitDialog()
{
    Zuli::MFC::CLayoutPass pass = {0, 0, 1};
    OnLayout(pass);
    // The dialog itself is the reference: not visible yet, it counts as none, so every dialog
    // opens in the middle of the work area, wherever its owner stands.
    CenterWindow(m_hWnd);
    Tag();
    SetUpFromContext(*GetSetUpContext(), true, true);
    ApplyIcons();
    SetWindowTextW(m_hWnd, GetContext().m_text.IsEmpty() ? L"" : GetContext().m_text.GetBuffer());
    if (m_restorePosition)
        SetWindowPos(m_hWnd, nullptr, m_position.x, m_position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Publish();
    IProductHost* product = GetProduct();
    if (HasAboutItem() && m_aboutText.IsEmpty() && product) {
        CTagMap tags(L"APPNAME", product->GetName(PRODUCT_NAME_FULL));
        m_aboutText = tags.Expand(GetStringTableText(L"IDS_MENU_ABOUT_TAG"));
    }
    AddSystemMenuItems();
    return TRUE;
}

void CDialogEx::SetUpFromContext(CUIHost& context, bool applyIcons, bool takeTitle)
{
    CUIContext& c = context.GetContext();
    if (applyIcons) {
        if (c.m_bigIcon) {
            SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(c.m_bigIcon));
            SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(c.m_bigIcon));
        }
        if (c.m_smallIcon)
            SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(c.m_smallIcon));
    }
    if (takeTitle) {
        TStrW title = ComposeTitle(GetWindowText(), c.m_text);
        SetWindowTextW(m_hWnd, title.IsEmpty() ? L"" : title.GetBuffer());
        c.m_text = GetWindowText();
    }
    if (c.m_font && m_hWnd)
        EnumChildWindows(m_hWnd, SetChildFont, reinterpret_cast<LPARAM>(c.m_font));
    c.m_owner = m_hWnd;
}

void CDialogEx::ApplyIcons()
{
    const CUIContext& c = GetContext();
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(c.m_smallIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(c.m_bigIcon));
}

// A named dialog: its own window message, and its window in the four-byte mapping of its name
// so that a second start finds it.
void CDialogEx::Publish()
{
    TStrW name;
    GetName(name);
    if (name.IsEmpty())
        return;
    m_registeredMessage = RegisterWindowMessageW(TStrW(WINDOW_MESSAGE_PREFIX) + name);
    (void)m_mapping.Close(); // a mapping of an earlier showing
    if (m_mapping.Create(name, sizeof(uint32_t)) == RESULT_SUCCESS)
        *static_cast<uint32_t*>(m_mapping.Data()) = WindowToWire(m_hWnd);
}

void CDialogEx::AddSystemMenuItems()
{
    IProductHost* product = GetProduct();
    bool beta = product && product->IsBeta();
    if (m_aboutText.IsEmpty() && !beta)
        return;
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (!menu)
        return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (!m_aboutText.IsEmpty())
        AppendMenuW(menu, MF_STRING, ABOUT_COMMAND, m_aboutText);
}

void CDialogEx::RefreshLayout()
{
    if (!m_open)
        return;
    Zuli::MFC::CLayoutPass first = {1, 1, 1};
    OnLayout(first);
    OnLayoutRepaint();
    Zuli::MFC::CLayoutPass second = {0, 0, 1};
    OnLayout(second);
}

int CDialogEx::KillNamedTimer(const wchar_t* name)
{
    return m_namedTimers.Kill(m_hWnd, name);
}

UINT_PTR CDialogEx::SetNamedTimer(const wchar_t* name, UINT elapse, int limit)
{
    return m_namedTimers.Set(m_hWnd, name, elapse, limit);
}

void CDialogEx::SetCaptionMode(bool on, const RECT& caption, const RECT& icon)
{
    m_captionMode = on ? 1 : 0;
    m_captionRect = caption;
    m_iconRect = icon;
}

BOOL CDialogEx::PreTranslateMessage(MSG* msg)
{
    return m_accelerators && TranslateAcceleratorW(m_hWnd, m_accelerators, msg);
}

bool CDialogEx::OnFirstPaint()
{
    if (!m_firstPaintPending)
        return false;
    m_firstPaintPending = 0;
    if (!m_startHidden)
        return false;
    HideAtStart();
    return true;
}

// A minimised window stands at the system's icon place: where it was shown is its normal
// position (workspace coordinates, the screen's unless a task bar sits at the top or left).
void CDialogEx::RememberPosition()
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (IsIconic(m_hWnd) && GetWindowPlacement(m_hWnd, &placement)) {
        m_position = {placement.rcNormalPosition.left, placement.rcNormalPosition.top};
        return;
    }
    RECT r;
    if (GetWindowRect(m_hWnd, &r))
        m_position = {r.left, r.top};
}

void CDialogEx::OnDestroy()
{
    DetachFromStations();
    KillTimer(m_hWnd, TIMER_IDLE);
    m_namedTimers.KillAll(m_hWnd);
    RememberPosition();
    (void)m_mapping.Close(); // nothing to tell anyone on the way out
    m_open = 0;
    CGdiBrush brush(static_cast<HBRUSH>(RemovePropW(m_hWnd, CTLCOLOR_BRUSH_PROPERTY)));
}

LRESULT CDialogEx::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialogMessage(wParam, lParam);
    case WM_PAINT:
    case WM_NCPAINT:
        if (OnFirstPaint())
            return 0;
        break;
    case WM_QUERYENDSESSION:
        return OnQueryEndSession(wParam, lParam);
    case WM_ENDSESSION:
        return OnEndSession(wParam, lParam);
    case WM_POWERBROADCAST:
        if (wParam != PBT_APMSUSPEND)
            break;
        OnSuspend();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        if (m_registeredMessage && message == m_registeredMessage)
            return OnRegisteredMessage(wParam, lParam);
        break;
    }
    return TWndEx::OnMessage(message, wParam, lParam);
}

} // namespace Velmorak
