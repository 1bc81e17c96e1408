// CConfigPanelGeneral: the product's own page of the configuration dialog: forgetting the answers
// of the message dialogs, the interface language, the start at log-on, the automatic update check
// and the Explorer shell extension.
#pragma once
#include "product/config/ConfigPanel.h"

namespace Velmorak {

class CConfig;

class CConfigPanelGeneral : public TConfigPanel<CConfigPanelGeneral> {
public:
    enum : int {
        BOX_AUTOSTART = 10,
        BOX_UPDATE_CHECK = 11,
        LABEL_LANGUAGE = 12,
        LIST_LANGUAGE = 13,
        BOX_SHELL_EXTENSION = 14,
    };

    CConfigPanelGeneral();

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    void CreateControls() override;
    void Apply() override;

    // The language's display name; an identifier without one shows as "<id/>".
    TStrW GetLanguageName(const wchar_t* id) const { return m_languageNames.Expand(TStrW(L"<") + id + L"/>"); }
    // The shell-extension library beside the running program: "<dir><ID>se.dll".
    TStrW GetShellExtensionPath();

private:
    void OnResetDontShow();
    CProduct* GetProduct();
    bool ShowsUpdateCheck();
    // The description's languages that have texts of their own, in its order.
    void OfferedLanguages(TArray<TStrW>& languages);

    CTagMap m_languageNames;
    int m_resetButton = -1;
};

// The configuration's switches that the General page edits, below its path under
// HKEY_CURRENT_USER.
bool IsShellExtensionEnabled(CConfig& config);
void SetShellExtensionEnabled(CConfig& config, bool enabled);
void SetUpdateCheckDisabled(CConfig& config, bool disabled);
bool IsUpdateCheckDisabled(CConfig& config);
[[nodiscard]] int ResetDontShowDialogs(CConfig& config);

} // namespace Velmorak
