// CShellWindowsEventsHooked: a sink of the ShellWindows collection's DShellWindowsEvents, which
// tell when a browser window opens (WindowRegistered) or closes (WindowRevoked). It lives inside
// its owner and is not counted.
#pragma once
#include "core/com/ComPtr.h"
#include "webbrowser/ie/IEBrowser.h"
#include <exdisp.h>
#include <ocidl.h>

namespace Velmorak {

class CShellWindowsEventsHooked : public TEventDispatcher<DShellWindowsEvents, &DIID_DShellWindowsEvents> {
public:
    CShellWindowsEventsHooked() = default;
    ~CShellWindowsEventsHooked() override { Disconnect(); }
    CShellWindowsEventsHooked(const CShellWindowsEventsHooked&) = delete;
    CShellWindowsEventsHooked& operator=(const CShellWindowsEventsHooked&) = delete;

    // DISPID 200 calls WindowRegistered, 201 WindowRevoked; every other one is passed by.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;
    virtual void WindowRegistered(long cookie) {}
    virtual void WindowRevoked(long cookie) {}

    // Advises the sink on the collection's DShellWindowsEvents point; false when it has none.
    bool Connect(IUnknown* shellWindows);
    void Disconnect();
    bool IsConnected() const { return bool(m_point); }

private:
    Com::TComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

} // namespace Velmorak
