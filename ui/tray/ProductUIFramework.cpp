// CProductUIFramework: the tray icon of the product, its timers and the tray menu.
#include "ui/tray/ProductUIFramework.h"
#include "core/ipc/IPCStation.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/Url.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/menu/EZMenu.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

const wchar_t* const TRAY_NOTIFICATION_MESSAGE = L"Velmorak.UIFrameworkSystemTray.SystemTrayNotification";

namespace {

constexpr UINT TICK_PERIOD = 1000;
constexpr UINT QUIT_CHECK_PERIOD = 3000;
constexpr UINT FIRST_MENU_COMMAND = 1000;
constexpr COLORREF SIDEBAR_COLOR = 0x00A34F00;
const wchar_t* const NEUTRAL_SIDEBAR = L"IDB_MENUBORDER_NEUTRAL";

// The product's own entries, in menu order.
enum TrayEntry { ENTRY_UPDATE, ENTRY_CONFIG, ENTRY_FEEDBACK, ENTRY_HELP, ENTRY_QUIT, ENTRY_COUNT };

struct CTrayEntryText {
    const wchar_t* m_icon;
    const wchar_t* m_text;
};
const CTrayEntryText ENTRY_TEXTS[ENTRY_COUNT] = {
    {L"IDI_UPDATESERVICE", L"IDS_MENU_UPDATESERVICE"},
    {L"IDI_CONFIG_XP", L"IDS_DLG_CONFIG"},
    {L"IDI_FEEDBACK", L"IDS_DLG_FEEDBACK"},
    {L"IDI_HELP_XP", L"IDS_MENU_HELP"},
    {L"IDI_QUIT_XP", L"IDS_MENU_QUIT"},
};

// The window the peer reported comes to the front (its last enabled pop-up when it has one)
// the way the wizard brings itself forward, and its caption flashes.
void BringForward(HWND window)
{
    HWND target = GetLastActivePopup(window);
    if (!target || !IsWindowEnabled(target))
        target = window;
    ShowWindow(target, SW_SHOWNORMAL);
    SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(target, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(target);
    SetForegroundWindow(target);
    SetFocus(target);
    FLASHWINFO flash = {sizeof(flash), window, FLASHW_CAPTION, 3, 100};
    FlashWindowEx(&flash);
}

// Destroys each distinct icon of the entries once.
void DestroyEntryIcons(CEZMenuItemArray& items)
{
    Zuli::CIconsOnce icons;
    for (CEZMenuItem& item : items) {
        icons.Destroy(item.m_icon16);
        icons.Destroy(item.m_icon32);
    }
}

} // namespace

CProductUIFramework::CProductUIFramework() {}

CProductUIFramework::~CProductUIFramework()
{
    m_menuBitmap = nullptr;
    if (m_product) {
        if (IIPCStation* station = m_product->GetUIFramework())
            station->RemoveHandler(this);
    }
    m_tray.Remove();
    if (m_refreshedIcon)
        DestroyIcon(m_refreshedIcon);
    if (m_hWnd) {
        KillTimer(m_hWnd, FRAME_TIMER_TICK);
        KillTimer(m_hWnd, FRAME_TIMER_QUIT_CHECK);
        DestroyWindow(m_hWnd);
    }
}

LRESULT CProductUIFramework::OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (DefWindowProc(message, wParam, lParam) == -1)
        return -1;
    HICON icon = m_product ? m_product->GetSystemTrayIcon() : nullptr;
    HBITMAP productBitmap = m_product ? m_product->GetSystemTrayMenuBitmap() : nullptr;
    m_neutralBitmap.Reset(GetResourceProvider().LoadBitmap(NEUTRAL_SIDEBAR));
    if (productBitmap) {
        m_menuBitmap = productBitmap;
    } else {
        m_ownMenuBitmap.Reset(GetResourceProvider().LoadBitmap(NEUTRAL_SIDEBAR));
        m_menuBitmap = m_ownMenuBitmap;
    }
    if (icon) {
        m_tray.SetFrame(this);
        TStrW tip = m_product->GetVerboseName(1);
        (void)m_tray.Create(nullptr, RegisterWindowMessageW(TRAY_NOTIFICATION_MESSAGE), tip, icon, 0, nullptr);  // the tray retries adding its icon on its own timer
    }
    SetTimer(m_hWnd, FRAME_TIMER_TICK, TICK_PERIOD, nullptr);
    SetTimer(m_hWnd, FRAME_TIMER_QUIT_CHECK, QUIT_CHECK_PERIOD, nullptr);
    if (m_product) {
        if (IIPCStation* station = m_product->GetUIFramework())
            (void)station->AddHandler(this);   // its answer is the handler's own OnAttach
    }
    return 0;
}

LRESULT CProductUIFramework::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (!m_product) {
        handled = wParam == FRAME_TIMER_TICK || wParam == FRAME_TIMER_QUIT_CHECK;
        return 0;
    }
    if (wParam == FRAME_TIMER_TICK)
        m_product->Tick();
    else if (wParam == FRAME_TIMER_QUIT_CHECK)
        CheckQuit();
    else
        handled = FALSE;
    return 0;
}

void CProductUIFramework::CheckQuit()
{
    IIPCStation* station = m_product->GetUIFramework();
    if (!station)
        return;
    TArray<HWND, HWND> peers;
    station->EnumerateStations(peers, false);
    if (peers.IsEmpty()) {
        if (m_peersSeen && m_product->MayQuit() == 1)
            (void)m_product->Quit();   // a feature that refuses keeps the program running
        return;
    }
    m_peersSeen = 1;
}

IFeatureHost* CProductUIFramework::FindMainFeature()
{
    if (!m_product)
        return nullptr;
    TStrW id = m_product->GetMainFeatureID();
    if (id.IsEmpty())
        return nullptr;
    return m_product->FindFeature(id);
}

void CProductUIFramework::OnTrayLeftDoubleClick()
{
    if (IFeatureHost* feature = FindMainFeature())
        (void)feature->ExecuteCommand(L"");   // the feature process reports its own failures
}

int CProductUIFramework::OnRefreshTrayIcon()
{
    IFeatureHost* feature = FindMainFeature();
    if (!feature)
        return 0;
    HICON icon = feature->GetTrayIcon();
    if (!icon)
        return 0;
    // The feature hands a new icon each time; the tray keeps showing it, so the frame keeps it
    // until the next one replaced it.
    if (m_tray.IsIconAdded() && m_tray.ModifyIcon(icon)) {
        if (m_refreshedIcon)
            DestroyIcon(m_refreshedIcon);
        m_refreshedIcon = icon;
    } else {
        DestroyIcon(icon);   // the old icon stays shown
    }
    return 0;
}

void CProductUIFramework::CollectMenuItems(bool full, CEZMenuItemArray& items, int* entries)
{
    TArray<TStrW> ids;
    (void)m_product->GetFeatureIDs(ids);   // a product without a list offers only its own entries
    if (full) {
        for (const TStrW& id : ids) {
            IFeatureHost* feature = m_product->FindFeature(id);
            if (!feature)
                continue;
            CEZMenuItemArray offered;
            (void)feature->AddTrayMenuItems(offered);   // what it appended before failing still counts
            offered.SetOwner(feature);
            items.Append(offered);
        }
    }
    if (!items.IsEmpty())
        (void)items.AddSeparator();  // -1 only when memory ran out: the menu lacks that entry
    bool shown[ENTRY_COUNT] = {};
    shown[ENTRY_UPDATE] = full && m_product->IsUpdateAllowed();
    shown[ENTRY_CONFIG] = full;
    shown[ENTRY_FEEDBACK] = m_product->GetNumberProperty(L"SystemTray_FeedbackLink", 1) != 0;
    shown[ENTRY_HELP] = true;
    shown[ENTRY_QUIT] = full;
    IResourceProvider& resources = GetResourceProvider();
    for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
        entries[entry] = -1;
        if (!shown[entry])
            continue;
        const CTrayEntryText& text = ENTRY_TEXTS[entry];
        entries[entry] = items.AddItem(0, GetStringTableText(text.m_text), resources.LoadIconSmall(text.m_icon),
                                       resources.LoadIcon(text.m_icon), 0);
    }
}

void CProductUIFramework::ShowTrayMenu()
{
    if (m_inMenu || !m_product)
        return;
    m_inMenu = 1;
    bool full = true;
    if (IIPCStation* station = m_product->GetUIFramework()) {
        HWND window = nullptr;
        if (station->QueryActiveDialog(&window) == 0 && window) {
            BringForward(window);
            full = false;
        }
    }
    CEZMenuItemArray items;
    int entries[ENTRY_COUNT];
    CollectMenuItems(full, items, entries);
    int index = -1;
    if (!items.IsEmpty()) {
        Zuli::CEZMenu menu;
        menu.Attach(CreatePopupMenu());
        bool small = m_product->GetNumberProperty(L"Small_TrayIcons", 0) != 0;
        menu.SetLargeIcons(!small);
        HBITMAP sidebar = full ? m_menuBitmap : m_neutralBitmap.Get();
        if (sidebar) {
            menu.SetSidebarBitmap(sidebar);
            BITMAP size = {};
            if (m_menuBitmap && GetObjectW(m_menuBitmap, sizeof(size), &size))
                menu.SetSidebarSize(size.bmWidth, size.bmHeight);
            menu.SetSidebarColor(SIDEBAR_COLOR);
        }
        for (int i = 0; i < items.GetCount(); ++i) {
            const CEZMenuItem& item = items[i];
            if (item.m_separator)
                (void)menu.AppendSeparator();  // a menu short of an item still offers the rest
            else
                (void)menu.AppendItem(FIRST_MENU_COMMAND + UINT(i), item.m_text, small ? item.m_icon16 : item.m_icon32);  // a menu short of an item still offers the rest
        }
        int command = menu.TrackAtCursor(m_hWnd, true);
        index = command >= int(FIRST_MENU_COMMAND) ? command - int(FIRST_MENU_COMMAND) : -1;
        // The menu's rows borrow the entries' icons: every icon is destroyed exactly once,
        // through the entries, and the menu is left none to destroy again.
        menu.ForgetItemIcons();
    }
    DestroyEntryIcons(items);
    if (index >= 0 && index < items.GetCount())
        RunMenuCommand(items[index], index, entries);
    m_inMenu = 0;
}

void CProductUIFramework::RunMenuCommand(const CEZMenuItem& item, int index, const int* entries)
{
    if (index == entries[ENTRY_QUIT])
        QuitFromTray();
    else if (index == entries[ENTRY_CONFIG])
        (void)m_product->ShowConfiguration(m_hWnd);   // the dialog reports its own failures
    else if (index == entries[ENTRY_FEEDBACK])
        (void)OpenUrl(m_product->GetWebUrl(L"feedback"));   // the shell tells the user
    else if (index == entries[ENTRY_HELP])
        (void)m_product->ShowHelp(nullptr, L"IDH_INDEX");  // each command shows its own failures
    else if (index == entries[ENTRY_UPDATE])
        (void)m_product->RunProductUpdate(1);  // each command shows its own failures
    else if (item.m_owner)
        (void)item.m_owner->ExecuteTrayCommand(item.m_command);  // each command shows its own failures
}

void CProductUIFramework::QuitFromTray()
{
    if (m_product)
        (void)m_product->AskQuit(nullptr);   // its answer only decides whether the loop ends
}

} // namespace Velmorak
