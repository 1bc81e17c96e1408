// The password manager feature: names, pictures, help, tray entry, the station methods and the
// form fill of the resident process, and the window of its own process.
#include "features/passwordmanager/feature/FeaturePasswordManager.h"
#include "core/files/Path.h"
#include "core/ipc/ProductStation.h"
#include "core/ipc/IPCStationEvents.h"
#include "core/resources/ResourceProvider.h"
#include "features/passwordmanager/config/ConfigPanelPasswordManager.h"
#include "features/passwordmanager/feature/PasswordManagerWindowSeam.h"
#include "features/passwordmanager/feature/PeerDatabaseAccess.h"
#include "features/passwordmanager/formfill/PasswordAutoFill.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "features/passwordmanager/manager/ProductPasswordManagerHost.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

using namespace PasswordManager;

namespace {

const wchar_t kFeatureIcon[] = L"IDI_FEATURE_PASSWORDMANAGER";

} // namespace

TStrW PasswordManager::OwnProgramPath()
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    return length && length < MAX_PATH * 2 ? TStrW(path) : TStrW();
}

// The page's calls to the running password manager, answered by the feature.
class CFeaturePasswordManager::CPanelRemote : public CConfigPanelPasswordManager::IRemote {
public:
    explicit CPanelRemote(CFeaturePasswordManager& feature) : m_feature(feature) {}
    void RequestChangePassword(CUI& ui) override { m_feature.RequestChangePassword(ui); }
    void NotifyConfigChanged() override { m_feature.NotifyConfigChanged(); }

private:
    CFeaturePasswordManager& m_feature;
};

CFeaturePasswordManager::CFeaturePasswordManager() = default;

CFeaturePasswordManager::~CFeaturePasswordManager()
{
    // the methods leave the station before the objects they name go
    if (m_peers)
        m_peers->Unregister();
    m_panel.reset();
    m_panelRemote.reset();
    m_autoFill.reset();
    m_access.reset();
    m_peers.reset();
    m_manager.reset();
}

TStrW CFeaturePasswordManager::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
        return GetStringTableText(L"IDS_PASSWORDMANAGER_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetStringTableText(L"IDS_PASSWORDMANAGER_NAME_SUITE");
    default:
        return GetStringTableText(L"IDS_PASSWORDMANAGER_NAME");
    }
}

int CFeaturePasswordManager::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_PASSWORDMANAGER_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                             : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_PASSWORDMANAGER_INDEX", GetText(L"IDS_HELP_PASSWORDMANAGER_INDEX")));
    (void)topic.AddChild(CHelpTopic(L"IDH_PASSWORDMANAGER_EDIT", GetText(L"IDS_HELP_PASSWORDMANAGER_EDIT")));
    (void)topic.AddChild(CHelpTopic(L"IDH_PASSWORDMANAGER_AUTOMATIC", GetText(L"IDS_HELP_PASSWORDMANAGER_AUTOMATIC")));
    (void)topic.AddChild(CHelpTopic(L"IDH_PASSWORDMANAGER_SETUP", GetText(L"IDS_HELP_PASSWORDMANAGER_SETUP")));
    files.Add(TStrW(L"passwordmanager_dragdrop.gif"));
    return RESULT_SUCCESS;
}

int CFeaturePasswordManager::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    // the bad-password list of the release folder, the hook library and the agent of the program's
    targets.Add(TStrW(L"[INSTALLDIR]"));
    sources.Add(TStrW(L"[RELEASEDIR]badpasswordlist.bpl"));
    const TStrW folder = GetProgramFolder();
    for (const wchar_t* file : {L"PwHookLib.dll", L"PwFillAgent.exe"}) {
        targets.Add(TStrW(L"[INSTALLDIR]"));
        sources.Add(folder + file);
    }
    return RESULT_SUCCESS;
}

int CFeaturePasswordManager::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    CPasswordManager* manager = GetPasswordManager();
    if (!manager)
        return RESULT_ERROR;
    if (!m_panel) {
        m_panelRemote.reset(new CPanelRemote(*this));
        m_panel.reset(new CConfigPanelPasswordManager());
        m_panel->SetRemote(m_panelRemote.get());
    }
    m_panel->Bind(GetProduct()->GetConfig());
    m_panel->SetPasswordManager(manager);
    panels.Add(m_panel.get());
    return RESULT_SUCCESS;
}

void CFeaturePasswordManager::RequestChangePassword(CUI& ui)
{
    if (!IsWindowOpen()) {
        ui.ErrorDlg(ui.LoadString(L"IDS_HVR_CONFIGPANEL_CHANGEPASSWORD_LABEL"), 0);
        return;
    }
    int32_t taken = 0;
    int32_t owner = int32_t(WindowToWire(ui.GetContext().m_owner));
    // the first window to take it sets the first word; the others leave it be
    GetIPCStation()->BroadcastUserMessage(2, taken, owner, true, false);
}

void CFeaturePasswordManager::NotifyConfigChanged()
{
    OnPeerConfigChanged();
    if (CPasswordManagerPeers* peers = MakePeers())
        peers->SendConfigChanged();
}

CPasswordManagerPeers* CFeaturePasswordManager::MakePeers()
{
    CPasswordManager* manager = GetPasswordManager();
    if (!m_peers && manager) {
        m_peers.reset(new CPasswordManagerPeers(*manager, GetProductStation(), PasswordManager::OwnProgramPath()));
        m_peers->SetEvents(this);
    }
    return m_peers.get();
}

CPasswordManager* CFeaturePasswordManager::GetPasswordManager()
{
    if (!m_manager) {
        CProduct* product = GetProduct();
        if (!product)
            return nullptr;
        m_host.reset(new CProductPasswordManagerHost(*product, this));
        m_manager.reset(new CPasswordManager(*m_host));
    }
    return m_manager.get();
}

int CFeaturePasswordManager::ShowMainUI()
{
    CPasswordManager* manager = GetPasswordManager();
    if (!manager)
        return RESULT_ERROR;
    manager->ImportPredecessorDatabase(*GetUI());
    return RunPasswordManagerWindow(*this, *GetUI());
}

bool CFeaturePasswordManager::IsWindowOpen()
{
    IIPCStation* station = GetIPCStation();
    int32_t open = 0, unused = 0;
    // a window of this feature, in whichever process, sets the first word; a window on a busy
    // machine may take longer than the short time-out to answer, which is no closed window
    station->BroadcastUserMessage(1, open, unused, true, false);
    return open == 1;
}

const wchar_t* CFeaturePasswordManager::GetStateIconName()
{
    return IsWindowOpen() ? L"IDI_HVR_OPENED" : L"IDI_HVR_CLOSED";
}

HICON CFeaturePasswordManager::LoadStateIcon(bool large)
{
    const wchar_t* name = GetStateIconName();
    return large ? GetResourceProvider().LoadIcon(name) : GetResourceProvider().LoadIconSmall(name);
}

int CFeaturePasswordManager::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    if (items.AddItem(TRAY_COMMAND_OPEN,
                      product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL),
                      LoadStateIcon(false), LoadStateIcon(true), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeaturePasswordManager::ExecuteTrayCommand(int command)
{
    if (command != TRAY_COMMAND_OPEN)
        return RESULT_SUCCESS;
    CProduct* product = GetProduct();
    return product ? product->ExecuteCommand(this, L"") : RESULT_ERROR;
}

const CBitmapResource* CFeaturePasswordManager::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_PASSWORDMANAGER");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeaturePasswordManager::GetIcon() { return GetResourceProvider().LoadIcon(kFeatureIcon); }

HICON CFeaturePasswordManager::GetSmallIcon() { return GetResourceProvider().LoadIconSmall(kFeatureIcon); }

HICON CFeaturePasswordManager::GetTrayIcon() { return LoadStateIcon(false); }

int CFeaturePasswordManager::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

int CFeaturePasswordManager::OnInit()
{
    if (GetRunMode() == RUNMODE_RESIDENT)
        StartResidentServices(1);
    return RESULT_SUCCESS;
}

int CFeaturePasswordManager::OnQuit()
{
    if (GetRunMode() == RUNMODE_RESIDENT)
        StopAutoFill();
    return RESULT_SUCCESS;
}

void CFeaturePasswordManager::OnTimer()
{
    if (m_autoFill)
        m_autoFill->Tick();
}

void CFeaturePasswordManager::StartResidentServices(int withFormFill)
{
    CPasswordManager* manager = GetPasswordManager();
    if (!manager || !MakePeers())
        return;
    m_peers->Register();
    if (m_autoFill || !withFormFill || !manager->GetConfigItems().m_bAutoFillEnabled.ReadEffective())
        return;
    m_access.reset(new CPeerDatabaseAccess(*manager, *m_peers, *GetUI(), &CFeaturePasswordManager::RequestOpen, this));
    m_autoFill.reset(new CPasswordAutoFill(*m_access, *GetUI(), GetProgramFolder()));
    m_autoFill->Start();
    OnPeerConfigChanged();
}

void CFeaturePasswordManager::StopAutoFill()
{
    if (m_autoFill)
        m_autoFill->Stop();
}

void CFeaturePasswordManager::OnPeerStatusChanged(uint32_t status)
{
    if (m_autoFill && status == PWM_STATE_OPEN && GetRunMode() == RUNMODE_RESIDENT)
        m_autoFill->SetStorePending();
}

void CFeaturePasswordManager::OnPeerConfigChanged()
{
    if (m_autoFill && m_manager)
        m_autoFill->SetPopupEnabled(m_manager->GetConfigItems().m_bPopupNotifyEnabled.ReadEffective());
}

void CFeaturePasswordManager::RequestOpen(void* self)
{
    (void)static_cast<CFeaturePasswordManager*>(self)->ExecuteCommand(L"");  // the open request shows its own failures; this callback has no caller to tell
}

TStrW CFeaturePasswordManager::GetProgramFolder()
{
    if (!m_programFolder.IsEmpty())
        return m_programFolder;
    TStrW path = PasswordManager::OwnProgramPath();
    path.Replace(L'\\', L'/');
    return GetFileObjectPathComponent(path);
}

} // namespace Velmorak
