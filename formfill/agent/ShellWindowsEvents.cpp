// The ShellWindows collection's event sink.
#include "formfill/agent/ShellWindowsEvents.h"
#include <exdispid.h>
#include <ocidl.h>
#include <utility>

namespace Velmorak {

namespace {

long CookieOf(DISPPARAMS* params)
{
    if (!params || params->cArgs < 1)
        return 0;
    VARIANT value;
    VariantInit(&value);
    long cookie = 0;
    if (SUCCEEDED(VariantChangeType(&value, &params->rgvarg[0], 0, VT_I4)))
        cookie = V_I4(&value);
    VariantClear(&value);
    return cookie;
}

} // namespace

HRESULT STDMETHODCALLTYPE CShellWindowsEventsHooked::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                                            VARIANT*, EXCEPINFO*, UINT*)
{
    if (id == DISPID_WINDOWREGISTERED)
        WindowRegistered(CookieOf(params));
    else if (id == DISPID_WINDOWREVOKED)
        WindowRevoked(CookieOf(params));
    return S_OK;
}

bool CShellWindowsEventsHooked::Connect(IUnknown* shellWindows)
{
    if (m_point || !shellWindows)
        return bool(m_point);
    Com::TComPtr<IConnectionPointContainer> container;
    if (FAILED(shellWindows->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid())) || !container)
        return false;
    Com::TComPtr<IConnectionPoint> point;
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DShellWindowsEvents, point.Receive())) && point) {
        DWORD cookie = 0;
        if (SUCCEEDED(point->Advise(static_cast<IDispatch*>(this), &cookie))) {
            m_point = std::move(point);
            m_cookie = cookie;
        }
    }
    return bool(m_point);
}

void CShellWindowsEventsHooked::Disconnect()
{
    if (!m_point)
        return;
    (void)m_point->Unadvise(m_cookie); // a collection that is gone keeps nothing of ours
    m_point.Reset();
    m_cookie = 0;
}

} // namespace Velmorak
