// CConfigPanelDevSettings and CConfigPanelTestDialogs: the two pages that "-developer" adds to the
// configuration dialog: the developer settings under "Software/Velmorak/DeveloperSettings", and
// buttons that open each common dialog of the UI service with test texts.
#pragma once
#include "product/config/ConfigPanel.h"

namespace Velmorak {

class CDeveloperConfig;

class CConfigPanelDevSettings : public TConfigPanel<CConfigPanelDevSettings> {
public:
    // One developer value: a number (check box, or a list of its candidates when it has more
    // than two) or a text (editable list). The control id is the position in the table.
    struct CSetting {
        const wchar_t* name;
        bool text;
        TArray<TStrW> candidates;
    };

    // The process's developer settings unless given others.
    explicit CConfigPanelDevSettings(CDeveloperConfig* settings = nullptr);

    void GetName(TStrW& name) override { name = L"Developer"; }
    HICON GetIcon() override { return nullptr; }
    void CreateControls() override;
    void Apply() override;

    const TArray<CSetting>& GetSettings() const { return m_settings; }

private:
    CDeveloperConfig& Settings();

    CDeveloperConfig* m_config;
    TArray<CSetting> m_settings;
};

class CConfigPanelTestDialogs : public TConfigPanel<CConfigPanelTestDialogs> {
public:
    static constexpr int BUTTON_COUNT = 7;

    void GetName(TStrW& name) override { name = L"TestDialogs"; }
    HICON GetIcon() override { return nullptr; }
    void CreateControls() override;
    // The button's control id, in creation order; -1 before the controls exist.
    [[nodiscard]] int GetButtonId(int index) const { return m_buttons[index]; }

private:
    void OnRandomData();
    void OnGeneratePassword();
    void OnGetPassword();
    void OnGetNewPassword();
    void OnWait();
    void OnProgress();
    void OnError();

    int m_buttons[BUTTON_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
};

} // namespace Velmorak
