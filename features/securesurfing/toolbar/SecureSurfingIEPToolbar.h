// Velmorak::SecureSurfing::CSecureSurfingIEPToolbar: the secure-surfing toolbar a browser band
// places in the browser window. One row: the product's small logo (its web page), the switch of
// anonymous surfing, a small world map with the proxy server in use (a still picture while the
// proxy is off), the server's name, the roulette's start/stop and next-proxy buttons, the surf
// check, the exclude-list button of the page shown, the filters and the private favourites.
#pragma once
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include "features/securesurfing/map/WorldMapCtrl.h"
#include "product/ui/UI.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/Static.h"
#include "webbrowser/ie/IEBrowser.h"
#include <memory>

namespace Velmorak {

namespace SecureSurfingEngine {
class ISecureSurfingEngine;
}

namespace SecureSurfing {

class ISecureSurfing;

// The toolbar's commands, left to right (the map and the status text are controls on items).
enum : int {
    TOOLBAR_CMD_MAP = 1000,
    TOOLBAR_CMD_STATUS = 1001,
    TOOLBAR_CMD_LOGO = 1002,
    TOOLBAR_CMD_ANONYMITY = 1003,
    TOOLBAR_CMD_SURFCHECK = 1004,
    TOOLBAR_CMD_FILTER = 1005,
    TOOLBAR_CMD_FAVORITES = 1006,
    TOOLBAR_CMD_EXCLUDE = 1008,
    TOOLBAR_CMD_ROULETTE = 1009,
    TOOLBAR_CMD_NEXTPROXY = 1010,
};
// The update timer: its identifier and period.
constexpr UINT_PTR kToolbarTimerId = 666;
constexpr UINT kToolbarTimerPeriod = 250;
// The four-byte flag the private favourites' browser panels set (1) while one is open.
extern const wchar_t kFavoritesWebBrowserFlag[];

// The service and the agent client a toolbar works with; neither is owned.
class CSecureSurfingContext {
public:
    CSecureSurfingContext(ISecureSurfing* service, SecureSurfingEngine::ISecureSurfingEngine* engine)
        : m_service(service), m_engine(engine)
    {
    }

protected:
    ISecureSurfing* m_service;
    SecureSurfingEngine::ISecureSurfingEngine* m_engine;
};

// The logo: a picture that shows the hand cursor while the mouse is over it.
class CVelmorakMiniLogo : public Zuli::CStatic {
public:
    CVelmorakMiniLogo();
    ~CVelmorakMiniLogo() override;

    ZULI_BEGIN_MSG_MAP(Zuli::CStatic)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    ZULI_MESSAGE_HANDLER(WM_SETCURSOR, OnMouseMove)
    ZULI_END_MSG_MAP()

private:
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    HCURSOR m_hand = nullptr;
};

class CSecureSurfingIEPToolbar : public Zuli::CToolBarCtrl,
                                 public CUI,
                                 public CBrowserEventHandler,
                                 public CSecureSurfingContext {
public:
    CSecureSurfingIEPToolbar(ISecureSurfing* service, SecureSurfingEngine::ISecureSurfingEngine* engine,
                             IWebBrowser2* browser, const CUI* ui);
    ~CSecureSurfingIEPToolbar() override;

    // Creates the toolbar window as a child of the parent and fills it; null on failure.
    HWND CreateToolbar(HWND parent);

    // The exclude-list button follows every completed navigation of the page or one of its
    // frames.
    void OnNavigateComplete(IBrowser* browser, const TStrW& url) override;

    // Reads the agent's state into the buttons, the status text and the map.
    void Update();
    // The status text of a server's name: one space and the name, cut to 36 characters with
    // "..." at the end when longer.
    static TStrW StatusText(const TStrW& server);

    ZULI_BEGIN_MSG_MAP(Zuli::CToolBarCtrl)
    ZULI_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    ZULI_MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
    ZULI_END_MSG_MAP()

private:
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotify(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void AddIcons();
    void FillToolbar();
    void AddControlItem(Zuli::CWnd& control, int command);
    void AddButton(int command, int image, BYTE style, int width, const TStrW& text);
    void SetButtonImage(int command, int image);
    void SetButtonText(int command, const TStrW& text);
    void SetExcludeButton(bool checked);
    [[nodiscard]] int ScaleX(int value) const;
    [[nodiscard]] int ScaleY(int value) const;
    [[nodiscard]] int TextWidth(const TStrW& text) const;
    // Opens the address in the hosting browser.
    void NavigateHostingBrowser(const TStrW& url);
    // Whether the site of the address is on the agent's exclude list.
    bool IsExcluded(const TStrW& url);
    // On: off is stored whatever the agent answers; off: SwitchOn, a failure shown and the switch left off.
    void ToggleAnonymity();
    // Starts the agent when it is not running and switches anonymous surfing on; null, or the
    // text id of the failure (the main window's: agent not installed, not running).
    const wchar_t* SwitchOn();
    void ShowFavorites();
    void ToggleExclude();
    TStrW TooltipOf(int command);

    // freed after the destructor's body has destroyed the windows that show them
    CGdiFont m_font;
    CGdiBitmap m_logoBitmap;
    CGdiBitmap m_inactiveMapBitmap;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_hotImages = nullptr;
    HIMAGELIST m_disabledImages = nullptr;
    HIMAGELIST m_crosshair = nullptr;
    CVelmorakMiniLogo m_logo;
    CWorldMapCtrl m_map;
    Zuli::CStatic m_inactiveMap;
    Zuli::CStatic m_status;
    IWebBrowser2* m_browser;
    std::unique_ptr<CIEBrowser> m_wrapper;
    int m_pressed = -1;
    TStrW m_tooltip;
    int m_dpiX = 96;
    int m_dpiY = 96;
};

} // namespace SecureSurfing
} // namespace Velmorak
