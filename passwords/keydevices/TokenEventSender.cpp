#include "passwords/keydevices/TokenEventSender.h"
#include "core/threads/CriticalSection.h"
#include <vector>

namespace Velmorak {

CTokenEventSender::CTokenEventSender() : m_callEnded(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    InitializeCriticalSection(&m_lock);
    InitializeCriticalSection(&m_round);
}

CTokenEventSender::~CTokenEventSender()
{
    DeleteCriticalSection(&m_round);
    DeleteCriticalSection(&m_lock);
}

int CTokenEventSender::AddHandler(ITokenEventHandler* handler)
{
    CCriticalSectionLock lock(m_lock);
    return Base::AddHandler(handler);
}

void CTokenEventSender::RemoveHandler(ITokenEventHandler* handler)
{
    CCriticalSectionLock lock(m_lock);
    Base::RemoveHandler(handler);
    // No new call of the handler starts now (Fire checks under the lock); one under way on
    // another thread is waited for. The event is reset under the lock, where the firing thread
    // cannot end the call unseen.
    while (m_calling == handler && m_callingThread != GetCurrentThreadId() && m_callEnded) {
        ResetEvent(m_callEnded.Get());
        LeaveCriticalSection(&m_lock);
        WaitForSingleObject(m_callEnded.Get(), INFINITE);
        EnterCriticalSection(&m_lock);
    }
}

bool CTokenEventSender::IsRegistered(ITokenEventHandler* handler) const
{
    for (int i = 0; i < GetHandlerCount(); ++i)
        if (GetHandler(i) == handler)
            return true;
    return false;
}

void CTokenEventSender::Fire(void (ITokenEventHandler::*notification)(ITokenEventSender*))
{
    CCriticalSectionLock round(m_round);
    std::vector<ITokenEventHandler*> handlers;
    {
        CCriticalSectionLock lock(m_lock);
        for (int i = 0; i < GetHandlerCount(); ++i)
            handlers.push_back(GetHandler(i));
    }
    for (ITokenEventHandler* handler : handlers) {
        {
            CCriticalSectionLock lock(m_lock);
            if (!IsRegistered(handler))
                continue;   // removed meanwhile: its owner may be gone
            m_calling = handler;
            m_callingThread = GetCurrentThreadId();
        }
        try {
            (handler->*notification)(this);
        } catch (...) {
            // a listener's failure is its own; the others are still told
        }
        {
            CCriticalSectionLock lock(m_lock);
            m_calling = nullptr;
            m_callingThread = 0;
        }
        if (m_callEnded)
            SetEvent(m_callEnded.Get());
    }
}

} // namespace Velmorak
