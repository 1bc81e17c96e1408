#include "webbrowser/ie/IEBrowser.h"
#include "core/base/Result.h"
#include "core/com/Bstr.h"
#include "core/threads/MessagePump.h"
#include <exdispid.h>
#include <oleidl.h>
#include <new>
#include <vector>

namespace Velmorak {

namespace {

// A BSTR of the text; out of memory raises the framework's COM error.
Com::CBstr BstrOf(const TStrW& text)
{
    Com::CBstr copy = Com::CBstr::Copy(text.GetBuffer());
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

// Takes a BSTR a call returned: the text, and the string freed.
TStrW TakeBstr(BSTR text)
{
    const Com::CBstr owned(text);
    return TStrW(owned.Text());
}

// The variant an event argument refers to: by-reference variants are followed.
VARIANT* Target(VARIANT* argument)
{
    if (argument && V_VT(argument) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(argument))
        return V_VARIANTREF(argument);
    return argument;
}

// The text of a string variant (by reference or not); false for any other type.
bool StringOf(VARIANT* argument, TStrW& text)
{
    VARIANT* v = Target(argument);
    if (!v)
        return false;
    if (V_VT(v) == VT_BSTR) {
        text = V_BSTR(v) ? V_BSTR(v) : L"";
        return true;
    }
    if (V_VT(v) == (VT_BSTR | VT_BYREF) && V_BSTRREF(v)) {
        text = *V_BSTRREF(v) ? *V_BSTRREF(v) : L"";
        return true;
    }
    return false;
}

// Collects the input elements of a document and of the documents inside it; 1 when any was added.
int CollectInputs(IHTMLDocument2* document, TArray<IBrowserFormElement*, IBrowserFormElement*>& list, int depth);

int CollectEmbedded(IHTMLDocument2* document, TArray<IBrowserFormElement*, IBrowserFormElement*>& list, int depth)
{
    int found = 0;
    Com::TComPtr<IOleContainer> container;
    if (FAILED(document->QueryInterface(IID_IOleContainer, container.ReceiveVoid())) || !container)
        return 0;
    Com::TComPtr<IEnumUnknown> objects;
    if (FAILED(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.Receive())) || !objects)
        return 0;
    Com::TComPtr<IUnknown> object;
    ULONG fetched = 0;
    while (objects->Next(1, object.Receive(), &fetched) == S_OK && fetched == 1 && object) {
        Com::TComPtr<IWebBrowser2> browser;
        if (FAILED(object.Query(IID_IWebBrowser2, browser)))
            continue; // an embedding that is no browser holds no inputs of ours
        Com::TComPtr<IDispatch> dispatch;
        if (FAILED(browser->get_Document(dispatch.Receive())) || !dispatch)
            continue;
        Com::TComPtr<IHTMLDocument2> inner;
        if (FAILED(dispatch.Query(IID_IHTMLDocument2, inner)))
            continue;
        if (inner.Get() != document && CollectInputs(inner.Get(), list, depth + 1))
            found = 1;
    }
    return found;
}

int CollectFrames(IHTMLDocument2* document, TArray<IBrowserFormElement*, IBrowserFormElement*>& list, int depth)
{
    int found = 0;
    Com::TComPtr<IHTMLFramesCollection2> frames;
    if (FAILED(document->get_frames(frames.Receive())) || !frames)
        return 0;
    long count = 0;
    if (FAILED(frames->get_length(&count)))
        count = 0;
    for (long i = 0; i < count; ++i) {
        VARIANT index, item;
        VariantInit(&index);
        VariantInit(&item);
        V_VT(&index) = VT_I4;
        V_I4(&index) = i;
        if (SUCCEEDED(frames->item(&index, &item)) && V_VT(&item) == VT_DISPATCH && V_DISPATCH(&item)) {
            Com::TComPtr<IHTMLWindow2> window;
            if (SUCCEEDED(V_DISPATCH(&item)->QueryInterface(IID_IHTMLWindow2, window.ReceiveVoid())) && window) {
                Com::TComPtr<IHTMLDocument2> inner;
                if (SUCCEEDED(window->get_document(inner.Receive())) && inner && CollectInputs(inner.Get(), list, depth + 1))
                    found = 1;
            }
        }
        VariantClear(&item);
    }
    return found;
}

int CollectOwn(IHTMLDocument2* document, TArray<IBrowserFormElement*, IBrowserFormElement*>& list)
{
    Com::TComPtr<IHTMLElementCollection> elements;
    Com::TComPtr<IHTMLDocument3> document3;
    if (SUCCEEDED(document->QueryInterface(IID_IHTMLDocument3, document3.ReceiveVoid())) && document3) {
        const Com::CBstr tag = BstrOf(L"input");
        // a document that does not answer leaves the collection empty: no inputs of its own
        (void)document3->getElementsByTagName(tag.Get(), elements.Receive());
    } else {
        (void)document->get_all(elements.Receive());   // as above
    }
    if (!elements)
        return 0;
    int found = 0;
    long count = 0;
    if (FAILED(elements->get_length(&count)))
        count = 0;
    for (long i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        V_VT(&index) = VT_I4;
        V_I4(&index) = i;
        Com::TComPtr<IDispatch> item;
        if (FAILED(elements->item(index, index, item.Receive())) || !item)
            continue;
        Com::TComPtr<IHTMLElement> element;
        if (SUCCEEDED(item.Query(IID_IHTMLElement, element))) {
            Com::CBstr name;
            TStrW tag;
            if (SUCCEEDED(element->get_tagName(name.Receive())))
                tag = name.Text();
            Com::TComPtr<IHTMLInputElement> input;
            if (tag.ToLower() == L"input" && SUCCEEDED(element.Query(IID_IHTMLInputElement, input))) {
                auto* field = new CIEBrowser::CIEBrowserInputElement;
                field->AttachElement(input.Get());
                list.Add(field);
                found = 1;
            }
        }
    }
    return found;
}

int CollectInputs(IHTMLDocument2* document, TArray<IBrowserFormElement*, IBrowserFormElement*>& list, int depth)
{
    // a page that holds itself (a frame of its own address) ends somewhere
    if (depth > 16)
        return 0;
    int found = CollectEmbedded(document, list, depth);
    found |= CollectFrames(document, list, depth);
    found |= CollectOwn(document, list);
    return found;
}

// The HTML document a browser shows, or none.
Com::TComPtr<IHTMLDocument2> DocumentOf(IWebBrowser2* browser)
{
    Com::TComPtr<IHTMLDocument2> document;
    Com::TComPtr<IDispatch> dispatch;
    if (SUCCEEDED(browser->get_Document(dispatch.Receive())) && dispatch)
        (void)dispatch.Query(IID_IHTMLDocument2, document);   // a page of another kind: no document
    return document;
}

} // namespace

// ---- event sink ----

template <class I>
HRESULT STDMETHODCALLTYPE CWebBrowserEvents2Impl<I>::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                                            VARIANT*, EXCEPINFO*, UINT*)
{
    // the arguments come last first
    VARIANTARG* args = params ? params->rgvarg : nullptr;
    const UINT count = params ? params->cArgs : 0;
    switch (id) {
    case DISPID_BEFORENAVIGATE2:
        if (count >= 7 && V_VT(&args[0]) == (VT_BOOL | VT_BYREF))
            BeforeNavigate2(V_VT(&args[6]) == VT_DISPATCH ? V_DISPATCH(&args[6]) : nullptr, &args[5], &args[4],
                            &args[3], &args[2], &args[1], V_BOOLREF(&args[0]));
        break;
    case DISPID_NAVIGATECOMPLETE2:
        if (count >= 2)
            NavigateComplete2(V_VT(&args[1]) == VT_DISPATCH ? V_DISPATCH(&args[1]) : nullptr, &args[0]);
        break;
    case DISPID_ONQUIT:
        OnQuit();
        break;
    case DISPID_DOCUMENTCOMPLETE:
        if (count >= 2)
            DocumentComplete(V_VT(&args[1]) == VT_DISPATCH ? V_DISPATCH(&args[1]) : nullptr, &args[0]);
        break;
    default:
        break;
    }
    return S_OK;
}

template <class I>
void CWebBrowserEvents2Impl<I>::Connect(IUnknown* browser)
{
    if (m_point || !browser)
        return;
    Com::TComPtr<IConnectionPointContainer> container;
    if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid())) || !container)
        return;
    if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, m_point.Receive())))
        m_point.Detach();   // what a failing call left in the slot is no reference
    if (m_point && FAILED(m_point->Advise(static_cast<I*>(this), &m_cookie)))
        m_point.Reset();
}

template <class I>
void CWebBrowserEvents2Impl<I>::Disconnect()
{
    if (!m_point)
        return;
    (void)m_point->Unadvise(m_cookie);   // a browser that is gone has no sink left to drop
    m_point.Reset();
    m_cookie = 0;
}

template class CWebBrowserEvents2Impl<DWebBrowserEvents2>;

// ---- browser ----

CIEBrowser::CIEBrowser(IWebBrowser2* browser)
{
    (void)AttachWebBrowser(browser);   // only takes the pointer: IsNull() tells whether one is held
}

CIEBrowser::~CIEBrowser()
{
    Disconnect();
    m_browser.Reset();
    m_name.Empty();
}

int CIEBrowser::AttachWebBrowser(IWebBrowser2* browser)
{
    (void)DetachWebBrowser();   // cannot fail: it lets go of what is held
    if (!browser)
        return 0;
    m_browser = Com::TComPtr<IWebBrowser2>::Share(browser);
    Connect(m_browser.Get());
    return 0;
}

int CIEBrowser::DetachWebBrowser()
{
    Disconnect();
    m_browser.Reset();
    return 0;
}

TStrW CIEBrowser::GetLocationURL()
{
    BSTR text = nullptr;
    if (!m_browser || FAILED(m_browser->get_LocationURL(&text)))
        return TStrW();
    return TakeBstr(text);
}

TStrW CIEBrowser::GetLocationName()
{
    BSTR text = nullptr;
    if (!m_browser || FAILED(m_browser->get_LocationName(&text)))
        return TStrW();
    return TakeBstr(text);
}

int CIEBrowser::Navigate(const TStrW& url, const TStrW& targetFrame)
{
    return NavigateEx(url, 0, targetFrame, TStrW(), 0);
}

int CIEBrowser::NavigateEx(const TStrW& url, int flags, const TStrW& targetFrame, const TStrW& headers,
                           unsigned char postData)
{
    if (!m_browser)
        return 1;
    const Com::CBstr address = BstrOf(url), frame = BstrOf(targetFrame), header = BstrOf(headers);
    VARIANT vFlags, vFrame, vPost, vHeaders;
    VariantInit(&vFlags);
    VariantInit(&vFrame);
    VariantInit(&vPost);
    VariantInit(&vHeaders);
    V_VT(&vFlags) = VT_I4;
    V_I4(&vFlags) = flags;
    V_VT(&vFrame) = VT_BSTR;
    V_BSTR(&vFrame) = frame.Get();
    V_VT(&vPost) = VT_UI1;
    V_UI1(&vPost) = postData;
    V_VT(&vHeaders) = VT_BSTR;
    V_BSTR(&vHeaders) = header.Get();
    return m_browser->Navigate(address.Get(), &vFlags, &vFrame, &vPost, &vHeaders) == S_OK ? 0 : 1;
}

int CIEBrowser::Refresh()
{
    return m_browser && m_browser->Refresh() == S_OK ? 0 : 1;
}

int CIEBrowser::Stop()
{
    return m_browser && m_browser->Stop() == S_OK ? 0 : 1;
}

int CIEBrowser::GoBack()
{
    return m_browser && m_browser->GoBack() == S_OK ? 0 : 1;
}

int CIEBrowser::GoForward()
{
    return m_browser && m_browser->GoForward() == S_OK ? 0 : 1;
}

int CIEBrowser::Quit()
{
    if (!m_browser || m_browser->Quit() != S_OK)
        return 1;
    // the sink stays connected until the wrapper is detached
    m_browser.Reset();
    return 0;
}

int CIEBrowser::IsBusy()
{
    if (!m_browser)
        return 1;
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (FAILED(m_browser->get_Busy(&busy)))
        return 0;
    // the browser reports VARIANT_TRUE (-1) while it is busy
    return busy != VARIANT_FALSE ? 1 : 0;
}

int CIEBrowser::GetReadyState()
{
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (!m_browser || FAILED(m_browser->get_ReadyState(&state)))
        return 0;
    return state >= READYSTATE_LOADING && state <= READYSTATE_COMPLETE ? int(state) : 0;
}

int CIEBrowser::WaitForReadyStateComplete(unsigned timeoutMs)
{
    if (!m_browser)
        return 0;
    const DWORD start = GetTickCount();
    int state = GetReadyState();
    // The browser loads its page and sends its events through this thread's messages: they are
    // dispatched while waiting (a quarter of a second at most between two looks at the state).
    while (state != READYSTATE_COMPLETE) {
        const DWORD elapsed = GetTickCount() - start;
        if (timeoutMs && elapsed > timeoutMs)
            break;
        DWORD slice = 250;
        if (timeoutMs && timeoutMs - elapsed < slice)
            slice = timeoutMs - elapsed + 1;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
        if (!PumpThreadMessages()) {
            // the thread is asked to end: its loop gets the request back
            PostQuitMessage(0);
            state = GetReadyState();
            break;
        }
        if (!m_browser)
            return 0;
        state = GetReadyState();
    }
    return state == READYSTATE_COMPLETE ? 1 : 0;
}

int CIEBrowser::IsVisible()
{
    VARIANT_BOOL visible = VARIANT_FALSE;
    if (!m_browser || FAILED(m_browser->get_Visible(&visible)))
        return 0;
    return visible;
}

void CIEBrowser::SetVisible(int visible)
{
    if (m_browser)
        m_browser->put_Visible(VARIANT_BOOL(visible));
}

int CIEBrowser::IsSameBrowser(IBrowser* other)
{
    auto* browser = dynamic_cast<CIEBrowser*>(other);
    if (!m_browser || !browser)
        return 0;
    return browser->m_browser.Get() == m_browser.Get() ? 1 : 0;
}

int CIEBrowser::CreateBrowser()
{
    (void)DetachWebBrowser();   // cannot fail: it lets go of what is held
    Com::TComPtr<IWebBrowser2> browser;
    if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER, IID_IWebBrowser2,
                                browser.ReceiveVoid())) ||
        !browser)
        return 1;
    (void)AttachWebBrowser(browser.Get());   // only takes the pointer
    (void)m_browser->put_Visible(VARIANT_TRUE);   // a browser that stays hidden still serves its caller
    return 0;
}

int CIEBrowser::AttachToWindow(const TStrW& titlePattern)
{
    return AttachToWindow(titlePattern, TStrW());
}

int CIEBrowser::AttachToWindow(const TStrW& titlePattern, const TStrW& host)
{
    (void)DetachWebBrowser();   // cannot fail: it lets go of what is held
    Com::TComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows, windows.ReceiveVoid())) ||
        !windows)
        return 1;
    const TStrW wantedHost = host.ToLower();
    long count = 0;
    if (FAILED(windows->get_Count(&count)))
        count = 0;
    int result = 1;
    for (long i = 0; i < count && result; ++i) {
        VARIANT index;
        VariantInit(&index);
        V_VT(&index) = VT_I4;
        V_I4(&index) = i;
        Com::TComPtr<IDispatch> item;
        if (FAILED(windows->Item(index, item.Receive())) || !item)
            continue;
        Com::TComPtr<IWebBrowser2> browser;
        if (SUCCEEDED(item.Query(IID_IWebBrowser2, browser))) {
            if (const Com::TComPtr<IHTMLDocument2> document = DocumentOf(browser.Get())) {
                TStrW title;
                SHANDLE_PTR handle = 0;
                if (SUCCEEDED(browser->get_HWND(&handle)) && IsWindow(HWND(handle))) {
                    const int length = GetWindowTextLengthW(HWND(handle));
                    if (length > 0) {
                        std::vector<wchar_t> text(size_t(length) + 1, L'\0');
                        GetWindowTextW(HWND(handle), text.data(), length + 1);
                        title = text.data();
                    }
                }
                if (title.IsEmpty()) {
                    BSTR text = nullptr;
                    if (SUCCEEDED(document->get_title(&text)))
                        title = TakeBstr(text);
                }
                bool hostMatches = true;
                if (!wantedHost.IsEmpty()) {
                    BSTR location = nullptr;
                    TStrW url;
                    if (SUCCEEDED(browser->get_LocationURL(&location)))
                        url = TakeBstr(location);
                    TStrW actual = HostOfUrl(url);
                    // a host named without port matches any port of it
                    if (wantedHost.Find(L":") < 0 && actual.Find(L":") >= 0)
                        actual = actual.Left(actual.Find(L":"));
                    hostMatches = !actual.IsEmpty() && actual == wantedHost;
                }
                if (hostMatches && MatchesTitlePattern(titlePattern, title)) {
                    (void)AttachWebBrowser(browser.Get());   // only takes the pointer
                    result = 0;
                }
            }
        }
    }
    return result;
}

int CIEBrowser::GetFormElements(TArray<IBrowserFormElement*, IBrowserFormElement*>& list)
{
    if (!m_browser)
        return 1;
    const Com::TComPtr<IHTMLDocument2> document = DocumentOf(m_browser.Get());
    if (!document)
        return RESULT_FEATURE_NOTFOUND;
    TArray<IBrowserFormElement*, IBrowserFormElement*> collected;
    const int found = CollectInputs(document.Get(), collected, 0);
    for (IBrowserFormElement* element : collected) {
        bool known = false;
        for (IBrowserFormElement* present : list)
            if (present->IsSame(element)) {
                known = true;
                break;
            }
        if (known)
            delete element;
        else
            list.Add(element);
    }
    return found ? 0 : RESULT_FEATURE_NOTFOUND;
}

// ---- events ----

void CIEBrowser::NavigateComplete2(IDispatch*, VARIANT* url)
{
    TStrW text;
    if (StringOf(url, text))
        FireEvent(&IBrowserEventHandler::OnNavigateComplete, text);
}

void CIEBrowser::DocumentComplete(IDispatch*, VARIANT* url)
{
    TStrW text;
    if (StringOf(url, text))
        FireEvent(&IBrowserEventHandler::OnDocumentComplete, text);
}

void CIEBrowser::OnQuit()
{
    FireEvent(&IBrowserEventHandler::OnQuit);
}

void CIEBrowser::BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT* targetFrame, VARIANT* postData,
                                 VARIANT* headers, VARIANT_BOOL* cancel)
{
    TStrW address, frame, header;
    if (!StringOf(url, address))
        return;
    StringOf(targetFrame, frame);
    StringOf(headers, header);
    TArray<TStrW> pieces;
    VARIANT* post = Target(postData);
    if (post && V_VT(post) == (VT_ARRAY | VT_UI1) && V_ARRAY(post)) {
        SAFEARRAY* array = V_ARRAY(post);
        LONG low = 0, high = -1;
        void* data = nullptr;
        if (SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetLBound(array, 1, &low)) &&
            SUCCEEDED(SafeArrayGetUBound(array, 1, &high)) && high >= low &&
            SUCCEEDED(SafeArrayAccessData(array, &data))) {
            pieces = SplitPostData(static_cast<const unsigned char*>(data), size_t(high - low + 1));
            SafeArrayUnaccessData(array);
        }
    }
    int stop = cancel && *cancel == VARIANT_TRUE ? 1 : 0;
    FireEvent(&IBrowserEventHandler::OnBeforeNavigate, address, frame, pieces, header, stop);
    if (cancel)
        *cancel = stop == 1 ? VARIANT_TRUE : VARIANT_FALSE;
}

// ---- helpers ----

TArray<TStrW> SplitPostData(const unsigned char* bytes, size_t count)
{
    TArray<TStrW> pieces;
    if (!bytes || !count)
        return pieces;
    TStrW piece;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i]) {
            const wchar_t c[2] = {wchar_t(bytes[i]), 0};
            piece.Append(c);
        } else {
            pieces.Add(piece);
            piece.Empty();
        }
    }
    pieces.Add(piece);
    return pieces;
}

bool MatchesTitlePattern(const TStrW& patternText, const TStrW& titleText)
{
    const TStrW patternUpper = patternText.ToUpper(), titleUpper = titleText.ToUpper();
    const wchar_t* pattern = patternUpper.GetBuffer() ? patternUpper.GetBuffer() : L"";
    const wchar_t* title = titleUpper.GetBuffer() ? titleUpper.GetBuffer() : L"";
    const int patternLength = patternUpper.GetLength(), titleLength = titleUpper.GetLength();
    int p = 0, t = 0;
    while (t < titleLength) {
        if (p >= patternLength || pattern[p] == L'*')
            break;
        if (pattern[p] != title[t] && pattern[p] != L'?')
            return false;
        ++p;
        ++t;
    }
    int star = -1, resume = 0;
    while (t < titleLength) {
        if (p >= patternLength)
            return true;
        if (pattern[p] == L'*') {
            if (++p >= patternLength)
                return true;
            star = p;
            resume = t + 1;
        } else if (pattern[p] == title[t] || pattern[p] == L'?') {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star;
            t = resume++;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == L'*')
        ++p;
    return p >= patternLength;
}

TStrW HostOfUrl(const TStrW& url)
{
    const int scheme = url.Find(L"://");
    if (scheme <= 0)
        return TStrW();
    TStrW rest = url.Mid(scheme + 3);
    int end = rest.GetLength();
    for (const wchar_t* stop = L"/?#\\"; *stop; ++stop) {
        const wchar_t mark[2] = {*stop, 0};
        const int at = rest.Find(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    TStrW authority = rest.Left(end);
    const int user = authority.ReverseFind(L'@');
    if (user >= 0)
        authority = authority.Mid(user + 1);
    return authority.ToLower();
}

} // namespace Velmorak
