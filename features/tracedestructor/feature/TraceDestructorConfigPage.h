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
    ~CTraceDestructorConfigPage() override
    {
        if (m_icon)
            DestroyIcon(m_icon);
        if (m_smallIcon)
            DestroyIcon(m_smallIcon);
    }
    CTraceDestructorConfigPage(const CTraceDestructorConfigPage&) = delete;
    CTraceDestructorConfigPage& operator=(const CTraceDestructorConfigPage&) = delete;

    void GetName(TStrW& name) override { name = m_page.GetName(); }
    // The page hands out new icons; these stay with this object for the dialog's image list.
    HICON GetIcon() override
    {
        if (!m_icon)
            m_icon = m_page.GetIcon();
        return m_icon;
    }
    HICON GetSmallIcon() override
    {
        if (!m_smallIcon)
            m_smallIcon = m_page.GetSmallIcon();
        return m_smallIcon;
    }
    void CreateControls() override { m_page.Build(GetConfigForm()); }
    void OnControlEvent(int id, WORD code) override { m_page.OnControlEvent(id, code); }
    void Apply() override
    {
        m_page.Apply();
        TConfigPanel<CTraceDestructorConfigPage>::Apply();
    }

private:
    CConfigPanelTraceDestructor& m_page;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
};

} // namespace Velmorak
