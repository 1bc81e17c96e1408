// Zuli::CDeviceChangeWnd: a hidden top-level window that receives WM_DEVICECHANGE and passes
// arrivals and removals on to device-change handlers (the system's record) and token handlers
// (only "a key device may have come or gone").
#pragma once
#include "ui/devicechange/TokenEvents.h"
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

class IDeviceChangeWndEventHandler;

class IDeviceChangeWnd : public TIEventSender<IDeviceChangeWndEventHandler> {
};

class IDeviceChangeWndEventHandler : public TIEventHandler<IDeviceChangeWnd> {
public:
    // record: the DEV_BROADCAST_HDR Windows passed as lParam (may be null).
    virtual void OnDeviceArrival(IDeviceChangeWnd* sender, LPARAM record) = 0;
    virtual void OnDeviceRemoved(IDeviceChangeWnd* sender, LPARAM record) = 0;
};

// The default listener; derived listeners override what they need.
class CDeviceChangeWndEventHandler : public CEventHandlerImpl<IDeviceChangeWndEventHandler, IDeviceChangeWnd> {
public:
    void OnDeviceArrival(IDeviceChangeWnd*, LPARAM) override {}
    void OnDeviceRemoved(IDeviceChangeWnd*, LPARAM) override {}
};

// The title the window is found by.
extern const wchar_t* const DEVICECHANGE_WINDOW_TITLE;   // "Velmorak.DeviceChangeWnd"
// A new drive is given this long to become ready before the listeners look at it.
constexpr DWORD DEVICECHANGE_ARRIVAL_PAUSE = 1000;

class CDeviceChangeWnd : public CWnd,
                         public CEventSenderImpl<IDeviceChangeWnd, IDeviceChangeWndEventHandler>,
                         public CEventSenderImpl<ITokenEventSender, ITokenEventHandler> {
public:
    using DeviceSender = CEventSenderImpl<IDeviceChangeWnd, IDeviceChangeWndEventHandler>;
    using TokenSender = CEventSenderImpl<ITokenEventSender, ITokenEventHandler>;

    CDeviceChangeWnd() = default;
    // The handlers are told (OnDetach) and the window destroyed.
    ~CDeviceChangeWnd() override;

    // The hidden window: no parent, never shown. False when it cannot be made.
    bool CreateDeviceChangeWindow();

    IDeviceChangeWnd* DeviceEvents() { return this; }
    ITokenEventSender* TokenEvents() { return this; }

    // wParam and lParam of WM_DEVICECHANGE; the message result (always TRUE).
    virtual LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_DEVICECHANGE, OnDeviceChangeMessage)
    ZULI_END_MSG_MAP()

private:
    LRESULT OnDeviceChangeMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

} // namespace Velmorak::Zuli
