// Velmorak::SecureSurfing::CDlgSecureSurfing: the secure-surfing main window, from the
// description "DLG_SECURESURFING_MAINDLG". The anonymity panel switches the agent's proxy on
// and off and shows the server in use on the globe or the 2D map, the real address and the
// applications that surf through the proxy; the comfort-and-security panel edits the agent's web
// filters. While open it keeps the display in step with the agent's registry values, answers
// the tray menu over the feature's station and switches panels for the remote method
// "SecureSurfing.MainDlg.ChangePanel". Closing it switches the proxy off.
#pragma once
#include "core/containers/Array.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/BitmapResource.h"
#include "features/securesurfing/display/RealAddress.h"
#include "features/securesurfing/display/ServerListUpdate.h"
#include "features/securesurfing/globe/3DWorldMapCtrl.h"
#include "features/securesurfing/map/WorldMapCtrl.h"
#include "features/securesurfing/service/SecureSurfingSettings.h"
#include "product/ui/UI.h"
#include "ui/xmldialog/XmlDialog.h"
#include <commctrl.h>
#include <memory>

namespace Velmorak {

namespace SecureSurfingEngine {
class ISecureSurfingEngine;
}

namespace SecureSurfing {

class ISecureSurfing;

// The remote method that switches an open main dialog to a panel (one int&, the panel).
extern const wchar_t kChangePanelMethod[];   // "SecureSurfing.MainDlg.ChangePanel"

class CDlgSecureSurfing : public CXMLDialogImpl<CDlgSecureSurfing> {
public:
    enum : int {
        ID_PANEL_ANONYMITY = 0,
        ID_PANEL_COMFORT = 1,
        ID_BUTTON_ANONYMITY = 2,
        ID_BUTTON_COMFORT = 3,
        ID_BUTTON_TOGGLE = 4,
        ID_BUTTON_CHECKANONYMITY = 5,
        ID_BUTTON_STATUS = 6,
        ID_IMAGE_HOOK = 7,
        ID_HEADER_FILTERED = 8,
        ID_HEADER_CLOAKING = 17,
        ID_IMAGE_FLAG = 18,
        ID_LABEL_COUNTRY = 19,
        ID_LABEL_IP = 20,
        ID_LABEL_CLICKTOSURF = 21,
        ID_LABEL_REALIP = 22,
        ID_LABEL_APPLICATIONS = 23,
        ID_IMAGE_APPICON0 = 24,
        APPICON_COUNT = 10,
        ID_WORLDMAP = 59,
    };
    // The least time between two runs of each periodic action, in milliseconds.
    static constexpr DWORD PROXY_INTERVAL = 250;
    static constexpr DWORD LISTUPDATE_INTERVAL = 8000;
    static constexpr DWORD REALIP_INTERVAL = 3000;
    static constexpr DWORD ICONS_INTERVAL = 2000;
    static constexpr DWORD MAPREFRESH_INTERVAL = 15000;

    // ui: the caller's UI service, borrowed: the dialog's messages, questions and wait dialog
    // go through it. firstPanel: 0 or 1 (another value leaves the panels as described).
    CDlgSecureSurfing(CUI& ui, ISecureSurfing* service, SecureSurfingEngine::ISecureSurfingEngine* engine,
                      int firstPanel);
    ~CDlgSecureSurfing() override;

    // Asks an open main dialog of any instance to show the panel, then runs this one modally
    // over parent. 0.
    [[nodiscard]] static int Run(CUI& ui, ISecureSurfing& service, HWND parent, int panel);

    TStrW GetDialogName() override { return TStrW(L"DLG_SECURESURFING_MAINDLG"); }
    void RegisterStandardActions() override;
    HWND CreateElementWindow(int id, HWND parent) override;
    BOOL OnInitDialog() override;
    void OnIdle() override;
    // Escape, the close box and every close request: only when the quit question is confirmed.
    void OnCancel() override;
    void OnFinalDestroy() override;

    void ShowPanel(int panel);
    // The remote method: switches when the window exists.
    [[nodiscard]] int ChangePanel(int& panel);

    bool UsesGlobe() const { return m_useGlobe; }
    C3DWorldMapCtrl& GetGlobe() { return m_globe; }
    CWorldMapCtrl& GetMap() { return m_map; }
    SecureSurfingEngine::CSecureSurfingFilterItems& GetFilterItems() { return m_filters; }

    ZULI_BEGIN_MSG_MAP(CXMLDialogImpl<CDlgSecureSurfing>)
    ZULI_MESSAGE_HANDLER(WM_CLOSE, OnClose)
    ZULI_END_MSG_MAP()

private:
    // The tray menu's messages on the feature's station.
    class CFeatureStateHandler : public CIPCStationEventHandler {
    public:
        explicit CFeatureStateHandler(CDlgSecureSurfing& dialog) : m_dialog(dialog) {}
        [[nodiscard]] int OnQueryMainWindow(IIPCStation* station, HWND peer, uint32_t* window) override;
        [[nodiscard]] int OnQueryDialogWindow(IIPCStation* station, HWND peer, uint32_t* window) override;
        [[nodiscard]] int OnUserMessage(IIPCStation* station, HWND peer, uint32_t type, int32_t* a, int32_t* b) override;

    private:
        [[nodiscard]] int AnswerWindow(uint32_t* window);
        CDlgSecureSurfing& m_dialog;
    };

    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // The agent's answers are awaited with this thread's messages dispatched (up to the agent's
    // wait limit): the idle work, the commands and a close request would come back into the
    // dialog while one of its own handlers waits. A handler that talks to the agent runs under
    // this guard; meanwhile the idle work and those commands are skipped, and a close request is
    // taken up once the outermost handler is done.
    class CBusy {
    public:
        explicit CBusy(CDlgSecureSurfing& dialog);
        ~CBusy();
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;
        // false: another handler of the dialog is still running further up the stack
        bool Entered() const { return m_entered; }

    private:
        CDlgSecureSurfing& m_dialog;
        bool m_entered;
    };
    template <void (CDlgSecureSurfing::*Handler)()>
    void Guarded()
    {
        CBusy busy(*this);
        if (busy.Entered())
            (this->*Handler)();
    }
    void IdleWork();
    BOOL InitDialogWork();

    // Actions of the description.
    void OnAnonymity() { ShowPanel(0); }
    void OnComfortAndSecurity() { ShowPanel(1); }
    void OnToggleSecureSurfing();
    // Switches anonymous surfing on when the agent is installed, runs and takes the switch;
    // otherwise the switch stays off and the user is told why and how to get the agent.
    void SwitchOn();
    void OnCheckAnonymity();
    void ApplyComfortAndSecurity();
    void EnableFilterGroup();
    void ShowFilterAgentIDsDetails();
    void ShowFilterActiveXDetails() { ShowDetails(L"IDS_ACTIVEX_DETAILS"); }
    void ShowFilterCookiesDetails() { ShowDetails(L"IDS_COOKIES_DETAILS"); }
    void ShowFilterRefererDetails() { ShowDetails(L"IDS_REFERER_DETAILS"); }
    void ShowFilterScriptsDetails() { ShowDetails(L"IDS_SCRIPTS_DETAILS"); }
    void ShowFilterScriptsBackgroundsoundDetails() { ShowDetails(L"IDS_SCRIPTS_BACKGROUNDSOUND_DETAILS"); }
    void ShowFilterScriptsMouseFunctionDetails() { ShowDetails(L"IDS_SCRIPTS_MOUSEFUNCTION_DETAILS"); }
    void ShowFilterScriptsOnCloseDetails() { ShowDetails(L"IDS_SCRIPTS_ONCLOSE_DETAILS"); }
    void ShowFilterScriptsPopupsDetails() { ShowDetails(L"IDS_SCRIPTS_POPUPS_DETAILS"); }
    void ShowDetails(const wchar_t* textId);

    // The display (what the agent's values say).
    void SetToggleButton();
    void RefreshRealAddress();
    void UpdateAfterStateChange();
    void ShowCurrentServer(const TStrW& proxy);
    void LocateCurrentServer(const TStrW& proxy);
    void ShowApplicationIcons(bool forced);
    void ClearActiveProcesses();
    void UpdateServerList(bool forced);
    void PlaceServers(int add);
    void RefreshMaps();
    TStrW ReadCurrentProxy();
    C3DWorldMapCtrl* GlobeIfAny();
    CWorldMapCtrl* MapIfAny();

    CUI& m_ui;
    HWND m_callerOwner;
    ISecureSurfing* m_service;
    SecureSurfingEngine::ISecureSurfingEngine* m_engine;
    CFeatureStateHandler m_featureState;
    IIPCStation* m_featureStation = nullptr;
    CBitmapResource m_tabBitmaps[2];
    CBitmapResource m_buttonBitmaps[6];
    bool m_useGlobe = true;
    C3DWorldMapCtrl m_globe;
    CWorldMapCtrl m_map;
    HIMAGELIST m_crosshair = nullptr;
    DWORD m_lastProxyCheck;
    DWORD m_lastListUpdate;
    DWORD m_lastRealAddress;
    DWORD m_lastIcons;
    DWORD m_lastMapRefresh;
    CTagMap m_tags;
    std::unique_ptr<CRealAddress> m_realAddress;
    TStrW m_lastServer;
    DWORD m_lastState = 0;
    CServerListUpdate m_listUpdate;
    int m_firstPanel;
    CShowGlobeItem m_showGlobe;
    SecureSurfingEngine::CSecureSurfingFilterItems m_filters;
    TArray<DWORD, DWORD> m_lastProcesses;
    bool m_methodRegistered = false;
    int m_busy = 0;
    bool m_closeDeferred = false;
};

} // namespace SecureSurfing
} // namespace Velmorak
