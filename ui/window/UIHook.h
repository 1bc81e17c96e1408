// Zuli::CUIHook: the process-wide sender that every window tells of middle-button presses.
#pragma once
#include "core/containers/Event.h"

namespace Velmorak::Zuli {

class CWnd;
class IUIHookEventHandler;

class IUIHook : public TIEventSender<IUIHookEventHandler> {
};

class IUIHookEventHandler : public TIEventHandler<IUIHook> {
public:
    // A middle-button press on window at point (client coordinates); code is 0.
    [[nodiscard]] virtual int OnUIHookEvent(IUIHook* hook, CWnd* window, int code, POINT point) = 0;
};

class CUIHook : public CEventSenderImpl<IUIHook, IUIHookEventHandler> {
public:
    void NotifyMiddleButton(CWnd* window, POINT point) { FireEvent(&IUIHookEventHandler::OnUIHookEvent, window, 0, point); }
};

// The process's UI hook, created with no handlers.
CUIHook& GetUIHook();

} // namespace Velmorak::Zuli
