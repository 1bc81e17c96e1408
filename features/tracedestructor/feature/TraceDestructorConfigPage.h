// CTraceDestructorConfigPage: the trace destructor's settings page as a page of the
// configuration dialog. The page itself builds and writes its boxes; this gives it its place in
// the dialog's tree.
#pragma once
#include "features/tracedestructor/settings/ConfigPanelTraceDestructor.h"
#include "product/config/ConfigPanel.h"

namespace Velmorak {

class CTraceDestructorConfigPage : public TConfigPanel<CTraceDestructorConfigPage> {
public:
    explicit CTraceDestructorConfigPage(CConfigPanelTraceDestructor& page) : m_page(page) {}
    void GetName(TStrW& name) override { name = m_page.GetName(); }
    // The page hands out new icons; these stay with this object for the dialog's image list.
    HICON GetIcon() override { return m_icon.Get([this] { return m_page.GetIcon(); }); }
    HICON GetSmallIcon() override { return m_smallIcon.Get([this] { return m_page.GetSmallIcon(); }); }
    void CreateControls() override { m_page.Build(GetConfigForm()); }
    void OnControlEvent(int id, WORD code) override { m_page.OnControlEvent(id, code); }
    void Apply() override
    {
        m_page.Apply();
        TConfigPanel<CTraceDestructorConfigPage>::Apply();
    }

private:
    CConfigPanelTraceDestructor& m_page;
    COwnedIcon m_icon;
    COwnedIcon m_smallIcon;
};

} // namespace Velmorak
