// CTokenEventSender: a source of key devices that tells its listeners of insertions and removals.
// The handheld and stick watchers fire from threads of their own while the UI thread adds and
// removes listeners as pages come and go, so the list is guarded and a removal waits for a call
// under way: once RemoveHandler returned, the handler is never called again.
#pragma once
#include "core/system/KernelHandle.h"
#include "ui/devicechange/TokenEvents.h"
#include <windows.h>

namespace Velmorak {

class CTokenEventSender : public CEventSenderImpl<ITokenEventSender, ITokenEventHandler> {
public:
    CTokenEventSender();
    // The firing thread must have ended (the owners stop their watchers first).
    ~CTokenEventSender() override;
    CTokenEventSender(const CTokenEventSender&) = delete;
    CTokenEventSender& operator=(const CTokenEventSender&) = delete;

    [[nodiscard]] int AddHandler(ITokenEventHandler* handler) override;
    // Waits while another thread is inside one of the handler's notifications. From within the
    // handler's own notification (the firing thread) it returns at once, the call going on.
    void RemoveHandler(ITokenEventHandler* handler) override;

    // Each handler registered when the round starts and still registered when its turn comes is
    // told, in registration order. One round at a time.
    void FireTokenInserted() { Fire(&ITokenEventHandler::OnTokenInserted); }
    void FireTokenRemoved() { Fire(&ITokenEventHandler::OnTokenRemoved); }

private:
    using Base = CEventSenderImpl<ITokenEventSender, ITokenEventHandler>;
    void Fire(void (ITokenEventHandler::*notification)(ITokenEventSender*));
    bool IsRegistered(ITokenEventHandler* handler) const;

    CRITICAL_SECTION m_lock;   // the list and the call under way
    CRITICAL_SECTION m_round;  // one firing round at a time
    CKernelHandle m_callEnded; // manual reset; set after every call
    ITokenEventHandler* m_calling = nullptr;
    DWORD m_callingThread = 0;
};

} // namespace Velmorak
