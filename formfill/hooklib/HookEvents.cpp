// The hook library's events in the password manager's process, behind the caller check.
#include "formfill/hooklib/HookEvents.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/ipc/IPCStation.h"
#include "formfill/hooklib/DialogIdentity.h"

namespace Velmorak {
namespace HookLib {

namespace {
// The hooked process's buffers hold 1024 characters with the terminator.
constexpr unsigned long kTextUnits = 1024;
} // namespace

int RaiseGet(const std::vector<IPwHookLibEventHandler*>& registered, const wchar_t* hash, unsigned long& nameId,
             CRPCTextBuffer userName, unsigned long& passwordId, CRPCTextBuffer password);

bool CallerShowsDialog(const wchar_t* hash)
{
    const DWORD caller = GetRemoteCallerProcessId();
    return caller && ProcessShowsDialog(caller, hash);
}

int CPwHookLibRPC::AddHandler(IPwHookLibEventHandler* handler)
{
    if (!handler)
        return RESULT_SUCCESS;
    for (IPwHookLibEventHandler* known : m_handlers)
        if (known == handler)
            return RESULT_SUCCESS;
    m_handlers.push_back(handler);
    return RESULT_SUCCESS;
}

int CPwHookLibRPC::RemoveHandler(IPwHookLibEventHandler* handler)
{
    for (size_t i = 0; i < m_handlers.size(); ++i)
        if (m_handlers[i] == handler) {
            m_handlers.erase(m_handlers.begin() + long(i));
            break;
        }
    return RESULT_SUCCESS;
}

int CPwHookLibRPC::OnGet(const wchar_t* hash, unsigned long& nameId, CRPCTextBuffer userName,
                         unsigned long& passwordId, CRPCTextBuffer password)
{
    // served inside the station's window procedure: nothing may escape it
    try {
        if (!CallerShowsDialog(hash))
            return RESULT_SUCCESS;
        return RaiseGet(m_handlers, hash, nameId, userName, passwordId, password);
    } catch (...) {
        return RESULT_MEMORY_ERROR;
    }
}

int RaiseGet(const std::vector<IPwHookLibEventHandler*>& registered, const wchar_t* hash, unsigned long& nameId,
             CRPCTextBuffer userName, unsigned long& passwordId, CRPCTextBuffer password)
{
    CWipedBuffer<wchar_t> user(kTextUnits), secret(kTextUnits);
    if (!user.Get() || !secret.Get())
        return RESULT_MEMORY_ERROR;
    long name = long(nameId), pass = long(passwordId);
    // a handler may remove itself (or another) while it runs
    const std::vector<IPwHookLibEventHandler*> handlers(registered);
    for (IPwHookLibEventHandler* handler : handlers)
        (void)handler->OnHookGet(hash, &name, user.Get(), 2 * kTextUnits, &pass, secret.Get(), 2 * kTextUnits);  // every handler is asked; a handler's answer has no caller in the hook to reach
    user.Get()[kTextUnits - 1] = 0;
    secret.Get()[kTextUnits - 1] = 0;
    nameId = static_cast<unsigned long>(name);
    passwordId = static_cast<unsigned long>(pass);
    userName.Write(user.Get());
    password.Write(secret.Get());
    return RESULT_SUCCESS;
}

int CPwHookLibRPC::OnSet(const wchar_t* hash, const wchar_t* title, unsigned long nameId, const wchar_t* userName,
                         unsigned long passwordId, const wchar_t* password)
{
    try {
        if (!CallerShowsDialog(hash))
            return RESULT_SUCCESS;
        const std::vector<IPwHookLibEventHandler*> handlers(m_handlers);
        for (IPwHookLibEventHandler* handler : handlers)
            (void)handler->OnHookSet(hash, title, long(nameId), userName, long(passwordId), password);  // every handler is told; a handler's answer has no caller in the hook to reach
        return RESULT_SUCCESS;
    } catch (...) {
        return RESULT_MEMORY_ERROR;
    }
}

} // namespace HookLib
} // namespace Velmorak
