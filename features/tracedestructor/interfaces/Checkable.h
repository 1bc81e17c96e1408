// ICheckable: the tick and open state of a trace or group, with its change events.
#pragma once
#include "core/containers/Event.h"
#include <windows.h>

namespace Velmorak {

class ICheckableEventHandler;

class ICheckable : public TIEventSender<ICheckableEventHandler> {
public:
    virtual void SetChecked(BOOL checked) = 0;
    virtual BOOL IsChecked() = 0;
    // The open or closed state of the object's node in the trace tree.
    virtual void SetExpanded(BOOL expanded) = 0;
    virtual BOOL IsExpanded() = 0;
};

class ICheckableEventHandler : public TIEventHandler<ICheckable> {
public:
    virtual void OnCheckChanged(ICheckable* sender, BOOL checked) = 0;
    virtual void OnExpandChanged(ICheckable* sender, BOOL expanded) = 0;
};

// A handler that ignores both notifications; listeners override what they need.
class CCheckableEventHandler : public CEventHandlerImpl<ICheckableEventHandler, ICheckable> {
public:
    void OnCheckChanged(ICheckable*, BOOL) override {}
    void OnExpandChanged(ICheckable*, BOOL) override {}
};

// The two flags over an event sender: a change is stored, then told to every handler in
// registration order; setting the current value does nothing.
template <class T>
class CCheckableImpl : public CEventSenderImpl<T, ICheckableEventHandler> {
public:
    void SetChecked(BOOL checked) override
    {
        if (!checked == !m_checked)
            return;
        m_checked = checked ? TRUE : FALSE;
        this->FireEvent(&ICheckableEventHandler::OnCheckChanged, m_checked);
    }
    BOOL IsChecked() override { return m_checked; }
    void SetExpanded(BOOL expanded) override
    {
        if (!expanded == !m_expanded)
            return;
        m_expanded = expanded ? TRUE : FALSE;
        this->FireEvent(&ICheckableEventHandler::OnExpandChanged, m_expanded);
    }
    BOOL IsExpanded() override { return m_expanded; }

protected:
    BOOL m_checked = FALSE;
    BOOL m_expanded = FALSE;
};

} // namespace Velmorak
