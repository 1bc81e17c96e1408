// CConfigPanelSafe: the safe feature's own page in the product's configuration dialog, above the
// pages of single safes. It only names the feature: a separator with its title and its icon.
#pragma once
#include "product/config/ConfigPanel.h"

namespace Velmorak {
namespace Safe {

// The safe feature's icon, shown by the feature and by its configuration page.
inline constexpr wchar_t kFeatureIcon[] = L"IDI_FEATURE_SAFE";

class CConfigPanelSafe : public TConfigPanel<CConfigPanelSafe> {
public:
    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    void CreateControls() override { CreatePanelControls(); }
    void CreatePanelControls();
    // Nothing on the page can change.
    void ApplyPanel() {}
    void Apply() override
    {
        ApplyPanel();
        TConfigPanel<CConfigPanelSafe>::Apply();
    }

private:
    COwnedIcon m_icon;
    COwnedIcon m_smallIcon;
};

} // namespace Safe
} // namespace Velmorak
