// CPrivateFavoritesTreeViewContainer: the favourites panel around a favourites tree.
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/GdiObjects.h"
#include "features/privatefavorites/menu/ImageListMenu.h"

namespace Velmorak {
namespace PrivateFavorites {

const wchar_t* const kWebBrowserFlagMapping = L"F6C4EBFF-5005-430D-A13F-AA2F4CBAB2A7-PrivateFavorites-WebBrowser";
const wchar_t* const CPrivateFavoritesTreeViewContainer::kProperty = L"CPrivateFavoritesTreeViewContainer";

namespace {

const wchar_t kIconName[] = L"IDI_FEATURE_PRIVATEFAVORITES";
const DWORD kReBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_TOP | CCS_NOPARENTALIGN |
                          CCS_NODIVIDER;
const DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_TOP | CCS_NORESIZE |
                            CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | TBSTYLE_FLAT |
                            TBSTYLE_LIST | TBSTYLE_TRANSPARENT;
const int kLockedImage = 4;
const int kUnlockedImage = 11;

// A toolbar strip of 18 x 16 images, magenta transparent; empty when the bitmap is missing.
HIMAGELIST MakeToolbarImages(const wchar_t* bitmap)
{
    HIMAGELIST list = ImageList_Create(18, 16, ILC_COLOR8 | ILC_MASK, 0, 1);
    if (!list)
        return nullptr;
    // the list copies the images: the strip goes when this ends
    if (const CGdiBitmap strip{GetResourceProvider().LoadBitmap(bitmap)})
        ImageList_AddMasked(list, strip.Get(), RGB(255, 0, 255));
    return list;
}

int BarRowHeight(HWND window)
{
    HDC dc = GetDC(window);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(window, dc);
    return MulDiv(22, dpi, 96);
}

} // namespace

CPrivateFavoritesTreeViewContainer::CPrivateFavoritesTreeViewContainer(int browserHosted)
    : m_browserHosted(browserHosted), m_window(*this)
{
    // without the mapping a browser panel is just not announced
    (void)m_browserFlag.Create(kWebBrowserFlagMapping, sizeof(uint32_t));
}

CPrivateFavoritesTreeViewContainer::~CPrivateFavoritesTreeViewContainer()
{
    Destroy();
    (void)m_browserFlag.Close();   // the panel is going: there is no one to tell
}

HWND CPrivateFavoritesTreeViewContainer::Create(HWND parent, const RECT& rect, const CUI* ui, DWORD style)
{
    Destroy();
    m_ui.CopyFrom(ui);
    RECT r = rect;
    if (!m_window.Create(parent, &r, L"", style))
        return nullptr;
    if (!m_tree.GetHandle()) {
        // the creation failed half-way
        Destroy();
        return nullptr;
    }
    return m_window.GetHandle();
}

bool CPrivateFavoritesTreeViewContainer::OnCreate()
{
    HWND window = m_window.GetHandle();
    if (m_browserHosted && m_browserFlag.Data())
        *static_cast<volatile uint32_t*>(m_browserFlag.Data()) = 1;
    SetPropW(window, kProperty, this);
    m_visible = 0;
    CUIContext& context = m_ui.GetContext();
    context.m_bigIcon = m_ui.LoadIconFromResources(kIconName);
    context.m_smallIcon = m_ui.LoadSmallIconFromResources(kIconName);

    RECT client = {};
    GetClientRect(window, &client);
    m_tree.SetUIContext(&m_ui);
    if (!m_tree.CreateTree(window, client))
        return false;
    m_tree.Setup();

    m_images = MakeToolbarImages(L"IDB_FAVMENU_COLD");
    m_hotImages = MakeToolbarImages(L"IDB_FAVMENU_HOT");

    RECT none = {0, 0, 0, 0};
    (void)m_rebar.Create(window, &none, L"", kReBarStyle, WS_EX_TOOLWINDOW);   // GetHandle() below tells
    if (m_rebar.GetHandle()) {
        REBARINFO bar = {};
        bar.cbSize = sizeof(bar);
        m_rebar.SetBarInfo(bar);
    }
    (void)m_toolbar.Create(window, &none, L"", kToolBarStyle, WS_EX_TOOLWINDOW);   // likewise
    HWND toolbar = m_toolbar.GetHandle();
    if (toolbar) {
        m_toolbar.SetButtonStructSize();
        SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        // the band hangs in the rebar, but the toolbar's commands come to the panel
        SendMessageW(toolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(window), 0);
    }
    if (m_rebar.GetHandle() && toolbar) {
        const int row = BarRowHeight(window);
        REBARBANDINFOW band = {};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
        band.fStyle = RBBS_VARIABLEHEIGHT;
        band.hwndChild = toolbar;
        band.cxMinChild = 0;
        band.cyMinChild = row + 2;
        band.cyMaxChild = 6 * row + 2;
        band.cyChild = row + 2;
        band.cx = 200;
        m_rebar.InsertBand(-1, band);
    }
    if (toolbar) {
        m_toolbar.SetHotImageList(m_hotImages);
        m_toolbar.SetImageList(m_images);
        m_toolbar.SetButtonSize(20, 18);
        m_toolbar.SetIndent(1);
        AddToolbarButton(0, PANELCMD_ADD, L"IDS_ADD_FAVORITE");
        AddToolbarButton(6, PANELCMD_MODIFY, L"IDS_MODIFY_FAVORITE");
        AddToolbarButton(7, PANELCMD_SETTINGS, L"IDS_MODIFY_SETTINGS");
        AddToolbarButton(kLockedImage, PANELCMD_LOCK, L"IDS_LOCK");
    }
    // the first tick applies the state the other panels left
    m_unlocked = m_tree.GetSharedData().IsUnlocked() ? 0 : 1;
    m_caretSeen = 0;
    PostMessageW(window, WM_SIZE, 0, 0);
    PostMessageW(window, WM_TIMER, PANELTIMER_STATE, 0);
    SetTimer(window, PANELTIMER_STATE, 100, nullptr);
    return true;
}

void CPrivateFavoritesTreeViewContainer::AddToolbarButton(int image, UINT command, const wchar_t* text)
{
    const TStrW label = m_ui.LoadString(text);
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = int(command);
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    button.iString = reinterpret_cast<INT_PTR>(label.GetBuffer());
    m_toolbar.AddButtons(1, &button);
}

void CPrivateFavoritesTreeViewContainer::DestroyBars()
{
    if (m_toolbar.GetHandle() && IsWindow(m_toolbar.GetHandle()))
        DestroyWindow(m_toolbar.GetHandle());
    if (m_rebar.GetHandle() && IsWindow(m_rebar.GetHandle()))
        DestroyWindow(m_rebar.GetHandle());
    if (m_images)
        ImageList_Destroy(m_images);
    if (m_hotImages)
        ImageList_Destroy(m_hotImages);
    m_images = m_hotImages = nullptr;
}

void CPrivateFavoritesTreeViewContainer::Destroy()
{
    HWND window = m_window.GetHandle();
    CountOut();
    if (window && IsWindow(window))
        KillTimer(window, PANELTIMER_STATE);
    DestroyBars();
    m_tree.DestroyTree();
    if (window && IsWindow(window)) {
        RemovePropW(window, kProperty);
        DestroyWindow(window);
    }
    CUIContext& context = m_ui.GetContext();
    if (context.m_bigIcon)
        DestroyIcon(context.m_bigIcon);
    if (context.m_smallIcon)
        DestroyIcon(context.m_smallIcon);
    context.m_bigIcon = context.m_smallIcon = nullptr;
    m_lastCaret = nullptr;
    m_caretSeen = 0;
}

CPrivateFavoritesTreeViewContainer* CPrivateFavoritesTreeViewContainer::FromWindow(HWND window)
{
    return window ? static_cast<CPrivateFavoritesTreeViewContainer*>(GetPropW(window, kProperty)) : nullptr;
}

void CPrivateFavoritesTreeViewContainer::Layout()
{
    HWND window = m_window.GetHandle();
    RECT client = {};
    GetClientRect(window, &client);
    int top = 0;
    if (m_toolbar.GetHandle() && m_rebar.GetHandle()) {
        const LRESULT size = SendMessageW(m_toolbar.GetHandle(), TB_GETBUTTONSIZE, 0, 0);
        const int rows = int(SendMessageW(m_toolbar.GetHandle(), TB_GETROWS, 0, 0));
        const int barHeight = HIWORD(size) * (rows > 0 ? rows : 1);
        MoveWindow(m_rebar.GetHandle(), 0, 0, client.right, barHeight + 2, TRUE);
        REBARBANDINFOW band = {};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE;
        if (m_rebar.GetBandInfo(0, band)) {
            band.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE;
            band.cyChild = band.cyMinChild = UINT(barHeight);
            band.cx = UINT(client.right);
            m_rebar.SetBandInfo(0, band);
        }
        RECT bar = {};
        GetWindowRect(m_rebar.GetHandle(), &bar);
        top = bar.bottom - bar.top - 1;
    }
    if (m_tree.GetHandle())
        MoveWindow(m_tree.GetHandle(), 0, top, client.right, client.bottom - top > 0 ? client.bottom - top : 0, TRUE);
}

void CPrivateFavoritesTreeViewContainer::UpdateVisiblePanelCount()
{
    CountPanel(m_window.GetHandle() && IsWindowVisible(m_window.GetHandle()));
}

void CPrivateFavoritesTreeViewContainer::CountOut()
{
    if (!m_visible)
        return;
    m_visible = 0;
    CountPanel(false);
}

void CPrivateFavoritesTreeViewContainer::CountPanel(bool visible)
{
    SharedFavoritesData& shared = m_tree.GetSharedData();
    if (visible)
        shared.AddVisiblePanel();
    else
        shared.HidePanel(m_browserHosted != 0); // the standalone window's panel never locks
}

void CPrivateFavoritesTreeViewContainer::OnVisibilityTimer()
{
    HWND window = m_window.GetHandle();
    if (!window)
        return;
    const int visible = IsWindowVisible(window) ? 1 : 0;
    if (visible != m_visible) {
        m_visible = visible;
        UpdateVisiblePanelCount();
    }
    KillTimer(window, PANELTIMER_STATE);
    SyncLockState();
    UpdateModifyButton();
    if (m_window.GetHandle())
        SetTimer(window, PANELTIMER_STATE, 100, nullptr);
}

void CPrivateFavoritesTreeViewContainer::SetLockButton(int image, const wchar_t* textKey)
{
    HWND toolbar = m_toolbar.GetHandle();
    if (!toolbar)
        return;
    const TStrW text = m_ui.LoadString(textKey);
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_IMAGE | TBIF_STATE;
    info.iImage = image;
    info.fsState = TBSTATE_ENABLED;
    info.pszText = const_cast<wchar_t*>(text.GetBuffer());
    SendMessageW(toolbar, TB_SETBUTTONINFOW, PANELCMD_LOCK, reinterpret_cast<LPARAM>(&info));
    InvalidateRect(toolbar, nullptr, TRUE);
}

void CPrivateFavoritesTreeViewContainer::SyncLockState()
{
    const int unlocked = m_tree.GetSharedData().IsUnlocked() ? 1 : 0;
    if (unlocked == m_unlocked)
        return;
    m_unlocked = unlocked;
    if (unlocked) {
        // the password comes from the shared block: no question; a lock coming meanwhile
        // leaves the branch closed and is followed on the next tick
        (void)m_tree.OpenStore(true);
        SetLockButton(kUnlockedImage, L"IDS_LOCK");
    } else {
        HTREEITEM root = m_tree.GetPrivateRoot();
        if (root && m_tree.GetHandle()) {
            SendMessageW(m_tree.GetHandle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
            if (FavoriteItemData* data = m_tree.GetItemData(root))
                data->expanded = 0;
        }
        m_tree.CloseStore();
        SetLockButton(kLockedImage, L"IDS_UNLOCK");
    }
    // a failed opening has locked the block again: the next tick shows that
    m_caretSeen = 0;
    PostMessageW(m_window.GetHandle(), WM_SIZE, 0, 0);
}

void CPrivateFavoritesTreeViewContainer::UpdateModifyButton()
{
    HTREEITEM caret = m_tree.GetHandle() ? m_tree.GetNextItem(nullptr, TVGN_CARET) : nullptr;
    FavoriteItemData* record = caret ? m_tree.GetItemData(caret) : nullptr;
    if (m_caretSeen && record == m_lastCaret)
        return;
    m_lastCaret = record;
    m_caretSeen = 1;
    const bool enable = record && (caret != m_tree.GetPrivateRoot() || m_tree.GetSharedData().IsUnlocked());
    if (m_toolbar.GetHandle())
        m_toolbar.EnableButton(PANELCMD_MODIFY, enable ? TRUE : FALSE);
    PostMessageW(m_window.GetHandle(), WM_SIZE, 0, 0);
}

void CPrivateFavoritesTreeViewContainer::ToggleLock()
{
    SharedFavoritesData& shared = m_tree.GetSharedData();
    if (shared.IsUnlocked()) {
        // every other panel closes its branch on its next tick, this one at once
        shared.SetLocked();
        SyncLockState();
        UpdateModifyButton();
        return;
    }
    if (m_tree.OpenStore() == RESULT_SUCCESS) {
        HTREEITEM root = m_tree.GetPrivateRoot();
        SendMessageW(m_tree.GetHandle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
        if (FavoriteItemData* data = m_tree.GetItemData(root))
            data->expanded = 1;
    }
    // the panel knows its own unlock at once: a lock before its next tick closes it again
    SyncLockState();
    UpdateModifyButton();
}

void CPrivateFavoritesTreeViewContainer::ShowDropDown(UINT command)
{
    RECT button = {};
    SendMessageW(m_toolbar.GetHandle(), TB_GETRECT, command, reinterpret_cast<LPARAM>(&button));
    POINT point = {button.left, button.bottom};
    ClientToScreen(m_toolbar.GetHandle(), &point);
    if (command == PANELCMD_MODIFY) {
        HTREEITEM caret = m_tree.GetNextItem(nullptr, TVGN_CARET);
        if (caret)
            m_tree.ShowContextMenu(caret, point);
        return;
    }
    RunSettingsCommand(m_tree.ShowSettingsMenu(point.x, point.y));
}

void CPrivateFavoritesTreeViewContainer::RunSettingsCommand(int command)
{
    switch (command) {
    case 106:
        m_tree.ChangeStorePassword();
        break;
    case 104:
        m_tree.ConvertFavorites();
        break;
    case 105:
        m_tree.DecryptFavorites();
        break;
    default:
        break;
    }
}

void CPrivateFavoritesTreeViewContainer::OnCommand(UINT command)
{
    HTREEITEM caret = m_tree.GetHandle() ? m_tree.GetNextItem(nullptr, TVGN_CARET) : nullptr;
    switch (command) {
    case PANELCMD_ADD:
        m_tree.AddFavoriteFromBrowser();
        break;
    case PANELCMD_EDIT_LABEL:
        if (const FavoriteItemData* data = m_tree.GetItemData(caret))
            if (data->kind >= FAVKIND_STORE_FOLDER && data->kind <= FAVKIND_DISK_FAVORITE)
                m_tree.EditLabel(caret);
        break;
    case PANELCMD_DELETE:
        if (caret)
            m_tree.DeleteItem(caret);
        break;
    case PANELCMD_LOCK:
        ToggleLock();
        break;
    case PANELCMD_EDIT_URL:
        if (caret)
            m_tree.EditFavoriteUrl(caret);
        break;
    case PANELCMD_MODIFY:
    case PANELCMD_SETTINGS:
        ShowDropDown(command);
        break;
    default:
        break;
    }
}

LRESULT CPrivateFavoritesTreeViewContainer::CPanelWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return m_owner.OnCreate() ? 0 : -1;
    case WM_DESTROY:
        // a panel that goes with its host's window is counted out as if it were hidden
        m_owner.CountOut();
        KillTimer(m_hWnd, PANELTIMER_STATE);
        m_owner.m_tree.DestroyTree();
        SetHandled(false);
        return 0;
    case WM_SIZE:
        m_owner.Layout();
        return 0;
    case WM_SETFOCUS:
    case WM_SHOWWINDOW:
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (m_owner.m_tree.GetHandle())
            SendMessageW(m_owner.m_tree.GetHandle(), message, wParam, lParam);
        SetHandled(false);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) >= PANELCMD_ADD && LOWORD(wParam) <= PANELCMD_SETTINGS) {
            m_owner.OnCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == PANELTIMER_STATE) {
            m_owner.OnVisibilityTimer();
            return 0;
        }
        break;
    default:
        break;
    }
    SetHandled(false);
    return 0;
}

void CPrivateFavoritesTreeViewContainer::CPanelWindow::OnFinalMessage(HWND)
{
    if (m_owner.m_deletedWithWindow)
        delete &m_owner;
}

} // namespace PrivateFavorites
} // namespace Velmorak
