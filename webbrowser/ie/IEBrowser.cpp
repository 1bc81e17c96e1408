#include "webbrowser/ie/IEBrowser.h"
#include "core/base/Result.h"
#include "core/threads/MessagePump.h"
#include <exdispid.h>
#include <oleidl.h>
#include <new>
#include <vector>

namespace Velmorak {

namespace {

// A BSTR of the text; out of memory raises the framework's COM error.
class CBstr {
public:
    explicit CBstr(const TStrW& text)
    {
        const wchar_t* chars = text.GetBuffer() ? text.GetBuffer() : L"";
        m_bstr = SysAllocString(chars);
        if (!m_bstr)
            throw std::bad_alloc();
    }
    ~CBstr() { SysFreeString(m_bstr); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    operator BSTR() const { return m_bstr; }

private:
    BSTR m_bstr;
};

// Takes a BSTR a call returned: the text, and the string freed.
TStrW TakeBstr(BSTR text)
{
    TStrW copy(text ? text : L"");
    SysFreeString(text);
    return copy;
}

template <class T>
void ReleaseOf(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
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
    IHTMLFramesCollection2* frames = nullptr;
    if (FAILED(document->get_frames(&frames)) || !frames)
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
            IHTMLWindow2* window = nullptr;
            if (SUCCEEDED(V_DISPATCH(&item)->QueryInterface(IID_IHTMLWindow2, reinterpret_cast<void**>(&window))) &&
                window) {
                IHTMLDocument2* inner = nullptr;
                if (SUCCEEDED(window->get_document(&inner)) && inner) {
                    if (CollectInputs(inner, list, depth + 1))
                        found = 1;
                    inner->Release();
                }
                window->Release();
            }
        }
        VariantClear(&item);
    }
    frames->Release();
    return found;
}

int CollectOwn(IHTMLDocument2* document, TArray<IBrowserFormElement*, IBrowserFormElement*>& list)
{
    IHTMLElementCollection* elements = nullptr;
    IHTMLDocument3* document3 = nullptr;
    if (SUCCEEDED(document->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&document3))) && document3) {
        CBstr tag(L"input");
        document3->getElementsByTagName(tag, &elements);
        document3->Release();
    } else {
        document->get_all(&elements);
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
        IDispatch* item = nullptr;
        if (FAILED(elements->item(index, index, &item)) || !item)
            continue;
        IHTMLElement* element = nullptr;
        if (SUCCEEDED(item->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element))) && element) {
            BSTR name = nullptr;
            TStrW tag;
            if (SUCCEEDED(element->get_tagName(&name)))
                tag = TakeBstr(name);
            IHTMLInputElement* input = nullptr;
            if (tag.ToLower() == L"input" &&
                SUCCEEDED(element->QueryInterface(IID_IHTMLInputElement, reinterpret_cast<void**>(&input))) && input) {
                auto* field = new CIEBrowser::CIEBrowserInputElement;
                field->AttachElement(input);
                list.Add(field);
                input->Release();
                found = 1;
            }
            element->Release();
        }
        item->Release();
    }
    elements->Release();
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

// The HTML document a browser shows, or null.
IHTMLDocument2* DocumentOf(IWebBrowser2* browser)
{
    IDispatch* dispatch = nullptr;
    if (FAILED(browser->get_Document(&dispatch)) || !dispatch)
        return nullptr;
    IHTMLDocument2* document = nullptr;
    if (FAILED(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document))))
        document = nullptr;
    dispatch->Release();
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
    IConnectionPointContainer* container = nullptr;
    if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
        !container)
        return;
    if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_point)))
        m_point = nullptr;
    if (m_point && FAILED(m_point->Advise(static_cast<I*>(this), &m_cookie)))
        ReleaseOf(m_point);
    container->Release();
}

template <class I>
void CWebBrowserEvents2Impl<I>::Disconnect()
{
    if (!m_point)
        return;
    m_point->Unadvise(m_cookie);
    ReleaseOf(m_point);
    m_cookie = 0;
}

template class CWebBrowserEvents2Impl<DWebBrowserEvents2>;

// ---- browser ----

CIEBrowser::CIEBrowser(IWebBrowser2* browser)
{
    AttachWebBrowser(browser);
}

CIEBrowser::~CIEBrowser()
{
    Disconnect();
    ReleaseOf(m_browser);
    m_name.Empty();
}

int CIEBrowser::AttachWebBrowser(IWebBrowser2* browser)
{
    DetachWebBrowser();
    if (!browser)
        return 0;
    m_browser = browser;
    m_browser->AddRef();
    Connect(m_browser);
    return 0;
}

int CIEBrowser::DetachWebBrowser()
{
    Disconnect();
    ReleaseOf(m_browser);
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
    CBstr address(url), frame(targetFrame), header(headers);
    VARIANT vFlags, vFrame, vPost, vHeaders;
    VariantInit(&vFlags);
    VariantInit(&vFrame);
    VariantInit(&vPost);
    VariantInit(&vHeaders);
    V_VT(&vFlags) = VT_I4;
    V_I4(&vFlags) = flags;
    V_VT(&vFrame) = VT_BSTR;
    V_BSTR(&vFrame) = frame;
    V_VT(&vPost) = VT_UI1;
    V_UI1(&vPost) = postData;
    V_VT(&vHeaders) = VT_BSTR;
    V_BSTR(&vHeaders) = header;
    return m_browser->Navigate(address, &vFlags, &vFrame, &vPost, &vHeaders) == S_OK ? 0 : 1;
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
    ReleaseOf(m_browser);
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
    return browser->m_browser == m_browser ? 1 : 0;
}

int CIEBrowser::CreateBrowser()
{
    DetachWebBrowser();
    IWebBrowser2* browser = nullptr;
    if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER, IID_IWebBrowser2,
                                reinterpret_cast<void**>(&browser))) ||
        !browser)
        return 1;
    AttachWebBrowser(browser);
    m_browser->put_Visible(VARIANT_TRUE);
    browser->Release();
    return 0;
}

int CIEBrowser::AttachToWindow(const TStrW& titlePattern)
{
    return AttachToWindow(titlePattern, TStrW());
}

int CIEBrowser::AttachToWindow(const TStrW& titlePattern, const TStrW& host)
{
    DetachWebBrowser();
    IShellWindows* windows = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                reinterpret_cast<void**>(&windows))) ||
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
        IDispatch* item = nullptr;
        if (FAILED(windows->Item(index, &item)) || !item)
            continue;
        IWebBrowser2* browser = nullptr;
        if (SUCCEEDED(item->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) && browser) {
            if (IHTMLDocument2* document = DocumentOf(browser)) {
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
                    AttachWebBrowser(browser);
                    result = 0;
                }
                document->Release();
            }
            browser->Release();
        }
        item->Release();
    }
    windows->Release();
    return result;
}

int CIEBrowser::GetFormElements(TArray<IBrowserFormElement*, IBrowserFormElement*>& list)
{
    if (!m_browser)
        return 1;
    IHTMLDocument2* document = DocumentOf(m_browser);
    if (!document)
        return RESULT_FEATURE_NOTFOUND;
    TArray<IBrowserFormElement*, IBrowserFormElement*> collected;
    const int found = CollectInputs(document, collected, 0);
    document->Release();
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
