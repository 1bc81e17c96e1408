// CShredModeConfigPage: the shredder's scheme page as a page of the configuration dialog. The
// page itself builds and writes the controls; this gives it its place in the dialog's tree.
#pragma once
#include "features/shredder/settings/ConfigPanelShredMode.h"
#include "product/config/ConfigPanel.h"

namespace Velmorak {

class CShredModeConfigPage : public TConfigPanel<CShredModeConfigPage> {
public:
    explicit CShredModeConfigPage(CConfigPanelShredMode& page) : m_page(page) {}
    ~CShredModeConfigPage() override
    {
        if (m_icon)
            DestroyIcon(m_icon);
        if (m_smallIcon)
            DestroyIcon(m_smallIcon);
    }
    CShredModeConfigPage(const CShredModeConfigPage&) = delete;
    CShredModeConfigPage& operator=(const CShredModeConfigPage&) = delete;

    void GetName(TStrW& name) override { name = m_page.GetPanelTitle(); }
    // The page hands out new icons; these stay with this object for the dialog's image list.
    HICON GetIcon() override
    {
        if (!m_icon)
            m_icon = m_page.GetPanelIcon();
        return m_icon;
    }
    HICON GetSmallIcon() override
    {
        if (!m_smallIcon)
            m_smallIcon = m_page.GetPanelSmallIcon();
        return m_smallIcon;
    }
    void CreateControls() override { (void)m_page.CreatePanelControls(GetConfigForm()); }
    void OnControlEvent(int id, WORD code) override { m_page.OnControlEvent(id, code); }
    int VetoOK() override { return m_page.HasPanelError(); }
    void Apply() override
    {
        (void)m_page.ApplyPanel(); // the settings report nothing
        TConfigPanel<CShredModeConfigPage>::Apply();
    }

private:
    CConfigPanelShredMode& m_page;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
};

} // namespace Velmorak
