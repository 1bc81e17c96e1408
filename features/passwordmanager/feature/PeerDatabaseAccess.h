// CPeerDatabaseAccess: the form fill's way to the records, through this process's password
// manager object, opened for each access with the password of the instance that has the
// database open.
#pragma once
#include "features/passwordmanager/formfill/FormFillDatabase.h"

namespace Velmorak {

class CUI;

namespace PasswordManager {

class CPasswordManager;
class CPasswordManagerPeers;

class CPeerDatabaseAccess : public IFormFillDatabase {
public:
    // requestOpen: starts the window that lets the user open the database; may be null.
    CPeerDatabaseAccess(CPasswordManager& manager, CPasswordManagerPeers& peers, CUI& ui, void (*requestOpen)(void*),
                        void* context);

    [[nodiscard]] int IsOpen() override;
    IDatabaseTable* BeginAccess() override;
    void EndAccess(bool changed, const wchar_t* changedTitle) override;
    void RequestOpen() override;

private:
    CPasswordManager& m_manager;
    CPasswordManagerPeers& m_peers;
    CUI& m_ui;
    void (*m_requestOpen)(void*);
    void* m_context;
    int m_openedHere = 0;
};

} // namespace PasswordManager
} // namespace Velmorak
