// Velmorak::PasswordManager::CConfigPanelPasswordManager: the password manager's page of the
// configuration dialog: check boxes for five of its settings, the database file's location,
// and buttons that change the database password, back the database up and move it.
#pragma once
#include "features/passwordmanager/settings/PasswordManagerConfigItems.h"
#include "product/config/XMLConfigPanel.h"

namespace Velmorak {
namespace PasswordManager {

class IPasswordManager;

class CConfigPanelPasswordManager : public CXMLConfigPanel<CConfigPanelPasswordManager> {
public:
    // What the panel asks of the running password manager beyond its database object: the open
    // window of another process, and the other instances that hear of changed settings.
    class IRemote {
    public:
        // An open password manager window changes the password; without one the user is told.
        virtual void RequestChangePassword(CUI& ui) = 0;
        // Applies the settings in this process and tells the other instances.
        virtual void NotifyConfigChanged() = 0;

    protected:
        ~IRemote() {}
    };

    enum : int {
        ID_LABELCHANGEPASSWORD = 0,
        ID_CHANGEPASSWORD = 1,
        ID_SECURECOPY = 2,
        ID_MOVE = 3,
        ID_FILELOCATION = 4,
        ID_MINIMIZETIMEOUT = 5,
        ID_AUTOFILL = 6,
        ID_POPUPNOTIFY = 7,
        ID_OPENONTOKENINSERT = 8,
    };

    CConfigPanelPasswordManager();

    // The feature binds the panel's settings and hands over its objects; neither is owned.
    void Bind(CConfig* config) { m_configItems.Bind(config); }
    void SetPasswordManager(IPasswordManager* manager) { m_manager = manager; }
    void SetRemote(IRemote* remote) { m_remote = remote; }
    CPasswordManagerConfigItems& GetConfigItems() { return m_configItems; }

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    TStrW GetDialogName() override;
    void CreateControls() override;
    void Apply() override;

private:
    CUI* GetUI();
    void OnChangePassword();
    void OnSecureCopy();
    void OnMove();
    void UpdateEditFileLocation();

    CPasswordManagerConfigItems m_configItems;
    IPasswordManager* m_manager = nullptr;
    IRemote* m_remote = nullptr;
};

} // namespace PasswordManager
} // namespace Velmorak
