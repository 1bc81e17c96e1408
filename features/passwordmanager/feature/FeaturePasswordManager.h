// CFeaturePasswordManager: the feature "PasswordManager". In every process it owns the password
// manager object; in the resident process it also publishes the manager's station methods and
// runs the form-fill server; in its own process it shows the password manager window.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "product/feature/FeatureImpl.h"
#include <memory>

namespace Velmorak {

namespace PasswordManager {
class CConfigPanelPasswordManager;
class CPasswordAutoFill;
class CPasswordManager;
class CPeerDatabaseAccess;
class CProductPasswordManagerHost;
} // namespace PasswordManager

class CFeaturePasswordManager : public TFeature<CFeaturePasswordManager>,
                                public PasswordManager::IPasswordManagerPeerEvents {
public:
    enum : int { TRAY_COMMAND_OPEN = 100 };

    CFeaturePasswordManager();
    ~CFeaturePasswordManager() override;

    TStrW GetID() override { return TStrW(L"PasswordManager"); }
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The password manager's page, bound to the product's configuration.
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    // The predecessor's database taken over, then the window.
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // 100: a new process of the feature; other ids nothing.
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON GetTrayIcon() override;
    [[nodiscard]] int GetFeatureNumber() override { return 7; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // In the resident process: the station methods and, with AutoFillEnabled, the form fill.
    [[nodiscard]] int OnInit() override;
    // In the resident process: the form fill stops.
    [[nodiscard]] int OnQuit() override;
    void OnTimer() override;

    // The station methods, and the form fill when withFormFill is 1 and AutoFillEnabled set.
    void StartResidentServices(int withFormFill);
    void StopAutoFill();
    // True when a password manager window answers that it is open.
    bool IsWindowOpen();
    // The open window of any process changes the database password, its dialogs owned by the
    // caller's window; without one the caller's UI says so.
    void RequestChangePassword(CUI& ui);
    // The settings apply to this process's form fill and go to the other instances.
    void NotifyConfigChanged();
    // "IDI_HVR_OPENED" while a window is open, else "IDI_HVR_CLOSED".
    const wchar_t* GetStateIconName();
    PasswordManager::CPasswordManager* GetPasswordManager();
    PasswordManager::CPasswordManagerPeers* GetPeers() { return m_peers.get(); }
    PasswordManager::CPasswordAutoFill* GetAutoFill() { return m_autoFill.get(); }
    // The folder of the agent and the hook library; the program's own by default.
    void SetProgramFolder(const wchar_t* folder) { m_programFolder = folder; }

    // IPasswordManagerPeerEvents
    void OnPeerStatusChanged(uint32_t status) override;
    void OnPeerConfigChanged() override;

private:
    class CPanelRemote;
    static void RequestOpen(void* self);
    // The methods' object, made (not registered) on first use.
    PasswordManager::CPasswordManagerPeers* MakePeers();
    TStrW GetProgramFolder();
    HICON LoadStateIcon(bool large);

    CBitmapResource m_logo;
    std::unique_ptr<PasswordManager::CProductPasswordManagerHost> m_host;
    std::unique_ptr<PasswordManager::CPasswordManager> m_manager;
    std::unique_ptr<PasswordManager::CPasswordManagerPeers> m_peers;
    std::unique_ptr<PasswordManager::CPeerDatabaseAccess> m_access;
    std::unique_ptr<PasswordManager::CPasswordAutoFill> m_autoFill;
    std::unique_ptr<CPanelRemote> m_panelRemote;
    std::unique_ptr<PasswordManager::CConfigPanelPasswordManager> m_panel;
    TStrW m_programFolder;
};

namespace PasswordManager {
// This process's program file as Windows names it, under which its password manager instance
// registers with its peers; empty when it cannot be read whole.
TStrW OwnProgramPath();
} // namespace PasswordManager

} // namespace Velmorak
