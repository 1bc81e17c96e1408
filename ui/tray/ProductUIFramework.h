// CProductUIFramework: the resident program's frame: the product's tray icon and tray menu, the
// per-second product tick and the automatic quit once no feature process is left. It lives on
// the stack of the resident loop: constructed, given the product, created, pumped, destroyed.
#pragma once
#include "core/ipc/IPCStationEvents.h"
#include "core/system/GdiObjects.h"
#include "ui/tray/UIFramework.h"

namespace Velmorak {

class IProductHost;
class IFeatureHost;
class CEZMenuItem;
class CEZMenuItemArray;

// Timers on the frame.
enum : UINT_PTR {
    FRAME_TIMER_TICK = 771,         // every 1000 ms: the product's tick
    FRAME_TIMER_QUIT_CHECK = 772,   // every 3000 ms: quit once the last feature process has gone
};

// The callback message of the tray icon (registered).
extern const wchar_t* const TRAY_NOTIFICATION_MESSAGE;

class CProductUIFramework : public Zuli::CUIFramework, public CIPCStationEventHandler {
public:
    CProductUIFramework();
    // Deletes the sidebar bitmaps it loaded, leaves the product's station, removes the icon and
    // destroys the window.
    ~CProductUIFramework() override;

    // The product is borrowed; set it before Create.
    void SetProduct(IProductHost* product) { m_product = product; }
    IProductHost* GetProduct() const { return m_product; }
    bool IsRunning() const { return m_running != 0; }
    void SetRunning(bool running) { m_running = running ? 1 : 0; }

    void OnTrayLeftDoubleClick() override;
    void OnTrayRightClick() override { ShowTrayMenu(); }
    // Station message 0x5736420D: the main feature's tray icon replaces the shown one.
    [[nodiscard]] int OnRefresh(IIPCStation* station, HWND peer) override { return OnRefreshTrayIcon(); }
    [[nodiscard]] int OnRefreshTrayIcon();

    void ShowTrayMenu();
    void QuitFromTray();

    ZULI_BEGIN_MSG_MAP(CUIFramework)
    ZULI_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_END_MSG_MAP()

    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    IFeatureHost* FindMainFeature();
    // The features' entries (full menu only) and the product's; entries[] receives the index of
    // each of the product's own entries, -1 for those not offered.
    void CollectMenuItems(bool full, CEZMenuItemArray& items, int* entries);
    void RunMenuCommand(const CEZMenuItem& item, int index, const int* entries);
    void CheckQuit();

    IProductHost* m_product = nullptr;
    int m_running = 0;
    HBITMAP m_menuBitmap = nullptr;     // full-menu sidebar: the product's, or m_ownMenuBitmap
    CGdiBitmap m_ownMenuBitmap;         // the neutral one, when the product has none
    CGdiBitmap m_neutralBitmap;         // reduced-menu sidebar
    int m_inMenu = 0;
    int m_peersSeen = 0;
    HICON m_refreshedIcon = nullptr;    // the main feature's, shown since the last refresh
};

} // namespace Velmorak
