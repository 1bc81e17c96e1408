// The password manager's configuration page.
#include "features/passwordmanager/config/ConfigPanelPasswordManager.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "features/passwordmanager/manager/IPasswordManager.h"
#include "product/ui/UI.h"
#include "ui/xmldialog/DialogName.h"
#include "ui/xmldialog/XmlDialogHead.h"

namespace Velmorak {
namespace PasswordManager {

namespace {

const wchar_t kIcon[] = L"IDI_FEATURE_PASSWORDMANAGER";

struct CNamedControl {
    const wchar_t* name;
    int id;
};

const CNamedControl kControls[] = {
    {L"CtrlLabelChangePassword", CConfigPanelPasswordManager::ID_LABELCHANGEPASSWORD},
    {L"CtrlButtonChangePassword", CConfigPanelPasswordManager::ID_CHANGEPASSWORD},
    {L"CtrlButtonSecureCopy", CConfigPanelPasswordManager::ID_SECURECOPY},
    {L"CtrlButtonMove", CConfigPanelPasswordManager::ID_MOVE},
    {L"CtrlEditFileLocation", CConfigPanelPasswordManager::ID_FILELOCATION},
    {L"CtrlCheckMinimizeTimeoutEnabled", CConfigPanelPasswordManager::ID_MINIMIZETIMEOUT},
    {L"CtrlCheckAutoFillEnabled", CConfigPanelPasswordManager::ID_AUTOFILL},
    {L"CtrlCheckPopupNotifyEnabled", CConfigPanelPasswordManager::ID_POPUPNOTIFY},
    {L"CtrlCheckOpenOnTokenInsert", CConfigPanelPasswordManager::ID_OPENONTOKENINSERT},
};

bool IsExistingFile(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

CConfigPanelPasswordManager::CConfigPanelPasswordManager()
{
    for (const CNamedControl& control : kControls)
        SetControlId(control.name, control.id);
    AddConfigItem(L"m_configItems.m_bMinimizeTimeoutEnabled", &m_configItems.m_bMinimizeTimeoutEnabled);
    AddConfigItem(L"m_configItems.m_bAutoFillEnabled", &m_configItems.m_bAutoFillEnabled);
    AddConfigItem(L"m_configItems.m_bPopupNotifyEnabled", &m_configItems.m_bPopupNotifyEnabled);
    AddConfigItem(L"m_configItems.m_bOpenOnTokenInsert", &m_configItems.m_bOpenOnTokenInsert);
    AddConfigItem(L"m_configItems.m_bCloseOnTokenRemove", &m_configItems.m_bCloseOnTokenRemove);
    RegisterAction(L"OnChangePassword", &CConfigPanelPasswordManager::OnChangePassword);
    RegisterAction(L"OnSecureCopy", &CConfigPanelPasswordManager::OnSecureCopy);
    RegisterAction(L"OnMove", &CConfigPanelPasswordManager::OnMove);
    RegisterAction(L"UpdateEditFileLocation", &CConfigPanelPasswordManager::UpdateEditFileLocation);
}

CUI* CConfigPanelPasswordManager::GetUI()
{
    return GetConfigForm() ? GetConfigForm()->GetUI() : nullptr;
}

void CConfigPanelPasswordManager::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_HVR_CONFIGPANEL_NAME");
}

HICON CConfigPanelPasswordManager::GetIcon()
{
    CUI* ui = GetUI();
    return ui ? ui->LoadIconFromResources(kIcon) : nullptr;
}

HICON CConfigPanelPasswordManager::GetSmallIcon()
{
    CUI* ui = GetUI();
    return ui ? ui->LoadSmallIconFromResources(kIcon) : nullptr;
}

TStrW CConfigPanelPasswordManager::GetDialogName()
{
    return MakeDialogName(QualifiedClassName(typeid(CConfigPanelPasswordManager)));
}

void CConfigPanelPasswordManager::CreateControls()
{
    IConfigUI* form = GetConfigForm();
    if (!form)
        return;
    RebuildDialog(*form);
    // The boxes show what the settings read, defaults included: an unset setting that is on
    // by default shows ticked.
    for (const auto& entry : GetConfigBindings())
        if (entry.second.m_bool)
            form->SetCheck(entry.first, entry.second.m_bool->ReadEffective() ? 1 : 0);
    UpdateEditFileLocation();
    form->EnableControl(ID_OPENONTOKENINSERT, m_manager && m_manager->IsDatabaseOnKeyDevice() == 1 ? TRUE : FALSE);
}

void CConfigPanelPasswordManager::Apply()
{
    IConfigUI* form = GetConfigForm();
    if (form) {
        // Only a box that differs from what the setting reads is written, and always for the
        // user: a policy value keeps winning and shows again next time.
        DWORD flags = 0;
        for (const auto& entry : GetConfigBindings()) {
            IConfigItemBOOL* item = entry.second.m_bool;
            if (!item)
                continue;
            const int checked = form->GetCheck(entry.first) ? 1 : 0;
            if ((item->ReadEffective() ? 1 : 0) == checked)
                continue;
            item->WriteUser(checked);
            flags |= item->GetFlags();
        }
        if (flags & CONFIG_ITEM_RESTART)
            SetNeedRestart(1);
    }
    TConfigPanel::Apply();
    if (m_remote)
        m_remote->NotifyConfigChanged();
}

void CConfigPanelPasswordManager::UpdateEditFileLocation()
{
    IConfigUI* form = GetConfigForm();
    if (!form)
        return;
    const TStrW path = m_manager ? m_manager->GetDefaultDatabasePath() : TStrW();
    form->SetControlText(ID_FILELOCATION, !path.IsEmpty() && IsExistingFile(path) ? MakeBackslashPath(path) : TStrW());
}

void CConfigPanelPasswordManager::OnChangePassword()
{
    if (CUI* ui = GetUI())
        if (m_remote)
            m_remote->RequestChangePassword(*ui);
}

void CConfigPanelPasswordManager::OnSecureCopy()
{
    CUI* ui = GetUI();
    if (m_manager && ui)
        (void)m_manager->Backup(*ui);  // the backup reports its own outcome
    UpdateEditFileLocation();
}

void CConfigPanelPasswordManager::OnMove()
{
    CUI* ui = GetUI();
    if (m_manager && ui)
        (void)m_manager->Relocate(*ui);  // the relocation reports its own outcome
    UpdateEditFileLocation();
}

} // namespace PasswordManager
} // namespace Velmorak
