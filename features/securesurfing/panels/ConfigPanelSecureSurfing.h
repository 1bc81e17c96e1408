// The secure-surfing pages of the configuration dialog: the main page (anonymising mode, proxy
// roulette and its speed, automatic checks, idle disconnection) and the page of excluded sites,
// both editing the surfing agent's configuration under its lock, and the display page, which
// chooses between the globe and the flat map of the main dialog.
#pragma once
#include "core/placeholders/TagMap.h"
#include "features/securesurfing/service/SecureSurfingSettings.h"
#include "product/config/ConfigPanel.h"
#include "product/config/XMLConfigPanel.h"

namespace Velmorak {

namespace SecureSurfingEngine {
class ISecureSurfingEngine;
}

namespace SecureSurfing {

class ISecureSurfing;

// The slider's percentage (0 left ... 100 right) for a roulette speed in seconds: 60 seconds and
// slower at the left, 1 second at the right; no speed (0) shows the right end. Speeds above 60
// give a percentage below 0.
double RoulettePercentFromSpeed(DWORD seconds);
// The roulette speed in seconds for a slider percentage: 0 gives 60, 100 gives 1.
DWORD RouletteSpeedFromPercent(double percent);

// What the agent's pages share: the service and the agent client they edit (neither owned).
class CSecureSurfingPanelContext {
public:
    void SetContext(ISecureSurfing* service, SecureSurfingEngine::ISecureSurfingEngine* engine)
    {
        m_service = service;
        m_engine = engine;
    }
    SecureSurfingEngine::ISecureSurfingEngine* GetEngine() const { return m_engine; }

protected:
    ISecureSurfing* m_service = nullptr;
    SecureSurfingEngine::ISecureSurfingEngine* m_engine = nullptr;
};

class CConfigPanelSecureSurfing : public TConfigPanel<CConfigPanelSecureSurfing>, public CSecureSurfingPanelContext {
public:
    enum : int {
        ID_ANONYMIZEMODE = 0,
        ID_ROULETTE = 1,
        ID_ROULETTESPEED = 2,
        ID_ROULETTESPEEDTEXT = 3,
        ID_CHECKINTERVAL = 4,
        ID_IDLEDISCONNECT = 5,
    };
    // The idle time after which the agent disconnects, when the box is ticked.
    static constexpr DWORD kIdleMinutes = 15;

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    void CreateControls() override;
    void Apply() override;

    // The mode keys and texts; the interval keys (seconds) and texts, in the lists' order.
    const CTagMap& GetModes() const { return m_modes; }
    const CTagMap& GetIntervals() const { return m_intervals; }

private:
    void FillMaps();
    void OnSpeedChanged();
    // The key at a drop-down list's selected index; the first key with none selected.
    TStrW SelectedKey(int id, const CTagMap& map);

    CTagMap m_modes;
    CTagMap m_intervals;
};

class CConfigPanelSecureSurfingBlacklist : public TConfigPanel<CConfigPanelSecureSurfingBlacklist>,
                                           public CSecureSurfingPanelContext {
public:
    enum : int {
        ID_SITE = 0,
        ID_ADD = 1,
        ID_LIST = 2,
        ID_REMOVE = 3,
    };

    CConfigPanelSecureSurfingBlacklist();

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    void CreateControls() override;
    void Apply() override;
    [[nodiscard]] int OnClose() override;

    // The working copy: what the dialog writes on OK.
    const TArray<TStrW>& GetSites() const { return m_sites; }

private:
    void OnAdd();
    void OnRemove();
    void FillList();
    void SelectItem(int index);

    TArray<TStrW> m_sites;
    HWND m_list = nullptr;
};

class CConfigPanelSecureSurfingDisplay : public CXMLConfigPanel<CConfigPanelSecureSurfingDisplay>,
                                         public CSecureSurfingPanelContext {
public:
    enum : int { ID_SHOWGLOBE = 0 };

    CConfigPanelSecureSurfingDisplay();

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    TStrW GetDialogName() override { return TStrW(L"DLG_SECURESURFING_CONFIGPANEL_DISPLAY"); }
    // Binds the globe setting to the configuration of the dialog's product, then builds the page;
    // the box shows the setting as the main dialog reads it, its default included.
    void CreateControls() override;
    // Writes the box when it differs from what the main dialog would read; the next main dialog
    // follows it.
    void Apply() override;

    CShowGlobeItem& GetShowGlobe() { return m_showGlobe; }

private:
    CShowGlobeItem m_showGlobe;
};

} // namespace SecureSurfing
} // namespace Velmorak
