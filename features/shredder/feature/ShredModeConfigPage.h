// CShredModeConfigPage: the shredder's scheme page as a page of the configuration dialog. The
// page itself builds and writes the controls; this gives it its place in the dialog's tree.
#pragma once
#include "features/shredder/settings/ConfigPanelShredMode.h"
#include "product/config/ConfigPanel.h"

namespace Velmorak {

class CShredModeConfigPage : public TConfigPanel<CShredModeConfigPage> {
public:
    explicit CShredModeConfigPage(CConfigPanelShredMode& page) : m_page(page) {}
    void GetName(TStrW& name) override { name = m_page.GetPanelTitle(); }
    // The page hands out new icons; these stay with this object for the dialog's image list.
    HICON GetIcon() override { return m_icon.Get([this] { return m_page.GetPanelIcon(); }); }
    HICON GetSmallIcon() override { return m_smallIcon.Get([this] { return m_page.GetPanelSmallIcon(); }); }
    void CreateControls() override { (void)m_page.CreatePanelControls(GetConfigForm()); } // a control not made is missing from the page, as shown
    void OnControlEvent(int id, WORD code) override { m_page.OnControlEvent(id, code); }
    [[nodiscard]] int VetoOK() override { return m_page.HasPanelError(); }
    void Apply() override
    {
        (void)m_page.ApplyPanel(); // the settings report nothing
        TConfigPanel<CShredModeConfigPage>::Apply();
    }

private:
    CConfigPanelShredMode& m_page;
    COwnedIcon m_icon;
    COwnedIcon m_smallIcon;
};

} // namespace Velmorak
