// The e-mail encryption configuration page.
#include "features/emailencryption/config/ConfigPanelEmailEncryption.h"
#include "core/resources/StringTable.h"
#include "ui/xmldialog/DialogName.h"
#include "ui/xmldialog/XmlDialogHead.h"

namespace Velmorak::EmailEncryption {

namespace {
const wchar_t kPanelIcon[] = L"IDI_FEATURE_EMAILENCRYPTION";
}

CConfigPanelEmailEncryption::CConfigPanelEmailEncryption()
{
    SetControlId(L"CtrlRadioCab", ID_RADIOCAB);
    SetControlId(L"CtrlRadioExe", ID_RADIOEXE);
    SetControlId(L"CtrlLabelCabOrExe", ID_LABELCABOREXE);
}

CUI* CConfigPanelEmailEncryption::GetUI()
{
    return GetConfigForm() ? GetConfigForm()->GetUI() : nullptr;
}

void CConfigPanelEmailEncryption::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_CONFIGPANEL_EMAILENCRYPTION_NAME");
}

HICON CConfigPanelEmailEncryption::GetIcon()
{
    CUI* ui = GetUI();
    return ui ? ui->LoadIconFromResources(kPanelIcon) : nullptr;
}

HICON CConfigPanelEmailEncryption::GetSmallIcon()
{
    CUI* ui = GetUI();
    return ui ? ui->LoadSmallIconFromResources(kPanelIcon) : nullptr;
}

TStrW CConfigPanelEmailEncryption::GetDialogName()
{
    return MakeDialogName(QualifiedClassName(typeid(CConfigPanelEmailEncryption)));
}

void CConfigPanelEmailEncryption::CreateControls()
{
    IConfigUI* form = GetConfigForm();
    if (!form)
        return;
    RebuildDialog(*form);
    // any stored value other than 0 means the program, also one the page never writes
    const bool cabinet = m_config.ReadFileType() == FILETYPE_CABINET;
    form->SetCheck(ID_RADIOCAB, cabinet ? 1 : 0);
    form->SetCheck(ID_RADIOEXE, cabinet ? 0 : 1);
}

void CConfigPanelEmailEncryption::Apply()
{
    // the live form's button: the page keeps no copy of the choice
    if (IConfigUI* form = GetConfigForm())
        m_config.WriteFileType(form->GetCheck(ID_RADIOCAB) ? FILETYPE_CABINET : FILETYPE_PROGRAM);
    TConfigPanel::Apply();
}

} // namespace Velmorak::EmailEncryption
