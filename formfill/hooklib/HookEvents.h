// CPwHookLibRPC: the library's event sender in the password manager's process. It serves the
// two calls of the hook station and raises them at its handlers, in the order they were added,
// but only for a caller that shows a dialog of the identity it names: the identity hash is
// computable by anyone, and the answer to a Get is a stored password.
#pragma once
#include "core/ipc/RPCParam.h"
#include "formfill/protocol/PwHookLib.h"
#include <vector>

namespace Velmorak {
namespace HookLib {

class CPwHookLibRPC : public IPwHookLibEventSender {
public:
    [[nodiscard]] int AddHandler(IPwHookLibEventHandler* handler) override;
    [[nodiscard]] int RemoveHandler(IPwHookLibEventHandler* handler) override;

    // "Velmorak.PasswordManager.Hook.Get"(hash, name id, user name, password id, password)
    [[nodiscard]] int OnGet(const wchar_t* hash, unsigned long& nameId, CRPCTextBuffer userName, unsigned long& passwordId,
              CRPCTextBuffer password);
    // "Velmorak.PasswordManager.Hook.Set"(hash, title, name id, user name, password id, password)
    [[nodiscard]] int OnSet(const wchar_t* hash, const wchar_t* title, unsigned long nameId, const wchar_t* userName,
              unsigned long passwordId, const wchar_t* password);

private:
    std::vector<IPwHookLibEventHandler*> m_handlers;
};

// True when the process whose call the station serves on this thread shows a dialog of hash.
bool CallerShowsDialog(const wchar_t* hash);

} // namespace HookLib
} // namespace Velmorak
