// Event senders and handlers that know each other, so either side may go away first.
#pragma once
#include "core/containers/Array.h"
#include "core/containers/ArrayIterator.h"

namespace Velmorak {

namespace EventDetail {

// Empties the list from the front, taking each entry out before telling it, so the
// notification may change the list meanwhile and nobody is told twice.
template <class P, class F>
void DrainList(TArray<P*, P*>& list, F tell)
{
    TArrayIterator<P*, P*> it(list);
    while (it.Next()) {
        P* entry = *it.Current();
        it.RemoveCurrent();
        tell(entry);
    }
}

} // namespace EventDetail

// The sender side of an event interface for handlers of type H.
template <class H>
class TIEventSender {
public:
    virtual int AddHandler(H* handler) = 0;
    virtual void RemoveHandler(H* handler) = 0;
    virtual ~TIEventSender() {}
};

// The handler side of an event interface for senders of type S; handler interfaces append
// their notifications.
template <class S>
class TIEventHandler {
public:
    virtual int OnAttach(S* sender) = 0;
    virtual void OnDetach(S* sender) = 0;
    virtual ~TIEventHandler() {}
};

// Implements the sender part of S (derived from TIEventSender<H>). Keeps the handlers in
// registration order without owning them; destruction detaches every one.
template <class S, class H>
class CEventSenderImpl : public S {
public:
    CEventSenderImpl() { m_handlers.SetCompareFunction(ComparePointerElements); }
    // The copy is attached to the same handlers, and they are told (OnAttach): a handler that
    // did not know of the copy could not detach from it and would leave it a dangling pointer.
    CEventSenderImpl(const CEventSenderImpl& other) : S(other), m_handlers(other.m_handlers)
    {
        for (H* handler : m_handlers)
            handler->OnAttach(Self());
    }
    CEventSenderImpl& operator=(const CEventSenderImpl&) = delete;
    ~CEventSenderImpl() override
    {
        EventDetail::DrainList(m_handlers, [this](H* handler) { handler->OnDetach(Self()); });
    }

    // A handler already present keeps its place: its index is returned and nothing is called.
    // Otherwise it is appended and the result of its OnAttach returned.
    int AddHandler(H* handler) override
    {
        int index = m_handlers.Find(handler);
        if (index >= 0)
            return index;
        m_handlers.Add(handler);
        return handler->OnAttach(Self());
    }
    // Removes every occurrence, then calls OnDetach once; nothing for an unknown handler.
    void RemoveHandler(H* handler) override
    {
        int index = m_handlers.Find(handler);
        if (index < 0)
            return;
        for (; index >= 0; index = m_handlers.Find(handler))
            m_handlers.RemoveAt(index);
        handler->OnDetach(Self());
    }

    // Calls the notification of every handler in registration order with this sender and the
    // arguments. The count is read again at every step, so a handler may remove itself (the
    // entry that moves into its place is then skipped in this round). The notification may take
    // any base of S: interfaces that extend a sender interface fire its handlers' events too.
    template <class R, class B, class... P, class... A>
    void FireEvent(R (H::*notification)(B*, P...), A&&... args)
    {
        for (int i = 0; i < m_handlers.GetCount(); ++i)
            (m_handlers[i]->*notification)(Self(), args...);
    }

    [[nodiscard]] int GetHandlerCount() const { return m_handlers.GetCount(); }
    // For senders that need each handler's answer rather than a notification.
    H* GetHandler(int index) const { return m_handlers[index]; }

private:
    S* Self() { return this; }

    TArray<H*, H*> m_handlers;
};

// Implements the handler part of H (derived from TIEventHandler<S>). Remembers the senders it
// is attached to, without owning them; destruction removes it from every one.
template <class H, class S>
class CEventHandlerImpl : public H {
public:
    CEventHandlerImpl() { m_senders.SetCompareFunction(ComparePointerElements); }
    CEventHandlerImpl(const CEventHandlerImpl&) = delete;
    CEventHandlerImpl& operator=(const CEventHandlerImpl&) = delete;
    ~CEventHandlerImpl() override
    {
        EventDetail::DrainList(m_senders, [this](S* sender) { sender->RemoveHandler(Self()); });
    }

    int OnAttach(S* sender) override
    {
        if (m_senders.Find(sender) < 0)
            m_senders.Add(sender);
        return 0;
    }
    void OnDetach(S* sender) override
    {
        for (int index = m_senders.Find(sender); index >= 0; index = m_senders.Find(sender))
            m_senders.RemoveAt(index);
    }

    [[nodiscard]] int GetSenderCount() const { return m_senders.GetCount(); }

private:
    H* Self() { return this; }

    TArray<S*, S*> m_senders;
};

} // namespace Velmorak
