// The form fill's access to the records through the peers.
#include "features/passwordmanager/feature/PeerDatabaseAccess.h"
#include "core/base/Result.h"
#include "crypto/keys/Password.h"
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "features/passwordmanager/manager/PasswordManager.h"

namespace Velmorak {
namespace PasswordManager {

CPeerDatabaseAccess::CPeerDatabaseAccess(CPasswordManager& manager, CPasswordManagerPeers& peers, CUI& ui,
                                         void (*requestOpen)(void*), void* context)
    : m_manager(manager), m_peers(peers), m_ui(ui), m_requestOpen(requestOpen), m_context(context)
{
}

int CPeerDatabaseAccess::IsOpen()
{
    if (m_manager.GetState() == PWM_STATE_OPEN)
        return 1;
    return m_peers.QueryStatus() == PWM_STATE_OPEN ? 1 : 0;
}

IDatabaseTable* CPeerDatabaseAccess::BeginAccess()
{
    if (m_manager.GetState() == PWM_STATE_BUSY)
        return nullptr;
    if (m_manager.GetState() == PWM_STATE_CLOSED) {
        CPassword password;
        password.SetPassword(m_peers.QueryPassword());
        if (password.GetPassword().IsEmpty())
            return nullptr;
        if (m_manager.Open(m_ui, password, 1) != RESULT_SUCCESS)
            return nullptr;
        m_openedHere = 1;
    }
    IDatabaseTable* table = m_manager.OpenTable(L"PasswordDatabase");
    if (!table)
        EndAccess(false, nullptr);
    return table;
}

void CPeerDatabaseAccess::EndAccess(bool changed, const wchar_t* changedTitle)
{
    if (changed) {
        // the write tells the peers, with this title
        m_manager.SetLastChangedTitle(changedTitle ? changedTitle : L"");
        (void)m_manager.Write(m_ui);  // shows its own failure
    }
    if (m_openedHere) {
        m_openedHere = 0;
        (void)m_manager.Close(m_ui, 1); // written above; the resident process never writes at close
    }
}

void CPeerDatabaseAccess::RequestOpen()
{
    if (m_requestOpen)
        m_requestOpen(m_context);
}

} // namespace PasswordManager
} // namespace Velmorak
