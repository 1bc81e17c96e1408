// TInternetExplorerPlugin<T>: a band of the browser's window, the COM object the browser creates
// through the band library's class table. It answers the browser as a desk band (with its
// docking window and window), takes its site, persists nothing and passes the input-object calls
// on. The object is either plain or aggregated: every interface's IUnknown goes to the
// controlling unknown, which is the outer object of an aggregate or the band's own.
//
// T (the product-hosting layer) supplies what needs the hosted feature: the band window, the
// title, the toolbar test, the input-object answers and the state saved on close.
#pragma once
#include "browserband/band/BandServer.h"
#include "core/com/ComPtr.h"
#include "core/com/ServerCounts.h"
#include "core/text/Str.h"
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <servprov.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace Velmorak {

// A size in units of 1/96 inch; -1 is no limit.
struct CBandSize {
    LONG width;
    LONG height;
};

// The size in screen pixels: the width and height scaled by the screen's dots per inch, the
// height with the band's 6 pixels of frame added; a component of -1 stays -1.
POINTL ConvertBandSize(const CBandSize& size);
// The title copied into the field of 256 characters: cut after 255 and terminated.
void CopyBandTitle(const wchar_t* title, WCHAR (&field)[256]);

template <class T>
class TInternetExplorerPlugin : public IDeskBand, public IObjectWithSite, public IPersistStream, public IInputObject {
public:
    TInternetExplorerPlugin(CBandServer& server, IUnknown* outer)
        : m_server(server), m_inner(*this), m_controlling(outer ? outer : &m_inner)
    {
        Com::AddServerObject();
    }
    virtual ~TInternetExplorerPlugin()
    {
        ReleaseSite();   // before the server's count of objects drops
        Com::RemoveServerObject();
    }
    TInternetExplorerPlugin(const TInternetExplorerPlugin&) = delete;
    TInternetExplorerPlugin& operator=(const TInternetExplorerPlugin&) = delete;

    // The band's own IUnknown: what an aggregating object holds, and what the creator asks.
    IUnknown* GetOwnUnknown() { return &m_inner; }

    // IUnknown of every interface: the controlling unknown's.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return m_controlling->QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return m_controlling->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_controlling->Release(); }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override
    {
        if (!window)
            return E_INVALIDARG;
        *window = m_bandWindow;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IDockingWindow
    STDMETHODIMP ShowDW(BOOL show) override
    {
        if (m_bandWindow)
            ShowWindow(m_bandWindow, show ? SW_SHOW : SW_HIDE);
        return S_OK;
    }
    STDMETHODIMP CloseDW(DWORD) override
    {
        HRESULT result = S_OK;
        if (m_bandWindow && IsWindow(m_bandWindow)) {
            try {
                static_cast<T*>(this)->SaveState();
            } catch (...) {
                result = E_FAIL; // the window goes all the same: the browser is closing the band
            }
            DestroyWindow(m_bandWindow);
        }
        m_bandWindow = nullptr;
        return result;
    }
    STDMETHODIMP ResizeBorderDW(LPCRECT, IUnknown*, BOOL) override { return E_NOTIMPL; }

    // IDeskBand
    STDMETHODIMP GetBandInfo(DWORD, DWORD, DESKBANDINFO* info) override
    {
        if (!info)
            return S_OK;
        try {
            return AnswerBandInfo(*info);
        } catch (...) {
            return E_FAIL; // no exception crosses into the browser
        }
    }
    [[nodiscard]] HRESULT AnswerBandInfo(DESKBANDINFO& request)
    {
        DESKBANDINFO* info = &request;
        T& band = *static_cast<T*>(this);
        if (!band.IsBound())
            return E_FAIL;
        if (info->dwMask & DBIM_MINSIZE)
            info->ptMinSize = ConvertBandSize(band.GetMinimumSize());
        if (info->dwMask & DBIM_MAXSIZE)
            info->ptMaxSize = ConvertBandSize(band.GetMaximumSize());
        if (info->dwMask & DBIM_INTEGRAL) {
            info->ptIntegral.x = 1;
            info->ptIntegral.y = 1;
        }
        if (info->dwMask & DBIM_ACTUAL)
            info->ptActual = ConvertBandSize(band.GetActualSize());
        if (info->dwMask & DBIM_TITLE)
            CopyBandTitle(band.GetTitle(), info->wszTitle);
        // the browser keeps its own background
        info->dwMask &= ~DWORD(DBIM_BKCOLOR);
        if (info->dwMask & DBIM_MODEFLAGS)
            info->dwModeFlags = DBIMF_VARIABLEHEIGHT;
        return S_OK;
    }

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* site) override
    {
        try {
            return TakeSite(site);
        } catch (...) {
            ReleaseSite(); // a band that failed half-way keeps nothing of the site
            return E_FAIL;
        }
    }
    [[nodiscard]] HRESULT TakeSite(IUnknown* site)
    {
        ReleaseSite();
        if (!site)
            return S_OK;  // the band window stays until CloseDW
        HWND parent = nullptr;
        Com::TComPtr<IOleWindow> window;
        if (SUCCEEDED(site->QueryInterface(IID_IOleWindow, window.ReceiveVoid())) && window) {
            if (FAILED(window->GetWindow(&parent)))
                parent = nullptr;
        }
        if (!parent || !IsWindow(parent))
            return E_FAIL;
        m_parentWindow = parent;
        Com::TComPtr<IServiceProvider> services;
        if (FAILED(site->QueryInterface(IID_IServiceProvider, services.ReceiveVoid())) || !services)
            return E_FAIL;
        // the browser's automation object as the hosted feature takes it; without one the band
        // works without the browser
        if (FAILED(services->QueryService(IID_IWebBrowserApp, IID_IWebBrowser2, m_browser.ReceiveVoid())))
            m_browser.Detach();   // what a failing call left in the slot is no reference
        if (FAILED(site->QueryInterface(IID_IInputObjectSite, m_site.ReceiveVoid())) || !m_site) {
            m_site.Detach();   // likewise
            ReleaseSite();
            return E_FAIL;
        }
        HRESULT result = static_cast<T*>(this)->MakeBandWindow(parent);
        if (FAILED(result)) {
            ReleaseSite();
            return E_FAIL;
        }
        return S_OK;
    }
    STDMETHODIMP GetSite(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_site)
            return E_FAIL;
        return m_site->QueryInterface(iid, out);
    }

    // IPersist, IPersistStream: nothing is kept.
    STDMETHODIMP GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = m_server.GetClassId(0);
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return S_OK; }
    STDMETHODIMP Save(IStream*, BOOL) override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    // IInputObject: the hosted feature's answers.
    STDMETHODIMP UIActivateIO(BOOL activate, MSG* message) override
    {
        try {
            return static_cast<T*>(this)->OnUIActivate(activate, message);
        } catch (...) {
            return E_FAIL;
        }
    }
    STDMETHODIMP HasFocusIO() override
    {
        try {
            return static_cast<T*>(this)->OnHasFocus();
        } catch (...) {
            return E_FAIL;
        }
    }
    STDMETHODIMP TranslateAcceleratorIO(MSG* message) override
    {
        try {
            return static_cast<T*>(this)->OnTranslateAccelerator(message);
        } catch (...) {
            return E_FAIL;
        }
    }

    HWND GetParentWindow() const { return m_parentWindow; }
    HWND GetBandWindow() const { return m_bandWindow; }
    IWebBrowser2* GetBrowser() const { return m_browser.Get(); }
    CBandServer& GetServer() const { return m_server; }

protected:
    void SetBandWindow(HWND window) { m_bandWindow = window; }

private:
    // The band's own IUnknown: its count is the object's; the object goes with the last
    // reference.
    class CInner : public IUnknown {
    public:
        explicit CInner(TInternetExplorerPlugin& band) : m_band(band) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override
        {
            if (!out)
                return E_POINTER;
            *out = nullptr;
            if (IsEqualIID(iid, IID_IUnknown))
                *out = static_cast<IUnknown*>(this);
            else if (IsEqualIID(iid, IID_IOleWindow))
                *out = static_cast<IOleWindow*>(static_cast<IDeskBand*>(&m_band));
            else if (IsEqualIID(iid, IID_IDockingWindow))
                *out = static_cast<IDockingWindow*>(static_cast<IDeskBand*>(&m_band));
            else if (IsEqualIID(iid, IID_IDeskBand))
                *out = static_cast<IDeskBand*>(&m_band);
            else if (IsEqualIID(iid, IID_IObjectWithSite))
                *out = static_cast<IObjectWithSite*>(&m_band);
            else if (IsEqualIID(iid, IID_IPersist))
                *out = static_cast<IPersist*>(static_cast<IPersistStream*>(&m_band));
            else if (IsEqualIID(iid, IID_IPersistStream))
                *out = static_cast<IPersistStream*>(&m_band);
            else if (IsEqualIID(iid, IID_IInputObject))
                *out = static_cast<IInputObject*>(&m_band);
            else
                return E_NOINTERFACE;
            static_cast<IUnknown*>(*out)->AddRef();
            return S_OK;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_count)); }
        STDMETHODIMP_(ULONG) Release() override
        {
            LONG count = InterlockedDecrement(&m_count);
            if (count <= 0) {
                delete static_cast<T*>(&m_band);
                return 0;
            }
            return ULONG(count);
        }

    private:
        TInternetExplorerPlugin& m_band;
        volatile LONG m_count = 0;
    };

    void ReleaseSite()
    {
        m_site.Reset();
        m_browser.Reset();
    }

    CBandServer& m_server;
    CInner m_inner;
    IUnknown* m_controlling;
    HWND m_parentWindow = nullptr;
    HWND m_bandWindow = nullptr;
    Com::TComPtr<IInputObjectSite> m_site;
    Com::TComPtr<IWebBrowser2> m_browser;
};

} // namespace Velmorak
