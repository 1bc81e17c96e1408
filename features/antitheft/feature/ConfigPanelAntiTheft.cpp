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
    // the stored setting follows the service, which is what counts
    m_configItems.m_bEnableService.WriteUser(m_engine->IsActive() ? 1 : 0);
    form->SetCheck(ID_CHECKENABLESERVICE, m_configItems.m_bEnableService.ReadEffective() ? 1 : 0);
    form->EnableControl(ID_CHECKENABLESERVICE, IsAdministrator() ? TRUE : FALSE);
    if (m_engine->IsDeprecated()) {
        form->SetCheck(ID_CHECKENABLESERVICE, 0);
        form->EnableControl(ID_CHECKENABLESERVICE, FALSE);
    }
}

void CConfigPanelAntiTheft::Apply()
{
    IConfigUI* form = GetConfigForm();
    CEnableServiceItem& item = m_configItems.m_bEnableService;
    if (!form || !item.GetConfig()) {
        TConfigPanel::Apply();
        return;
    }
    if (IsAdministrator() && !m_engine->IsDeprecated()) {
        const int checked = form->GetCheck(ID_CHECKENABLESERVICE) ? 1 : 0;
        if ((item.ReadEffective() ? 1 : 0) != checked)
            item.WriteUser(checked);
        // the reply says nothing the page could show
        if (item.ReadEffective())
            (void)m_engine->Enable();
        else
            (void)m_engine->Disable();
    } else {
        // the change does not reach the service: the setting shows the service's state again
        item.WriteUser(m_engine->IsActive() ? 1 : 0);
    }
    TConfigPanel::Apply();
}

} // namespace AntiTheft
} // namespace Velmorak
