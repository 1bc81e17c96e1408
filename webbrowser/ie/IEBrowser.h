// The browser wrapper over Internet Explorer's WebBrowser2 automation object and the input
// fields of its HTML document. Everything runs on the thread that attached the browser (a
// single-threaded apartment); COM failures are not passed on: the operation returns its failure
// value.
#pragma once
#include "webbrowser/ie/Browser.h"
#include "core/com/ComPtr.h"
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

namespace Velmorak {

// IDispatch for an event interface I (identifier *IID_EVENTS) whose events come through Invoke:
// not counted (it lives inside its owner); type information is not offered.
template <class I, const IID* IID_EVENTS>
class TEventDispatcher : public I {
public:
    virtual ~TEventDispatcher() {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, *IID_EVENTS) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

// The DWebBrowserEvents2 sink: Invoke hands the four events a browser user needs to the virtual
// members (which do nothing here), and it connects itself to a browser's connection point.
template <class I>
class CWebBrowserEvents2Impl : public TEventDispatcher<I, &DIID_DWebBrowserEvents2> {
public:
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    virtual void BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                                 VARIANT* headers, VARIANT_BOOL* cancel) {}
    virtual void OnQuit() {}
    virtual void NavigateComplete2(IDispatch*, VARIANT* url) {}
    virtual void DocumentComplete(IDispatch*, VARIANT* url) {}

protected:
    // Advises the sink on the browser's DWebBrowserEvents2 point unless one is held already.
    void Connect(IUnknown* browser);
    void Disconnect();

private:
    DWORD m_cookie = 0;
    Com::TComPtr<IConnectionPoint> m_point;
};

class CIEBrowser : public CEventSenderImpl<IBrowser, IBrowserEventHandler>,
                   public CWebBrowserEvents2Impl<DWebBrowserEvents2> {
public:
    // One input field of an HTML document; holds one reference to the element.
    class CIEBrowserInputElement : public IBrowserFormElement {
    public:
        CIEBrowserInputElement() {}
        ~CIEBrowserInputElement() override { DetachElement(); }
        CIEBrowserInputElement(const CIEBrowserInputElement&) = delete;
        CIEBrowserInputElement& operator=(const CIEBrowserInputElement&) = delete;

        [[nodiscard]] int IsSame(IBrowserFormElement* other) override;
        [[nodiscard]] int IsNull() override { return m_element ? 0 : 1; }
        TStrW GetValue() override;
        [[nodiscard]] int SetValue(const TStrW& value) override;
        TStrW GetColor() override;
        [[nodiscard]] int SetColor(unsigned long colorref) override;
        TStrW GetBackgroundColor() override;
        [[nodiscard]] int SetBackgroundColor(unsigned long colorref) override;
        TStrW GetBorderWidth() override;
        [[nodiscard]] int SetBorderWidth(int px) override;
        [[nodiscard]] int GetBorderStyle() override;
        [[nodiscard]] int SetBorderStyle(int code) override;
        TStrW GetBorderColor() override;
        [[nodiscard]] int SetBorderColor(unsigned long colorref) override;
        [[nodiscard]] int GetCursor() override;
        [[nodiscard]] int SetCursor(int code) override;
        TStrW GetWidth() override;
        [[nodiscard]] int SetWidth(int px) override;
        TStrW GetHeight() override;
        [[nodiscard]] int SetHeight(int px) override;
        TStrW GetType() override;
        TStrW GetName() override;

        virtual void AttachElement(IHTMLInputElement* element);
        virtual void DetachElement();

    private:
        // the inline style object, or null (released by the caller)
        Com::TComPtr<IHTMLStyle> Style();

        Com::TComPtr<IHTMLInputElement> m_element;
    };

    explicit CIEBrowser(IWebBrowser2* browser = nullptr);
    ~CIEBrowser() override;
    CIEBrowser(const CIEBrowser&) = delete;
    CIEBrowser& operator=(const CIEBrowser&) = delete;

    TStrW GetName() override { return m_name; }
    void SetName(const TStrW& name) override { m_name = name; }
    [[nodiscard]] int IsNull() override { return m_browser ? 0 : 1; }
    TStrW GetLocationURL() override;
    TStrW GetLocationName() override;
    [[nodiscard]] int Navigate(const TStrW& url, const TStrW& targetFrame) override;
    [[nodiscard]] int Refresh() override;
    [[nodiscard]] int Stop() override;
    [[nodiscard]] int GoBack() override;
    [[nodiscard]] int GoForward() override;
    [[nodiscard]] int Quit() override;
    [[nodiscard]] int IsBusy() override;
    [[nodiscard]] int WaitForReadyStateComplete(unsigned timeoutMs) override;
    [[nodiscard]] int GetFormElements(TArray<IBrowserFormElement*, IBrowserFormElement*>& list) override;
    [[nodiscard]] int CreateBrowser() override;
    [[nodiscard]] int AttachToWindow(const TStrW& titlePattern) override;
    [[nodiscard]] int AttachToWindow(const TStrW& titlePattern, const TStrW& host) override;
    [[nodiscard]] int IsVisible() override;
    void SetVisible(int visible) override;
    [[nodiscard]] int GetReadyState() override;
    [[nodiscard]] int IsSameBrowser(IBrowser* other) override;

    [[nodiscard]] virtual int AttachWebBrowser(IWebBrowser2* browser);
    [[nodiscard]] virtual int DetachWebBrowser();
    [[nodiscard]] virtual int NavigateEx(const TStrW& url, int flags, const TStrW& targetFrame, const TStrW& headers,
                           unsigned char postData);

    // The browser held, or null (no reference added).
    IWebBrowser2* GetWebBrowser() const { return m_browser.Get(); }

    void BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                         VARIANT* headers, VARIANT_BOOL* cancel) override;
    void OnQuit() override;
    void NavigateComplete2(IDispatch*, VARIANT* url) override;
    void DocumentComplete(IDispatch*, VARIANT* url) override;

private:
    Com::TComPtr<IWebBrowser2> m_browser;
    TStrW m_name;
};

// The window-title match of AttachToWindow: '?' any one character, '*' any run (none
// included), without case; the pattern needs to match a leading part of the title only.
bool MatchesTitlePattern(const TStrW& pattern, const TStrW& title);
// The host of a web address ("http://user@Host:81/x" gives "host:81"), lower case; empty when
// it names none.
TStrW HostOfUrl(const TStrW& url);
// The post data of a navigation cut at every zero byte: bytes 1 to 255 become U+0001 to U+00FF,
// and the list holds one entry more than there are zero bytes (none for no bytes).
TArray<TStrW> SplitPostData(const unsigned char* bytes, size_t count);

} // namespace Velmorak
