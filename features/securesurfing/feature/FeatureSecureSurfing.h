// CFeatureSecureSurfing: the feature "SecureSurfing", the front end of the outside anonymising
// proxy agent. It owns the agent client, the service its dialogs and toolbars share and the
// agent's filter settings; it runs the main dialog with the agent started for as long as the
// dialog is open, and offers the proxy switch of an open dialog in the resident tray.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "features/securesurfing/panels/ConfigPanelSecureSurfing.h"
#include "features/securesurfing/service/SecureSurfing.h"
#include "features/securesurfing/service/SecureSurfingSettings.h"
#include "product/feature/FeatureImpl.h"
#include <memory>

namespace Velmorak {

class CFeatureSecureSurfing : public TFeature<CFeatureSecureSurfing> {
public:
    enum : int { TRAY_OPEN = 100, TRAY_TOGGLE_PROXY = 101 };

    CFeatureSecureSurfing();
    ~CFeatureSecureSurfing() override;

    TStrW GetID() override { return TStrW(L"SecureSurfing"); }
    [[nodiscard]] int GetFeatureNumber() override { return 8; }
    // Kinds 0 and 1 the short name, every other the full one.
    TStrW GetName(int kind) override;
    // Writes the agent identification the filter puts in place of the browser's.
    [[nodiscard]] int OnFirstTimeInit() override;
    [[nodiscard]] int GetMergeModules(TArray<TStrW>& modules) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The agent's settings, the excluded sites and the display, in this order.
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    // The main dialog on its first panel; the agent runs while it is open.
    [[nodiscard]] int ShowMainUI() override;
    // "comfortandsecurity": the main dialog on its second panel; any other: RESULT_NOT_IMPLEMENTED.
    [[nodiscard]] int RunEntry(const wchar_t* entry) override;
    [[nodiscard]] int GetEntries(TArray<TStrW>& entries) override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // TRAY_OPEN opens the feature's process; TRAY_TOGGLE_PROXY switches the proxy of an open
    // main dialog. Always 0.
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    [[nodiscard]] int SupportsBrowserPlugin() override { return 1; }
    // The browser toolbar for the browser's band, with the feature's UI context.
    HWND CreateBandWindow(HWND parent, IWebBrowser2* browser) override;
    // The band library offers the toolbar as a row of the browser's toolbar area, not as a pane.
    [[nodiscard]] int IsBrowserToolbar() override { return 1; }
    [[nodiscard]] int SupportsShellExtension() override { return 0; }
    [[nodiscard]] int SupportsMailOperations() override { return 0; }
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // The agent client's first step; its failure is the feature's.
    [[nodiscard]] int OnInit() override;

    SecureSurfing::ISecureSurfing& GetService() { return m_service; }
    // Null before OnInit (or OnFirstTimeInit).
    SecureSurfingEngine::ISecureSurfingEngine* GetEngine() { return m_engine; }
    SecureSurfingEngine::CSecureSurfingFilterItems& GetFilterItems() { return m_filters; }

private:
    // Creates the agent client, for the product's service host, on the first call.
    SecureSurfingEngine::ISecureSurfingEngine& Agent();
    // ShowMainUI and the entry: the dialog on the panel with the agent running.
    [[nodiscard]] int RunMainDialog(int panel);

    CBitmapResource m_logo;
    std::unique_ptr<SecureSurfingEngine::CSecureSurfingEngine> m_agent;
    SecureSurfingEngine::ISecureSurfingEngine* m_engine = nullptr;
    SecureSurfing::CSecureSurfing m_service;
    SecureSurfing::CConfigPanelSecureSurfing m_panelMain;
    SecureSurfing::CConfigPanelSecureSurfingBlacklist m_panelBlacklist;
    SecureSurfing::CConfigPanelSecureSurfingDisplay m_panelDisplay;
    SecureSurfingEngine::CSecureSurfingFilterItems m_filters;
};

} // namespace Velmorak
