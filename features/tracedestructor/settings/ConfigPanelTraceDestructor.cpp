// The trace destructor's configuration page.
#include "features/tracedestructor/settings/ConfigPanelTraceDestructor.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "ui/form/Form.h"

namespace Velmorak {

namespace {

const wchar_t kIcon[] = L"IDI_FEATURE_TRACEDESTRUCTOR";
const int kIndent = 16; // layout units of the two boxes that depend on box 2

} // namespace

TStrW CConfigPanelTraceDestructor::GetName()
{
    return LoadStringTableText(L"IDS_CONFIGPANEL_TRACEDESTRUCTION_NAME");
}

HICON CConfigPanelTraceDestructor::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIcon);
}

HICON CConfigPanelTraceDestructor::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIcon);
}

void CConfigPanelTraceDestructor::Build(IForm* form)
{
    m_form = form;
    form->AddSeparator(-1, GetName());
    form->AddImage(-1, GetIcon());
    form->AddCheckBox(BOX_HIDE_UNSUPPORTED, LoadStringTableText(L"IDS_CHECK_HIDEUNSUPPORTEDTRACES"),
                      m_settings.GetHideUnsupportedTraces());
    // the box says that detection is on
    form->AddCheckBox(BOX_PORN_DETECTION, LoadStringTableText(L"IDS_CHECK_PORNDETECTION"),
                      !m_settings.GetHidePornDetection());
    form->AddCheckBox(BOX_BROWSER_EXIT, LoadStringTableText(L"IDS_CHECK_BROWSER_EXIT"),
                      m_settings.GetAutoDestroyOnBrowserExit());
    const int indent = form->GetLeftIndent();
    form->SetLeftIndent(indent + kIndent);
    form->AddCheckBox(BOX_SHOW_PROGRESS, LoadStringTableText(L"IDS_ITD_SHOW_PROGRESS_WINDOW_ON_AUTOMATIC_DESTRUCTION"),
                      m_settings.GetShowProgressWindowOnAutomaticDestruction());
    form->AddCheckBox(BOX_BROWSER_EXIT_PORN, LoadStringTableText(L"IDS_CHECK_BROWSER_EXIT_PORN"),
                      m_settings.GetAutoDestroyOnBrowserExitIfPornDetected());
    form->SetLeftIndent(indent);
    UpdateDependentBoxes();
}

void CConfigPanelTraceDestructor::Apply()
{
    if (!m_form)
        return;
    m_settings.SetHideUnsupportedTraces(m_form->GetCheck(BOX_HIDE_UNSUPPORTED));
    m_settings.SetHidePornDetection(!m_form->GetCheck(BOX_PORN_DETECTION));
    m_settings.SetAutoDestroyOnBrowserExit(m_form->GetCheck(BOX_BROWSER_EXIT));
    m_settings.SetAutoDestroyOnBrowserExitIfPornDetected(m_form->GetCheck(BOX_BROWSER_EXIT_PORN));
    m_settings.SetShowProgressWindowOnAutomaticDestruction(m_form->GetCheck(BOX_SHOW_PROGRESS));
}

void CConfigPanelTraceDestructor::OnControlEvent(int id, WORD code)
{
    if (m_form && id == BOX_BROWSER_EXIT && code == BN_CLICKED)
        UpdateDependentBoxes();
}

void CConfigPanelTraceDestructor::UpdateDependentBoxes()
{
    if (m_browserExitAvailable) {
        const BOOL on = m_form->GetCheck(BOX_BROWSER_EXIT) ? TRUE : FALSE;
        m_form->EnableControl(BOX_BROWSER_EXIT_PORN, on);
        m_form->EnableControl(BOX_SHOW_PROGRESS, on);
        return;
    }
    m_form->EnableControl(BOX_BROWSER_EXIT, FALSE);
    m_form->ShowControl(BOX_BROWSER_EXIT, FALSE);
    m_form->EnableControl(BOX_BROWSER_EXIT_PORN, FALSE);
    m_form->ShowControl(BOX_BROWSER_EXIT_PORN, FALSE);
    m_form->EnableControl(BOX_SHOW_PROGRESS, TRUE);
    m_form->ShowControl(BOX_SHOW_PROGRESS, FALSE);
}

} // namespace Velmorak
