// The anti-theft configuration page.
#include "features/antitheft/feature/ConfigPanelAntiTheft.h"
#include "core/resources/StringTable.h"
#include "core/system/CurrentUser.h"
#include "ui/xmldialog/DialogName.h"
#include "ui/xmldialog/XmlDialogHead.h"

namespace Velmorak {

namespace AntiTheft {

namespace {
const wchar_t kPanelIcon[] = L"IDI_FEATURE_ANTITHEFT";
}

CConfigPanelAntiTheft::CConfigPanelAntiTheft() : m_engine(new AntiTheftEngine::CAntiTheftEngine)
{
    SetControlId(L"CtrlLabelEnableService", ID_LABELENABLESERVICE);
    SetControlId(L"CtrlCheckEnableService", ID_CHECKENABLESERVICE);
    SetControlId(L"CtrlLabelServiceState", ID_LABELSERVICESTATE);
    AddConfigItem(L"m_configItems.m_bEnableService", &m_configItems.m_bEnableService);
}

CUI* CConfigPanelAntiTheft::GetUI()
{
    return GetConfigForm() ? GetConfigForm()->GetUI() : nullptr;
}

bool CConfigPanelAntiTheft::IsAdministrator()
{
    return IsUserAdmin();
}

void CConfigPanelAntiTheft::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_ANTITHEFT_CONFIGPANEL_NAME");
}

HICON CConfigPanelAntiTheft::GetIcon()
{
    CUI* ui = GetUI();
    return ui ? ui->LoadIconFromResources(kPanelIcon) : nullptr;
}

HICON CConfigPanelAntiTheft::GetSmallIcon()
{
    CUI* ui = GetUI();
    return ui ? ui->LoadSmallIconFromResources(kPanelIcon) : nullptr;
}

TStrW CConfigPanelAntiTheft::GetDialogName()
{
    return MakeDialogName(QualifiedClassName(typeid(CConfigPanelAntiTheft)));
}

void CConfigPanelAntiTheft::FillTagMap(CTagMap& tags)
{
    tags.SetTag(L"ISUSERADMIN", IsAdministrator() ? L"true" : L"false");
}

void CConfigPanelAntiTheft::CreateControls()
{
    IConfigUI* form = GetConfigForm();
    if (!form || !m_configItems.m_bEnableService.GetConfig())
        return;
    RebuildDialog(*form);
    // The box shows what the service does; the stored setting is left alone until OK, so that
    // a page looked at and cancelled changes nothing.
    const bool running = m_engine->IsServiceRunning();
    const bool installed = running || m_engine->IsServiceInstalled();
    const bool deprecated = running && m_engine->IsDeprecated();
    m_switchable = running && !deprecated;
    form->SetCheck(ID_CHECKENABLESERVICE, m_switchable && m_engine->IsActive() ? 1 : 0);
    form->EnableControl(ID_CHECKENABLESERVICE, m_switchable && IsAdministrator() ? TRUE : FALSE);
    if (!running) {
        const wchar_t* why = installed ? L"IDS_ANTITHEFT_CONFIGPANEL_NOTRUNNING" : L"IDS_ANTITHEFT_CONFIGPANEL_NOTINSTALLED";
        form->SetControlText(ID_LABELSERVICESTATE, LoadStringTableText(why));
        form->ShowControl(ID_LABELSERVICESTATE, TRUE);
    }
}

void CConfigPanelAntiTheft::Apply()
{
    CEnableServiceItem& item = m_configItems.m_bEnableService;
    if (GetConfigForm() && item.GetConfig()) {
        if (m_switchable && IsAdministrator()) {
            const int checked = GetConfigForm()->GetCheck(ID_CHECKENABLESERVICE) ? 1 : 0;
            if ((item.ReadEffective() ? 1 : 0) != checked)
                item.WriteUser(checked);
            // the reply says nothing the page could show
            if (item.ReadEffective())
                (void)m_engine->Enable();  // see above
            else
                (void)m_engine->Disable();  // see above
        } else if (m_engine->IsServiceRunning()) {
            // the change does not reach the service: the setting takes the service's state
            item.WriteUser(m_engine->IsActive() ? 1 : 0);
        }
        // a missing or stopped service leaves the setting as it was: it says what the user
        // wants once the service runs again
    }
    TConfigPanel::Apply();
}

} // namespace AntiTheft
} // namespace Velmorak
