// Stand-in for PwHookLib, the window-hook library: it installs no hook. InstallHook opens the
// library's station and serves the two calls a hooked process sends, raising the handlers'
// events in the loading process; RemoveHook closes the station.
#include "core/ipc/IPCStation.h"
#include "core/ipc/RPCParam.h"
#include "formfill/protocol/FormFillNames.h"
#include "formfill/protocol/PwHookLib.h"
#include <vector>

using namespace Velmorak;

namespace {

class CHookEvents : public IPwHookLibEventSender {
public:
    int AddHandler(IPwHookLibEventHandler* handler) override
    {
        for (IPwHookLibEventHandler* known : m_handlers)
            if (known == handler)
                return 0;
        m_handlers.push_back(handler);
        return 0;
    }
    int RemoveHandler(IPwHookLibEventHandler* handler) override
    {
        for (size_t i = 0; i < m_handlers.size(); ++i)
            if (m_handlers[i] == handler) {
                m_handlers.erase(m_handlers.begin() + long(i));
                break;
            }
        return 0;
    }

    int OnGet(const wchar_t* hash, long& nameId, CRPCTextBuffer userName, long& passwordId, CRPCTextBuffer password)
    {
        // the hooked process's buffers: what the handler writes is cut to fit them
        std::vector<wchar_t> user(1024, 0), secret(1024, 0);
        for (IPwHookLibEventHandler* handler : std::vector<IPwHookLibEventHandler*>(m_handlers))
            (void)handler->OnHookGet(hash, &nameId, user.data(), 2048, &passwordId, secret.data(), 2048);
        userName.Write(user.data());
        password.Write(secret.data());
        SecureZeroMemory(secret.data(), 2048);
        return 0;
    }
    int OnSet(const wchar_t* hash, const wchar_t* title, long nameId, const wchar_t* userName, long passwordId,
              const wchar_t* password)
    {
        for (IPwHookLibEventHandler* handler : std::vector<IPwHookLibEventHandler*>(m_handlers))
            (void)handler->OnHookSet(hash, title, nameId, userName, passwordId, password);
        return 0;
    }

private:
    std::vector<IPwHookLibEventHandler*> m_handlers;
};

CHookEvents s_events;
CIPCStation* s_station = nullptr;

} // namespace

extern "C" __declspec(dllexport) int WINAPI InstallHook()
{
    if (s_station)
        return 0;
    s_station = new CIPCStation();
    if (s_station->Create(PWHOOKLIB_STATION, true) != 0) {
        delete s_station;
        s_station = nullptr;
        return 1;
    }
    s_station->RegisterMethod(PWHOOKLIB_CALL_GET, &s_events, &CHookEvents::OnGet);
    s_station->RegisterMethod(PWHOOKLIB_CALL_SET, &s_events, &CHookEvents::OnSet);
    return 0;
}

extern "C" __declspec(dllexport) int WINAPI RemoveHook()
{
    delete s_station; // closes it
    s_station = nullptr;
    return 0;
}

extern "C" __declspec(dllexport) IPwHookLibEventSender* WINAPI GetPwHookLibEventSender() { return &s_events; }
