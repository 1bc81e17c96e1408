// The window-event interfaces of Zuli::CWnd: every window object is a sender of window events,
// to which the control classes add their notifications.
#pragma once
#include "core/containers/Event.h"

namespace Velmorak::Zuli {

class IWndEventHandler;

class IWndEventSender : public TIEventSender<IWndEventHandler> {
};

class IWndEventHandler : public TIEventHandler<IWndEventSender> {
};

using CWndEventSender = CEventSenderImpl<IWndEventSender, IWndEventHandler>;

} // namespace Velmorak::Zuli
