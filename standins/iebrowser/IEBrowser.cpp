// Stand-in for Internet Explorer's automation objects, for tests of code that drives the browser
// (Wine shows no pages here): an in-process server for CLSID_ShellWindows and
// CLSID_InternetExplorer. A browser object answers the WebBrowser2 calls the product makes and
// sends DWebBrowserEvents2 to the sinks advised on its connection point; its document model is
// read from small HTML pages (inputs with type, name, value and inline style; frames; embedded
// browsers). Pages come from file:/// addresses or, through WinINet (so that a proxy the
// machine's settings name carries the request), from loopback web addresses only.
//
// The objects are built from the C form of the interfaces: only the members the product calls
// are filled in, every other member ends the process with a message.
//
// Set-up: the environment variable VELMORAK_IEBROWSER names a text file (UTF-8) whose lines are
//   log <file>                 Navigate, Refresh, Refresh2, ShowBrowserBar and Quit are appended
//   window <title>\t<address>  one open browser window of the ShellWindows collection; an empty
//                              address is a window without an HTML document
//
// Script: with VELMORAK_IEBROWSER_SCRIPT naming a text file (UTF-8, fields separated by tabs), the
// windows are one list for the whole process, the collection sends DShellWindowsEvents
// (WindowRegistered when a window opens, WindowRevoked when one closes) to the sinks advised on
// it, and the script runs on the thread that made the first collection, once a sink is advised,
// one line after the other (a line that waits is tried again every 20 ms):
//   open <name> <address> <file>  a visible window showing the page of the file under the address,
//                                 not yet complete (ready state 3); WindowRegistered
//   complete <name>               waits until the window has a sink, then ready state 4,
//                                 NavigateComplete2 and DocumentComplete of its address
//   submit <name> <body>          waits for a sink, then BeforeNavigate2 of its address with the
//                                 body (its UTF-8 bytes) as POST data
//   hide <name>                   the window becomes invisible
//   quit <name>                   OnQuit, the window leaves the collection, WindowRevoked
//   watched <name> <0|1>          waits until the window has no sink (0) or one at least (1)
// After every line the file named by VELMORAK_IEBROWSER_RESULT is replaced by "step <n>", a line
// "window <name>\t<sinks>" per window ever opened and a line per input of its page,
// "input <window>\t<name>\t<value>\t<backgroundColor>\t<color>\t<borderColor>\t<borderWidth>\t
// <borderStyle>", and "done" once the last line ran.
#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <oleidl.h>
#include <wininet.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

LONG g_objects = 0;
HINSTANCE g_module = nullptr;
const wchar_t kWindowClass[] = L"VelmorakStandinIEFrame";
const UINT kNavigateMessage = WM_APP + 1;

void Unexpected()
{
    FatalAppExitW(0, L"stand-in browser: a member that is not implemented was called");
}

// Every member left empty ends the process: a call the stand-in does not know is a test fault.
template <class V>
void FillUnexpected(V& vtbl)
{
    void** slots = reinterpret_cast<void**>(&vtbl);
    for (size_t i = 0; i < sizeof(V) / sizeof(void*); ++i)
        if (!slots[i])
            slots[i] = reinterpret_cast<void*>(&Unexpected);
}

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(towlower(c));
    return text;
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done)
        bytes.append(buffer, done);
    CloseHandle(file);
    return true;
}

struct CSetup {
    std::wstring log;
    std::vector<std::pair<std::wstring, std::wstring>> windows; // title, address
};

CSetup ReadSetup()
{
    CSetup setup;
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"VELMORAK_IEBROWSER", path, MAX_PATH))
        return setup;
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return setup;
    const std::wstring text = Widen(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.compare(0, 4, L"log ") == 0) {
            setup.log = line.substr(4);
        } else if (line.compare(0, 7, L"window ") == 0) {
            const std::wstring rest = line.substr(7);
            const size_t tab = rest.find(L'\t');
            setup.windows.emplace_back(rest.substr(0, tab), tab == std::wstring::npos ? L"" : rest.substr(tab + 1));
        }
    }
    return setup;
}

void Log(const std::wstring& line)
{
    const CSetup setup = ReadSetup();
    if (setup.log.empty())
        return;
    HANDLE file = CreateFileW(setup.log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = Narrow(line) + "\r\n";
    DWORD done = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &done, nullptr);
    CloseHandle(file);
}

// "<type>:<value>" for the variants the logged calls take.
std::wstring Describe(const VARIANT* v)
{
    if (!v)
        return L"null";
    wchar_t text[64];
    switch (V_VT(v)) {
    case VT_EMPTY: return L"empty";
    case VT_BSTR: return std::wstring(L"bstr:") + (V_BSTR(v) ? V_BSTR(v) : L"");
    case VT_BOOL: swprintf(text, 64, L"bool:%d", int(V_BOOL(v))); return text;
    case VT_INT: swprintf(text, 64, L"int:%d", V_INT(v)); return text;
    case VT_I4: swprintf(text, 64, L"i4:%ld", long(V_I4(v))); return text;
    case VT_UI1: swprintf(text, 64, L"ui1:%u", unsigned(V_UI1(v))); return text;
    default: swprintf(text, 64, L"vt%u", unsigned(V_VT(v))); return text;
    }
}

BSTR MakeBstr(const std::wstring& text)
{
    return SysAllocStringLen(text.data(), UINT(text.size()));
}

// ---- addresses and pages ----

bool IsLoopbackWeb(const std::wstring& url, std::wstring& host)
{
    const std::wstring lower = Lower(url);
    size_t start;
    if (lower.compare(0, 7, L"http://") == 0)
        start = 7;
    else if (lower.compare(0, 8, L"https://") == 0)
        start = 8;
    else
        return false;
    const size_t end = lower.find_first_of(L":/?#", start);
    host = lower.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    return host == L"localhost" || host.compare(0, 4, L"127.") == 0;
}

std::wstring FilePathOf(const std::wstring& url)
{
    std::wstring path = url.substr(8);
    std::wstring out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == L'%' && i + 2 < path.size()) {
            out += wchar_t(wcstol(path.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += path[i] == L'/' ? L'\\' : path[i];
        }
    }
    return out;
}

// The page of an address: a file, a loopback web page fetched through WinINet, or nothing.
// Pages the script shows under an address of its choice: address, file.
std::map<std::wstring, std::wstring> g_pageFiles;

std::wstring Fetch(const std::wstring& url)
{
    std::string bytes;
    std::wstring host;
    const auto page = g_pageFiles.find(url);
    if (page != g_pageFiles.end()) {
        ReadFileBytes(page->second, bytes);
    } else if (Lower(url).compare(0, 8, L"file:///") == 0) {
        ReadFileBytes(FilePathOf(url), bytes);
    } else if (IsLoopbackWeb(url, host)) {
        // WinINet is loaded for web pages only: a test of file pages does without its start-up
        static HMODULE wininet = LoadLibraryW(L"wininet.dll");
        using Open = HINTERNET(WINAPI*)(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD);
        using OpenUrl = HINTERNET(WINAPI*)(HINTERNET, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD_PTR);
        using Read = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
        using Close = BOOL(WINAPI*)(HINTERNET);
        auto open = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(wininet, "InternetOpenW")));
        auto openUrl = reinterpret_cast<OpenUrl>(reinterpret_cast<void*>(GetProcAddress(wininet, "InternetOpenUrlW")));
        auto read = reinterpret_cast<Read>(reinterpret_cast<void*>(GetProcAddress(wininet, "InternetReadFile")));
        auto close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(wininet, "InternetCloseHandle")));
        HINTERNET session = open && openUrl && read && close
                                ? open(L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)",
                                       INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)
                                : nullptr;
        if (session) {
            HINTERNET request =
                openUrl(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
            if (request) {
                char buffer[4096];
                DWORD done = 0;
                while (read(request, buffer, sizeof buffer, &done) && done)
                    bytes.append(buffer, done);
                close(request);
            }
            close(session);
        }
    }
    return Widen(bytes);
}

std::wstring Resolve(const std::wstring& base, const std::wstring& reference)
{
    if (reference.find(L':') != std::wstring::npos)
        return reference;
    const size_t slash = base.rfind(L'/');
    return (slash == std::wstring::npos ? std::wstring() : base.substr(0, slash + 1)) + reference;
}

struct CTag {
    std::wstring name;                           // lower case
    std::map<std::wstring, std::wstring> attributes; // names lower case
    std::wstring text;                           // for <title>: the text up to </title>
};

// The tags of a page in document order; only what the stand-in's model needs.
std::vector<CTag> ParseTags(const std::wstring& html)
{
    std::vector<CTag> tags;
    size_t i = 0;
    while ((i = html.find(L'<', i)) != std::wstring::npos) {
        ++i;
        if (i < html.size() && (html[i] == L'/' || html[i] == L'!'))
            continue;
        CTag tag;
        while (i < html.size() && iswalnum(html[i]))
            tag.name += wchar_t(towlower(html[i++]));
        for (;;) {
            while (i < html.size() && iswspace(html[i]))
                ++i;
            if (i >= html.size() || html[i] == L'>' || html[i] == L'/') {
                break;
            }
            std::wstring name;
            while (i < html.size() && !iswspace(html[i]) && html[i] != L'=' && html[i] != L'>' && html[i] != L'/')
                name += wchar_t(towlower(html[i++]));
            std::wstring value;
            if (i < html.size() && html[i] == L'=') {
                ++i;
                if (i < html.size() && (html[i] == L'"' || html[i] == L'\'')) {
                    const wchar_t quote = html[i++];
                    const size_t end = html.find(quote, i);
                    value = html.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
                    i = end == std::wstring::npos ? html.size() : end + 1;
                } else {
                    while (i < html.size() && !iswspace(html[i]) && html[i] != L'>')
                        value += html[i++];
                }
            }
            if (name.empty())
                ++i;
            else
                tag.attributes[name] = value;
        }
        if (tag.name == L"title") {
            const size_t open = html.find(L'>', i);
            const size_t close = Lower(html).find(L"</title", open);
            if (open != std::wstring::npos && close != std::wstring::npos)
                tag.text = html.substr(open + 1, close - open - 1);
        }
        if (!tag.name.empty())
            tags.push_back(tag);
    }
    return tags;
}

// The inline style's properties under their script names (border-color: borderColor).
std::map<std::wstring, std::wstring> ParseStyle(const std::wstring& style)
{
    std::map<std::wstring, std::wstring> properties;
    size_t start = 0;
    while (start < style.size()) {
        size_t end = style.find(L';', start);
        if (end == std::wstring::npos)
            end = style.size();
        const std::wstring item = style.substr(start, end - start);
        start = end + 1;
        const size_t colon = item.find(L':');
        if (colon == std::wstring::npos)
            continue;
        std::wstring name, value = item.substr(colon + 1);
        bool upper = false;
        for (wchar_t c : item.substr(0, colon)) {
            if (iswspace(c))
                continue;
            if (c == L'-') {
                upper = true;
                continue;
            }
            name += upper ? wchar_t(towupper(c)) : wchar_t(towlower(c));
            upper = false;
        }
        value.erase(0, value.find_first_not_of(L" \t"));
        value.erase(value.find_last_not_of(L" \t") + 1);
        properties[name] = value;
    }
    return properties;
}

// ---- objects ----

struct CBrowser;
struct CDocument;
IUnknown* NewBrowserUnknown(CBrowser* browser);
CBrowser* NewBrowser(const std::wstring& title);
void BrowserLoad(CBrowser* browser, const std::wstring& url);
void BrowserRelease(CBrowser* browser);

template <class T>
ULONG AddRefOf(T* object)
{
    return ULONG(InterlockedIncrement(&object->refs));
}

template <class T>
ULONG ReleaseOf(T* object)
{
    const LONG left = InterlockedDecrement(&object->refs);
    if (!left)
        delete object;
    return ULONG(left);
}

// The counted base of every object but the browser.
struct CCounted {
    CCounted() { InterlockedIncrement(&g_objects); }
    virtual ~CCounted() { InterlockedDecrement(&g_objects); }
    LONG refs = 1;
};

template <class O, class I>
O* Outer(I* iface, I O::*member)
{
    const O* probe = nullptr;
    const size_t offset = reinterpret_cast<const char*>(&(probe->*member)) - reinterpret_cast<const char*>(probe);
    return reinterpret_cast<O*>(reinterpret_cast<char*>(iface) - offset);
}

// ---- style ----

struct CStyle : CCounted {
    IHTMLStyle iface;
    std::map<std::wstring, std::wstring> properties;
    CStyle();
};

CStyle* StyleOf(IHTMLStyle* iface) { return Outer(iface, &CStyle::iface); }

HRESULT STDMETHODCALLTYPE StyleQueryInterface(IHTMLStyle* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLStyle)) {
        *out = This;
        AddRefOf(StyleOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE StyleAddRef(IHTMLStyle* This) { return AddRefOf(StyleOf(This)); }
ULONG STDMETHODCALLTYPE StyleRelease(IHTMLStyle* This) { return ReleaseOf(StyleOf(This)); }

HRESULT GetText(IHTMLStyle* This, const wchar_t* name, BSTR* out)
{
    auto& p = StyleOf(This)->properties;
    const auto found = p.find(name);
    *out = MakeBstr(found == p.end() ? L"" : found->second);
    return S_OK;
}
HRESULT PutText(IHTMLStyle* This, const wchar_t* name, BSTR value)
{
    StyleOf(This)->properties[name] = value ? value : L"";
    return S_OK;
}
HRESULT GetVariant(IHTMLStyle* This, const wchar_t* name, VARIANT* out)
{
    VariantInit(out);
    V_VT(out) = VT_BSTR;
    return GetText(This, name, &V_BSTR(out));
}
// Colours given as numbers are kept as "#rrggbb", lengths as "<n>px", as the browser reports them.
HRESULT PutVariant(IHTMLStyle* This, const wchar_t* name, VARIANT value, bool colour)
{
    wchar_t text[32];
    if (V_VT(&value) == VT_I4) {
        swprintf(text, 32, colour ? L"#%06lx" : L"%ldpx", long(V_I4(&value)));
        StyleOf(This)->properties[name] = text;
        return S_OK;
    }
    if (V_VT(&value) == VT_BSTR)
        return PutText(This, name, V_BSTR(&value));
    return E_INVALIDARG;
}

#define STYLE_TEXT(member, name)                                                                       \
    HRESULT STDMETHODCALLTYPE StyleGet_##member(IHTMLStyle* This, BSTR* out) { return GetText(This, name, out); } \
    HRESULT STDMETHODCALLTYPE StylePut_##member(IHTMLStyle* This, BSTR v) { return PutText(This, name, v); }
#define STYLE_VARIANT(member, name, colour)                                                              \
    HRESULT STDMETHODCALLTYPE StyleGet_##member(IHTMLStyle* This, VARIANT* out) { return GetVariant(This, name, out); } \
    HRESULT STDMETHODCALLTYPE StylePut_##member(IHTMLStyle* This, VARIANT v) { return PutVariant(This, name, v, colour); }
STYLE_TEXT(borderWidth, L"borderWidth")
STYLE_TEXT(borderStyle, L"borderStyle")
STYLE_TEXT(borderColor, L"borderColor")
STYLE_TEXT(cursor, L"cursor")
STYLE_VARIANT(color, L"color", true)
STYLE_VARIANT(backgroundColor, L"backgroundColor", true)
STYLE_VARIANT(width, L"width", false)
STYLE_VARIANT(height, L"height", false)

IHTMLStyleVtbl* StyleVtbl()
{
    static IHTMLStyleVtbl vtbl = [] {
        IHTMLStyleVtbl v = {};
        v.QueryInterface = StyleQueryInterface;
        v.AddRef = StyleAddRef;
        v.Release = StyleRelease;
        v.get_borderWidth = StyleGet_borderWidth;
        v.put_borderWidth = StylePut_borderWidth;
        v.get_borderStyle = StyleGet_borderStyle;
        v.put_borderStyle = StylePut_borderStyle;
        v.get_borderColor = StyleGet_borderColor;
        v.put_borderColor = StylePut_borderColor;
        v.get_cursor = StyleGet_cursor;
        v.put_cursor = StylePut_cursor;
        v.get_color = StyleGet_color;
        v.put_color = StylePut_color;
        v.get_backgroundColor = StyleGet_backgroundColor;
        v.put_backgroundColor = StylePut_backgroundColor;
        v.get_width = StyleGet_width;
        v.put_width = StylePut_width;
        v.get_height = StyleGet_height;
        v.put_height = StylePut_height;
        FillUnexpected(v);
        return v;
    }();
    return &vtbl;
}

CStyle::CStyle() { iface.lpVtbl = StyleVtbl(); }

// ---- input element ----

struct CElement : CCounted {
    IHTMLElement element;
    IHTMLInputElement input;
    CTag tag;
    CStyle* style;
    explicit CElement(const CTag& t);
    ~CElement() override { StyleRelease(&style->iface); }
};

CElement* ElementOf(IHTMLElement* iface) { return Outer(iface, &CElement::element); }
CElement* ElementOf(IHTMLInputElement* iface) { return Outer(iface, &CElement::input); }

HRESULT ElementQuery(CElement* self, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElement))
        *out = &self->element;
    else if (IsEqualIID(iid, IID_IHTMLInputElement) && self->tag.name == L"input")
        *out = &self->input;
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRefOf(self);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE ElQueryInterface(IHTMLElement* This, REFIID iid, void** out)
{
    return ElementQuery(ElementOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE ElAddRef(IHTMLElement* This) { return AddRefOf(ElementOf(This)); }
ULONG STDMETHODCALLTYPE ElRelease(IHTMLElement* This) { return ReleaseOf(ElementOf(This)); }
HRESULT STDMETHODCALLTYPE ElGetTagName(IHTMLElement* This, BSTR* out)
{
    std::wstring name = ElementOf(This)->tag.name;
    for (wchar_t& c : name)
        c = wchar_t(towupper(c));
    *out = MakeBstr(name);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE ElGetStyle(IHTMLElement* This, IHTMLStyle** out)
{
    CStyle* style = ElementOf(This)->style;
    AddRefOf(style);
    *out = &style->iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InQueryInterface(IHTMLInputElement* This, REFIID iid, void** out)
{
    return ElementQuery(ElementOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE InAddRef(IHTMLInputElement* This) { return AddRefOf(ElementOf(This)); }
ULONG STDMETHODCALLTYPE InRelease(IHTMLInputElement* This) { return ReleaseOf(ElementOf(This)); }
HRESULT Attribute(IHTMLInputElement* This, const wchar_t* name, BSTR* out)
{
    const auto& a = ElementOf(This)->tag.attributes;
    const auto found = a.find(name);
    *out = MakeBstr(found == a.end() ? L"" : found->second);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE InGetType(IHTMLInputElement* This, BSTR* out) { return Attribute(This, L"type", out); }
HRESULT STDMETHODCALLTYPE InGetName(IHTMLInputElement* This, BSTR* out) { return Attribute(This, L"name", out); }
HRESULT STDMETHODCALLTYPE InGetValue(IHTMLInputElement* This, BSTR* out) { return Attribute(This, L"value", out); }
HRESULT STDMETHODCALLTYPE InPutValue(IHTMLInputElement* This, BSTR value)
{
    ElementOf(This)->tag.attributes[L"value"] = value ? value : L"";
    return S_OK;
}

CElement::CElement(const CTag& t) : tag(t), style(new CStyle)
{
    static IHTMLElementVtbl elementVtbl = [] {
        IHTMLElementVtbl v = {};
        v.QueryInterface = ElQueryInterface;
        v.AddRef = ElAddRef;
        v.Release = ElRelease;
        v.get_tagName = ElGetTagName;
        v.get_style = ElGetStyle;
        FillUnexpected(v);
        return v;
    }();
    static IHTMLInputElementVtbl inputVtbl = [] {
        IHTMLInputElementVtbl v = {};
        v.QueryInterface = InQueryInterface;
        v.AddRef = InAddRef;
        v.Release = InRelease;
        v.get_type = InGetType;
        v.get_name = InGetName;
        v.get_value = InGetValue;
        v.put_value = InPutValue;
        FillUnexpected(v);
        return v;
    }();
    element.lpVtbl = &elementVtbl;
    input.lpVtbl = &inputVtbl;
    const auto found = tag.attributes.find(L"style");
    if (found != tag.attributes.end())
        style->properties = ParseStyle(found->second);
}

// ---- element collection ----

struct CCollection : CCounted {
    IHTMLElementCollection iface;
    std::vector<CElement*> elements;
    explicit CCollection(const std::vector<CElement*>& list);
    ~CCollection() override
    {
        for (CElement* e : elements)
            ElRelease(&e->element);
    }
};

CCollection* CollectionOf(IHTMLElementCollection* iface) { return Outer(iface, &CCollection::iface); }
HRESULT STDMETHODCALLTYPE CoQueryInterface(IHTMLElementCollection* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElementCollection)) {
        *out = This;
        AddRefOf(CollectionOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE CoAddRef(IHTMLElementCollection* This) { return AddRefOf(CollectionOf(This)); }
ULONG STDMETHODCALLTYPE CoRelease(IHTMLElementCollection* This) { return ReleaseOf(CollectionOf(This)); }
HRESULT STDMETHODCALLTYPE CoGetLength(IHTMLElementCollection* This, LONG* out)
{
    *out = LONG(CollectionOf(This)->elements.size());
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CoItem(IHTMLElementCollection* This, VARIANT name, VARIANT index, IDispatch** out)
{
    *out = nullptr;
    const auto& list = CollectionOf(This)->elements;
    if (V_VT(&name) != VT_I4 || V_I4(&name) < 0 || size_t(V_I4(&name)) >= list.size())
        return E_INVALIDARG;
    CElement* e = list[size_t(V_I4(&name))];
    AddRefOf(e);
    *out = reinterpret_cast<IDispatch*>(&e->element);
    return S_OK;
}

CCollection::CCollection(const std::vector<CElement*>& list) : elements(list)
{
    static IHTMLElementCollectionVtbl vtbl = [] {
        IHTMLElementCollectionVtbl v = {};
        v.QueryInterface = CoQueryInterface;
        v.AddRef = CoAddRef;
        v.Release = CoRelease;
        v.get_length = CoGetLength;
        v.item = CoItem;
        FillUnexpected(v);
        return v;
    }();
    iface.lpVtbl = &vtbl;
    for (CElement* e : elements)
        AddRefOf(e);
}

// ---- enumerator of embedded objects ----

struct CEnum : CCounted {
    IEnumUnknown iface;
    std::vector<IUnknown*> items;
    size_t next = 0;
    explicit CEnum(const std::vector<IUnknown*>& list);
    ~CEnum() override
    {
        for (IUnknown* u : items)
            u->lpVtbl->Release(u);
    }
};

CEnum* EnumOf(IEnumUnknown* iface) { return Outer(iface, &CEnum::iface); }
HRESULT STDMETHODCALLTYPE EnQueryInterface(IEnumUnknown* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumUnknown)) {
        *out = This;
        AddRefOf(EnumOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE EnAddRef(IEnumUnknown* This) { return AddRefOf(EnumOf(This)); }
ULONG STDMETHODCALLTYPE EnRelease(IEnumUnknown* This) { return ReleaseOf(EnumOf(This)); }
HRESULT STDMETHODCALLTYPE EnNext(IEnumUnknown* This, ULONG count, IUnknown** out, ULONG* fetched)
{
    CEnum* self = EnumOf(This);
    ULONG n = 0;
    for (; n < count && self->next < self->items.size(); ++n) {
        IUnknown* u = self->items[self->next++];
        u->lpVtbl->AddRef(u);
        out[n] = u;
    }
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE EnSkip(IEnumUnknown* This, ULONG count)
{
    CEnum* self = EnumOf(This);
    self->next = std::min(self->items.size(), self->next + size_t(count));
    return self->next < self->items.size() ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE EnReset(IEnumUnknown* This)
{
    EnumOf(This)->next = 0;
    return S_OK;
}

CEnum::CEnum(const std::vector<IUnknown*>& list) : items(list)
{
    static IEnumUnknownVtbl vtbl = [] {
        IEnumUnknownVtbl v = {};
        v.QueryInterface = EnQueryInterface;
        v.AddRef = EnAddRef;
        v.Release = EnRelease;
        v.Next = EnNext;
        v.Skip = EnSkip;
        v.Reset = EnReset;
        FillUnexpected(v);
        return v;
    }();
    iface.lpVtbl = &vtbl;
    for (IUnknown* u : items)
        u->lpVtbl->AddRef(u);
}

// ---- document, its frames collection and frame windows ----

struct CWindow;

struct CDocument : CCounted {
    IHTMLDocument2 doc2;
    IHTMLDocument3 doc3;
    IOleContainer container;
    std::wstring url, title;
    std::vector<CElement*> inputs;
    std::vector<CWindow*> frames;
    std::vector<IUnknown*> embedded; // browsers' IUnknown
    CDocument(const std::wstring& address, int depth);
    ~CDocument() override;
};

struct CWindow : CCounted {
    IHTMLWindow2 iface;
    CDocument* document;
    explicit CWindow(CDocument* d);
    ~CWindow() override { document->doc2.lpVtbl->Release(&document->doc2); }
};

struct CFrames : CCounted {
    IHTMLFramesCollection2 iface;
    CDocument* document;
    explicit CFrames(CDocument* d);
    ~CFrames() override { document->doc2.lpVtbl->Release(&document->doc2); }
};

CDocument* DocumentOf(IHTMLDocument2* iface) { return Outer(iface, &CDocument::doc2); }
CDocument* DocumentOf(IHTMLDocument3* iface) { return Outer(iface, &CDocument::doc3); }
CDocument* DocumentOf(IOleContainer* iface) { return Outer(iface, &CDocument::container); }

HRESULT DocumentQuery(CDocument* self, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLDocument) ||
        IsEqualIID(iid, IID_IHTMLDocument2))
        *out = &self->doc2;
    else if (IsEqualIID(iid, IID_IHTMLDocument3))
        *out = &self->doc3;
    else if (IsEqualIID(iid, IID_IOleContainer) || IsEqualIID(iid, IID_IParseDisplayName))
        *out = &self->container;
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRefOf(self);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE D2QueryInterface(IHTMLDocument2* This, REFIID iid, void** out)
{
    return DocumentQuery(DocumentOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE D2AddRef(IHTMLDocument2* This) { return AddRefOf(DocumentOf(This)); }
ULONG STDMETHODCALLTYPE D2Release(IHTMLDocument2* This) { return ReleaseOf(DocumentOf(This)); }
HRESULT STDMETHODCALLTYPE D2GetTitle(IHTMLDocument2* This, BSTR* out)
{
    *out = MakeBstr(DocumentOf(This)->title);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE D2GetUrl(IHTMLDocument2* This, BSTR* out)
{
    *out = MakeBstr(DocumentOf(This)->url);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE D2GetAll(IHTMLDocument2* This, IHTMLElementCollection** out)
{
    *out = &(new CCollection(DocumentOf(This)->inputs))->iface;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE D2GetFrames(IHTMLDocument2* This, IHTMLFramesCollection2** out)
{
    *out = &(new CFrames(DocumentOf(This)))->iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE D3QueryInterface(IHTMLDocument3* This, REFIID iid, void** out)
{
    return DocumentQuery(DocumentOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE D3AddRef(IHTMLDocument3* This) { return AddRefOf(DocumentOf(This)); }
ULONG STDMETHODCALLTYPE D3Release(IHTMLDocument3* This) { return ReleaseOf(DocumentOf(This)); }
HRESULT STDMETHODCALLTYPE D3GetElementsByTagName(IHTMLDocument3* This, BSTR name, IHTMLElementCollection** out)
{
    CDocument* self = DocumentOf(This);
    std::vector<CElement*> none;
    *out = &(new CCollection(Lower(name ? name : L"") == L"input" ? self->inputs : none))->iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OcQueryInterface(IOleContainer* This, REFIID iid, void** out)
{
    return DocumentQuery(DocumentOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE OcAddRef(IOleContainer* This) { return AddRefOf(DocumentOf(This)); }
ULONG STDMETHODCALLTYPE OcRelease(IOleContainer* This) { return ReleaseOf(DocumentOf(This)); }
HRESULT STDMETHODCALLTYPE OcEnumObjects(IOleContainer* This, DWORD flags, IEnumUnknown** out)
{
    std::vector<IUnknown*> none;
    *out = &(new CEnum(flags & OLECONTF_EMBEDDINGS ? DocumentOf(This)->embedded : none))->iface;
    return S_OK;
}

CWindow* WindowOf(IHTMLWindow2* iface) { return Outer(iface, &CWindow::iface); }
HRESULT STDMETHODCALLTYPE WiQueryInterface(IHTMLWindow2* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLWindow2) ||
        IsEqualIID(iid, IID_IHTMLFramesCollection2)) {
        *out = This;
        AddRefOf(WindowOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE WiAddRef(IHTMLWindow2* This) { return AddRefOf(WindowOf(This)); }
ULONG STDMETHODCALLTYPE WiRelease(IHTMLWindow2* This) { return ReleaseOf(WindowOf(This)); }
HRESULT STDMETHODCALLTYPE WiGetDocument(IHTMLWindow2* This, IHTMLDocument2** out)
{
    CDocument* d = WindowOf(This)->document;
    AddRefOf(d);
    *out = &d->doc2;
    return S_OK;
}

CWindow::CWindow(CDocument* d) : document(d)
{
    static IHTMLWindow2Vtbl vtbl = [] {
        IHTMLWindow2Vtbl v = {};
        v.QueryInterface = WiQueryInterface;
        v.AddRef = WiAddRef;
        v.Release = WiRelease;
        v.get_document = WiGetDocument;
        FillUnexpected(v);
        return v;
    }();
    iface.lpVtbl = &vtbl;
}

CFrames* FramesOf(IHTMLFramesCollection2* iface) { return Outer(iface, &CFrames::iface); }
HRESULT STDMETHODCALLTYPE FrQueryInterface(IHTMLFramesCollection2* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLFramesCollection2)) {
        *out = This;
        AddRefOf(FramesOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE FrAddRef(IHTMLFramesCollection2* This) { return AddRefOf(FramesOf(This)); }
ULONG STDMETHODCALLTYPE FrRelease(IHTMLFramesCollection2* This) { return ReleaseOf(FramesOf(This)); }
HRESULT STDMETHODCALLTYPE FrGetLength(IHTMLFramesCollection2* This, LONG* out)
{
    *out = LONG(FramesOf(This)->document->frames.size());
    return S_OK;
}
HRESULT STDMETHODCALLTYPE FrItem(IHTMLFramesCollection2* This, VARIANT* index, VARIANT* result)
{
    const auto& frames = FramesOf(This)->document->frames;
    VariantInit(result);
    if (!index || V_VT(index) != VT_I4 || V_I4(index) < 0 || size_t(V_I4(index)) >= frames.size())
        return E_INVALIDARG;
    CWindow* w = frames[size_t(V_I4(index))];
    AddRefOf(w);
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = reinterpret_cast<IDispatch*>(&w->iface);
    return S_OK;
}

CFrames::CFrames(CDocument* d) : document(d)
{
    static IHTMLFramesCollection2Vtbl vtbl = [] {
        IHTMLFramesCollection2Vtbl v = {};
        v.QueryInterface = FrQueryInterface;
        v.AddRef = FrAddRef;
        v.Release = FrRelease;
        v.get_length = FrGetLength;
        v.item = FrItem;
        FillUnexpected(v);
        return v;
    }();
    iface.lpVtbl = &vtbl;
    AddRefOf(d);
}

const wchar_t kBrowserClassId[] = L"clsid:8856f961-340a-11d0-a96b-00c04fd705a2";

CDocument::CDocument(const std::wstring& address, int depth) : url(address)
{
    static IHTMLDocument2Vtbl d2 = [] {
        IHTMLDocument2Vtbl v = {};
        v.QueryInterface = D2QueryInterface;
        v.AddRef = D2AddRef;
        v.Release = D2Release;
        v.get_title = D2GetTitle;
        v.get_URL = D2GetUrl;
        v.get_all = D2GetAll;
        v.get_frames = D2GetFrames;
        FillUnexpected(v);
        return v;
    }();
    static IHTMLDocument3Vtbl d3 = [] {
        IHTMLDocument3Vtbl v = {};
        v.QueryInterface = D3QueryInterface;
        v.AddRef = D3AddRef;
        v.Release = D3Release;
        v.getElementsByTagName = D3GetElementsByTagName;
        FillUnexpected(v);
        return v;
    }();
    static IOleContainerVtbl oc = [] {
        IOleContainerVtbl v = {};
        v.QueryInterface = OcQueryInterface;
        v.AddRef = OcAddRef;
        v.Release = OcRelease;
        v.EnumObjects = OcEnumObjects;
        FillUnexpected(v);
        return v;
    }();
    doc2.lpVtbl = &d2;
    doc3.lpVtbl = &d3;
    container.lpVtbl = &oc;
    for (const CTag& tag : ParseTags(Fetch(address))) {
        const auto src = tag.attributes.find(tag.name == L"object" ? L"data" : L"src");
        const bool hasSource = src != tag.attributes.end() && !src->second.empty();
        if (tag.name == L"title") {
            title = tag.text;
        } else if (tag.name == L"input") {
            inputs.push_back(new CElement(tag));
        } else if ((tag.name == L"frame" || tag.name == L"iframe") && hasSource && depth < 4) {
            frames.push_back(new CWindow(new CDocument(Resolve(address, src->second), depth + 1)));
        } else if (tag.name == L"object" && hasSource && depth < 4) {
            const auto classId = tag.attributes.find(L"classid");
            if (classId == tag.attributes.end() || Lower(classId->second) != kBrowserClassId)
                continue;
            CBrowser* browser = NewBrowser(L"");
            BrowserLoad(browser, Resolve(address, src->second));
            embedded.push_back(NewBrowserUnknown(browser));
            BrowserRelease(browser);
        }
    }
}

CDocument::~CDocument()
{
    for (CElement* e : inputs)
        ElRelease(&e->element);
    for (CWindow* w : frames)
        WiRelease(&w->iface);
    for (IUnknown* u : embedded)
        u->lpVtbl->Release(u);
}

// ---- browser ----

struct CBrowser : CCounted {
    IWebBrowser2 iface;
    IConnectionPointContainer points;
    IConnectionPoint point;
    HWND window = nullptr;
    CDocument* document = nullptr;
    std::wstring url, pending;
    READYSTATE state = READYSTATE_UNINITIALIZED;
    VARIANT_BOOL busy = VARIANT_FALSE, visible = VARIANT_FALSE;
    std::map<DWORD, IDispatch*> sinks;
    DWORD nextCookie = 1;
    explicit CBrowser(const std::wstring& title);
    ~CBrowser() override;
};

CBrowser* BrowserOf(IWebBrowser2* iface) { return Outer(iface, &CBrowser::iface); }
CBrowser* BrowserOf(IConnectionPointContainer* iface) { return Outer(iface, &CBrowser::points); }
CBrowser* BrowserOf(IConnectionPoint* iface) { return Outer(iface, &CBrowser::point); }

HRESULT BrowserQuery(CBrowser* self, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IWebBrowser) ||
        IsEqualIID(iid, IID_IWebBrowserApp) || IsEqualIID(iid, IID_IWebBrowser2))
        *out = &self->iface;
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
        *out = &self->points;
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRefOf(self);
    return S_OK;
}

IUnknown* NewBrowserUnknown(CBrowser* browser)
{
    AddRefOf(browser);
    return reinterpret_cast<IUnknown*>(&browser->iface);
}
void BrowserRelease(CBrowser* browser) { ReleaseOf(browser); }

void Fire(CBrowser* self, DISPID id, VARIANTARG* args, UINT count)
{
    DISPPARAMS params = {args, nullptr, count, 0};
    std::vector<IDispatch*> sinks;
    for (const auto& entry : self->sinks)
        sinks.push_back(entry.second);
    for (IDispatch* sink : sinks) {
        sink->lpVtbl->AddRef(sink);
        sink->lpVtbl->Invoke(sink, id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                             nullptr);
        sink->lpVtbl->Release(sink);
    }
}

// NavigateComplete2 or DocumentComplete for an address, with the by-reference URL as the browser
// gives it (arguments last first: URL, then the frame's dispatch pointer).
void FireComplete(CBrowser* self, DISPID id, const std::wstring& address)
{
    VARIANT url;
    VariantInit(&url);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = MakeBstr(address);
    VARIANTARG args[2];
    V_VT(&args[0]) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&args[0]) = &url;
    V_VT(&args[1]) = VT_DISPATCH;
    V_DISPATCH(&args[1]) = reinterpret_cast<IDispatch*>(&self->iface);
    Fire(self, id, args, 2);
    VariantClear(&url);
}

void CollectAddresses(CDocument* d, std::vector<std::wstring>& addresses)
{
    for (CWindow* w : d->frames)
        CollectAddresses(w->document, addresses);
    addresses.push_back(d->url);
}

void BrowserLoad(CBrowser* self, const std::wstring& address)
{
    CDocument* old = self->document;
    self->url = address;
    self->document = new CDocument(address, 0);
    if (old)
        D2Release(&old->doc2);
    self->state = READYSTATE_COMPLETE;
    self->busy = VARIANT_FALSE;
}

// The end of a navigation, run from the browser window's messages as the real browser does.
void FinishNavigation(CBrowser* self)
{
    if (self->pending.empty())
        return;
    const std::wstring address = self->pending;
    self->pending.clear();
    BrowserLoad(self, address);
    std::vector<std::wstring> addresses;
    CollectAddresses(self->document, addresses);
    AddRefOf(self);
    for (const std::wstring& a : addresses)
        FireComplete(self, DISPID_NAVIGATECOMPLETE2, a);
    for (const std::wstring& a : addresses)
        FireComplete(self, DISPID_DOCUMENTCOMPLETE, a);
    ReleaseOf(self);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNavigateMessage) {
        CBrowser* self = reinterpret_cast<CBrowser*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self)
            FinishNavigation(self);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HRESULT STDMETHODCALLTYPE WbQueryInterface(IWebBrowser2* This, REFIID iid, void** out)
{
    return BrowserQuery(BrowserOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE WbAddRef(IWebBrowser2* This) { return AddRefOf(BrowserOf(This)); }
ULONG STDMETHODCALLTYPE WbRelease(IWebBrowser2* This) { return ReleaseOf(BrowserOf(This)); }

std::wstring Text(const VARIANT* v)
{
    if (!v)
        return std::wstring();
    const VARIANT* inner = V_VT(v) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(v) : v;
    return V_VT(inner) == VT_BSTR && V_BSTR(inner) ? std::wstring(V_BSTR(inner)) : std::wstring();
}

HRESULT STDMETHODCALLTYPE WbNavigate(IWebBrowser2* This, BSTR url, VARIANT* flags, VARIANT* target,
                                     VARIANT* postData, VARIANT* headers)
{
    CBrowser* self = BrowserOf(This);
    const std::wstring address = url ? url : L"";
    Log(L"Navigate " + address);
    // BeforeNavigate2: the frame's dispatch pointer, URL, Flags, TargetFrameName, PostData,
    // Headers and Cancel, last first
    VARIANT vUrl, vFlags, vTarget, vPost, vHeaders;
    VariantInit(&vUrl);
    VariantInit(&vFlags);
    VariantInit(&vTarget);
    VariantInit(&vPost);
    VariantInit(&vHeaders);
    V_VT(&vUrl) = VT_BSTR;
    V_BSTR(&vUrl) = MakeBstr(address);
    V_VT(&vFlags) = VT_I4;
    V_I4(&vFlags) = flags && V_VT(flags) == VT_I4 ? V_I4(flags) : 0;
    V_VT(&vTarget) = VT_BSTR;
    V_BSTR(&vTarget) = MakeBstr(Text(target));
    if (postData && V_VT(postData) == (VT_ARRAY | VT_UI1))
        VariantCopy(&vPost, postData);
    V_VT(&vHeaders) = VT_BSTR;
    V_BSTR(&vHeaders) = MakeBstr(Text(headers));
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANTARG args[7];
    V_VT(&args[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&args[0]) = &cancel;
    VARIANT* refs[5] = {&vHeaders, &vPost, &vTarget, &vFlags, &vUrl};
    for (int i = 0; i < 5; ++i) {
        V_VT(&args[i + 1]) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&args[i + 1]) = refs[i];
    }
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = reinterpret_cast<IDispatch*>(&self->iface);
    AddRefOf(self);
    Fire(self, DISPID_BEFORENAVIGATE2, args, 7);
    for (VARIANT* v : refs)
        VariantClear(v);
    if (cancel == VARIANT_TRUE) {
        Log(L"Cancelled " + address);
        ReleaseOf(self);
        return S_OK;
    }
    self->pending = address;
    self->state = READYSTATE_LOADING;
    self->busy = VARIANT_TRUE;
    PostMessageW(self->window, kNavigateMessage, 0, 0);
    ReleaseOf(self);
    return S_OK;
}

void Reload(CBrowser* self)
{
    if (!self->url.empty())
        BrowserLoad(self, self->url);
}

HRESULT STDMETHODCALLTYPE WbRefresh(IWebBrowser2* This)
{
    Log(L"Refresh");
    Reload(BrowserOf(This));
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbRefresh2(IWebBrowser2* This, VARIANT* level)
{
    Log(L"Refresh2 " + Describe(level));
    Reload(BrowserOf(This));
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbStop(IWebBrowser2* This)
{
    CBrowser* self = BrowserOf(This);
    self->pending.clear();
    self->busy = VARIANT_FALSE;
    if (self->state != READYSTATE_UNINITIALIZED)
        self->state = READYSTATE_COMPLETE;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGoBack(IWebBrowser2*) { return E_FAIL; }    // no history here
HRESULT STDMETHODCALLTYPE WbGoForward(IWebBrowser2*) { return E_FAIL; }
HRESULT STDMETHODCALLTYPE WbQuit(IWebBrowser2* This)
{
    CBrowser* self = BrowserOf(This);
    Log(L"Quit");
    AddRefOf(self);
    Fire(self, DISPID_ONQUIT, nullptr, 0);
    ReleaseOf(self);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetDocument(IWebBrowser2* This, IDispatch** out)
{
    CDocument* d = BrowserOf(This)->document;
    *out = nullptr;
    if (!d)
        return S_FALSE;
    AddRefOf(d);
    *out = reinterpret_cast<IDispatch*>(&d->doc2);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetLocationUrl(IWebBrowser2* This, BSTR* out)
{
    *out = MakeBstr(BrowserOf(This)->url);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetLocationName(IWebBrowser2* This, BSTR* out)
{
    CBrowser* self = BrowserOf(This);
    *out = MakeBstr(self->document && !self->document->title.empty() ? self->document->title : self->url);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetBusy(IWebBrowser2* This, VARIANT_BOOL* out)
{
    *out = BrowserOf(This)->busy;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetReadyState(IWebBrowser2* This, READYSTATE* out)
{
    *out = BrowserOf(This)->state;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetVisible(IWebBrowser2* This, VARIANT_BOOL* out)
{
    *out = BrowserOf(This)->visible;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbPutVisible(IWebBrowser2* This, VARIANT_BOOL visible)
{
    BrowserOf(This)->visible = visible ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbGetHwnd(IWebBrowser2* This, SHANDLE_PTR* out)
{
    *out = SHANDLE_PTR(BrowserOf(This)->window);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE WbShowBrowserBar(IWebBrowser2*, VARIANT* clsid, VARIANT* show, VARIANT* size)
{
    Log(L"ShowBrowserBar " + Describe(clsid) + L" " + Describe(show) + L" " + Describe(size));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CpcQueryInterface(IConnectionPointContainer* This, REFIID iid, void** out)
{
    return BrowserQuery(BrowserOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE CpcAddRef(IConnectionPointContainer* This) { return AddRefOf(BrowserOf(This)); }
ULONG STDMETHODCALLTYPE CpcRelease(IConnectionPointContainer* This) { return ReleaseOf(BrowserOf(This)); }
HRESULT STDMETHODCALLTYPE CpcFind(IConnectionPointContainer* This, REFIID iid, IConnectionPoint** out)
{
    *out = nullptr;
    if (!IsEqualIID(iid, DIID_DWebBrowserEvents2))
        return CONNECT_E_NOCONNECTION;
    CBrowser* self = BrowserOf(This);
    AddRefOf(self);
    *out = &self->point;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CpQueryInterface(IConnectionPoint* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *out = This;
        AddRefOf(BrowserOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE CpAddRef(IConnectionPoint* This) { return AddRefOf(BrowserOf(This)); }
ULONG STDMETHODCALLTYPE CpRelease(IConnectionPoint* This) { return ReleaseOf(BrowserOf(This)); }
HRESULT STDMETHODCALLTYPE CpAdvise(IConnectionPoint* This, IUnknown* sink, DWORD* cookie)
{
    IDispatch* dispatch = nullptr;
    if (!sink || FAILED(sink->lpVtbl->QueryInterface(sink, DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&dispatch))))
        return CONNECT_E_CANNOTCONNECT;
    CBrowser* self = BrowserOf(This);
    *cookie = self->nextCookie++;
    self->sinks[*cookie] = dispatch;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CpUnadvise(IConnectionPoint* This, DWORD cookie)
{
    CBrowser* self = BrowserOf(This);
    const auto found = self->sinks.find(cookie);
    if (found == self->sinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    self->sinks.erase(found);
    sink->lpVtbl->Release(sink);
    return S_OK;
}

CBrowser::CBrowser(const std::wstring& title)
{
    static IWebBrowser2Vtbl wb = [] {
        IWebBrowser2Vtbl v = {};
        v.QueryInterface = WbQueryInterface;
        v.AddRef = WbAddRef;
        v.Release = WbRelease;
        v.Navigate = WbNavigate;
        v.Refresh = WbRefresh;
        v.Refresh2 = WbRefresh2;
        v.Stop = WbStop;
        v.GoBack = WbGoBack;
        v.GoForward = WbGoForward;
        v.Quit = WbQuit;
        v.get_Document = WbGetDocument;
        v.get_LocationURL = WbGetLocationUrl;
        v.get_LocationName = WbGetLocationName;
        v.get_Busy = WbGetBusy;
        v.get_ReadyState = WbGetReadyState;
        v.get_Visible = WbGetVisible;
        v.put_Visible = WbPutVisible;
        v.get_HWND = WbGetHwnd;
        v.ShowBrowserBar = WbShowBrowserBar;
        FillUnexpected(v);
        return v;
    }();
    static IConnectionPointContainerVtbl cpc = [] {
        IConnectionPointContainerVtbl v = {};
        v.QueryInterface = CpcQueryInterface;
        v.AddRef = CpcAddRef;
        v.Release = CpcRelease;
        v.FindConnectionPoint = CpcFind;
        FillUnexpected(v);
        return v;
    }();
    static IConnectionPointVtbl cp = [] {
        IConnectionPointVtbl v = {};
        v.QueryInterface = CpQueryInterface;
        v.AddRef = CpAddRef;
        v.Release = CpRelease;
        v.Advise = CpAdvise;
        v.Unadvise = CpUnadvise;
        FillUnexpected(v);
        return v;
    }();
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = g_module;
        wc.lpszClassName = kWindowClass;
        return RegisterClassW(&wc);
    }();
    (void)atom;
    iface.lpVtbl = &wb;
    points.lpVtbl = &cpc;
    point.lpVtbl = &cp;
    window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             g_module, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(this));
}

CBrowser::~CBrowser()
{
    for (const auto& entry : sinks)
        entry.second->lpVtbl->Release(entry.second);
    if (document)
        D2Release(&document->doc2);
    if (window) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

CBrowser* NewBrowser(const std::wstring& title) { return new CBrowser(title); }

// ---- ShellWindows ----

// The windows of the collection and its event sinks: one list for the whole process when a
// script runs (see the set-up above), else each collection has its own windows.
struct CScriptWindow {
    std::wstring name;
    CBrowser* browser;   // one reference
    bool open;
};
std::vector<CScriptWindow> g_scriptWindows;
std::map<DWORD, IDispatch*> g_shellSinks;
DWORD g_nextShellCookie = 1;
bool g_scriptLoaded = false;

std::wstring ScriptPath()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"VELMORAK_IEBROWSER_SCRIPT", path, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(path) : std::wstring();
}

void FireShellWindows(DISPID id, LONG cookie)
{
    VARIANTARG arg;
    V_VT(&arg) = VT_I4;
    V_I4(&arg) = cookie;
    DISPPARAMS params = {&arg, nullptr, 1, 0};
    std::vector<IDispatch*> sinks;
    for (const auto& entry : g_shellSinks)
        sinks.push_back(entry.second);
    for (IDispatch* sink : sinks) {
        sink->lpVtbl->AddRef(sink);
        sink->lpVtbl->Invoke(sink, id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                             nullptr);
        sink->lpVtbl->Release(sink);
    }
}

struct CScriptRunner {
    std::vector<std::vector<std::wstring>> lines;
    size_t next = 0;
    bool busy = false;
    HWND window = nullptr;
};
CScriptRunner g_runner;

CScriptWindow* ScriptWindow(const std::wstring& name)
{
    for (CScriptWindow& w : g_scriptWindows)
        if (w.name == name)
            return &w;
    return nullptr;
}

std::wstring StyleText(CElement* e, const wchar_t* name)
{
    const auto found = e->style->properties.find(name);
    return found == e->style->properties.end() ? std::wstring() : found->second;
}

void WriteScriptResult(bool done)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"VELMORAK_IEBROWSER_RESULT", path, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return;
    std::wstring text = L"step " + std::to_wstring(g_runner.next) + L"\n";
    for (const CScriptWindow& w : g_scriptWindows) {
        text += L"window " + w.name + L"\t" + std::to_wstring(w.browser->sinks.size()) + L"\n";
        if (!w.browser->document)
            continue;
        for (CElement* e : w.browser->document->inputs) {
            const auto value = e->tag.attributes.find(L"value");
            const auto name = e->tag.attributes.find(L"name");
            text += L"input " + w.name + L"\t" + (name == e->tag.attributes.end() ? L"" : name->second) + L"\t" +
                    (value == e->tag.attributes.end() ? L"" : value->second) + L"\t" +
                    StyleText(e, L"backgroundColor") + L"\t" + StyleText(e, L"color") + L"\t" +
                    StyleText(e, L"borderColor") + L"\t" + StyleText(e, L"borderWidth") + L"\t" +
                    StyleText(e, L"borderStyle") + L"\n";
        }
    }
    if (done)
        text += L"done\n";
    const std::string bytes = Narrow(text);
    const std::wstring temporary = std::wstring(path) + L".new";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING);
}

// BeforeNavigate2 of the window's address with the body as POST data.
void Submit(CBrowser* self, const std::string& body)
{
    VARIANT vUrl, vFlags, vTarget, vPost, vHeaders;
    VariantInit(&vUrl);
    VariantInit(&vFlags);
    VariantInit(&vTarget);
    VariantInit(&vPost);
    VariantInit(&vHeaders);
    V_VT(&vUrl) = VT_BSTR;
    V_BSTR(&vUrl) = MakeBstr(self->url);
    V_VT(&vFlags) = VT_I4;
    V_I4(&vFlags) = 0;
    V_VT(&vTarget) = VT_BSTR;
    V_BSTR(&vTarget) = MakeBstr(L"");
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, ULONG(body.size()));
    void* data = nullptr;
    if (array && SUCCEEDED(SafeArrayAccessData(array, &data))) {
        memcpy(data, body.data(), body.size());
        SafeArrayUnaccessData(array);
    }
    V_VT(&vPost) = VT_ARRAY | VT_UI1;
    V_ARRAY(&vPost) = array;
    V_VT(&vHeaders) = VT_BSTR;
    V_BSTR(&vHeaders) = MakeBstr(L"Content-Type: application/x-www-form-urlencoded\r\n");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANTARG args[7];
    V_VT(&args[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&args[0]) = &cancel;
    VARIANT* refs[5] = {&vHeaders, &vPost, &vTarget, &vFlags, &vUrl};
    for (int i = 0; i < 5; ++i) {
        V_VT(&args[i + 1]) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&args[i + 1]) = refs[i];
    }
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = reinterpret_cast<IDispatch*>(&self->iface);
    AddRefOf(self);
    Fire(self, DISPID_BEFORENAVIGATE2, args, 7);
    ReleaseOf(self);
    for (VARIANT* v : refs)
        VariantClear(v);
}

// Runs one script line; false when it waits for the agent.
bool RunScriptLine(const std::vector<std::wstring>& f)
{
    const std::wstring verb = f[0];
    const std::wstring name = f.size() > 1 ? f[1] : L"";
    CScriptWindow* w = ScriptWindow(name);
    if (verb == L"open" && f.size() > 3) {
        g_pageFiles[f[2]] = f[3];
        CBrowser* browser = NewBrowser(name);
        BrowserLoad(browser, f[2]);
        browser->state = READYSTATE_INTERACTIVE;
        browser->visible = VARIANT_TRUE;
        g_scriptWindows.push_back({name, browser, true});
        FireShellWindows(DISPID_WINDOWREGISTERED, LONG(g_scriptWindows.size()));
        return true;
    }
    if (!w)
        return true;
    if (verb == L"complete" || verb == L"submit") {
        if (w->browser->sinks.empty())
            return false;
        if (verb == L"complete") {
            w->browser->state = READYSTATE_COMPLETE;
            AddRefOf(w->browser);
            FireComplete(w->browser, DISPID_NAVIGATECOMPLETE2, w->browser->url);
            FireComplete(w->browser, DISPID_DOCUMENTCOMPLETE, w->browser->url);
            ReleaseOf(w->browser);
        } else {
            Submit(w->browser, Narrow(f.size() > 2 ? f[2] : L""));
        }
    } else if (verb == L"hide") {
        w->browser->visible = VARIANT_FALSE;
    } else if (verb == L"quit") {
        AddRefOf(w->browser);
        Fire(w->browser, DISPID_ONQUIT, nullptr, 0);
        ReleaseOf(w->browser);
        w->open = false;
        FireShellWindows(DISPID_WINDOWREVOKED, LONG(w - &g_scriptWindows[0]) + 1);
    } else if (verb == L"watched") {
        const bool wanted = f.size() > 2 && f[2] == L"1";
        return wanted == !w->browser->sinks.empty();
    }
    return true;
}

LRESULT CALLBACK RunnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER)
        return DefWindowProcW(window, message, wParam, lParam);
    // an event handler of the agent may pump messages: the script does not run inside itself
    if (g_runner.busy || g_shellSinks.empty())
        return 0;
    g_runner.busy = true;
    while (g_runner.next < g_runner.lines.size() && RunScriptLine(g_runner.lines[g_runner.next])) {
        ++g_runner.next;
        WriteScriptResult(g_runner.next == g_runner.lines.size());
    }
    if (g_runner.next == g_runner.lines.size())
        KillTimer(window, 1);
    g_runner.busy = false;
    return 0;
}

// The process's windows and script, read when the first collection is made.
void LoadScript()
{
    if (g_scriptLoaded)
        return;
    g_scriptLoaded = true;
    for (const auto& window : ReadSetup().windows) {
        CBrowser* browser = new CBrowser(window.first);
        if (!window.second.empty())
            BrowserLoad(browser, window.second);
        g_scriptWindows.push_back({window.first, browser, true});
    }
    std::string bytes;
    if (!ReadFileBytes(ScriptPath(), bytes))
        return;
    const std::wstring text = Widen(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::wstring> fields;
        size_t from = 0;
        for (;;) {
            const size_t tab = line.find(L'\t', from);
            fields.push_back(line.substr(from, tab == std::wstring::npos ? std::wstring::npos : tab - from));
            if (tab == std::wstring::npos)
                break;
            from = tab + 1;
        }
        g_runner.lines.push_back(fields);
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RunnerProc;
    wc.hInstance = g_module;
    wc.lpszClassName = L"VelmorakStandinIEScript";
    RegisterClassW(&wc);
    g_runner.window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, g_module, nullptr);
    SetTimer(g_runner.window, 1, 20, nullptr);
}

struct CShellWindows : CCounted {
    IShellWindows iface;
    IConnectionPointContainer points;
    IConnectionPoint point;
    std::vector<CBrowser*> browsers;
    CShellWindows();
    ~CShellWindows() override
    {
        for (CBrowser* b : browsers)
            ReleaseOf(b);
    }
};

CShellWindows* ShellWindowsOf(IShellWindows* iface) { return Outer(iface, &CShellWindows::iface); }
CShellWindows* ShellWindowsOf(IConnectionPointContainer* iface) { return Outer(iface, &CShellWindows::points); }
CShellWindows* ShellWindowsOf(IConnectionPoint* iface) { return Outer(iface, &CShellWindows::point); }
HRESULT ShellWindowsQuery(CShellWindows* self, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IShellWindows))
        *out = &self->iface;
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
        *out = &self->points;
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRefOf(self);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE SwQueryInterface(IShellWindows* This, REFIID iid, void** out)
{
    return ShellWindowsQuery(ShellWindowsOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE SwAddRef(IShellWindows* This) { return AddRefOf(ShellWindowsOf(This)); }
ULONG STDMETHODCALLTYPE SwRelease(IShellWindows* This) { return ReleaseOf(ShellWindowsOf(This)); }
HRESULT STDMETHODCALLTYPE SwGetCount(IShellWindows* This, LONG* out)
{
    *out = LONG(ShellWindowsOf(This)->browsers.size());
    return S_OK;
}
HRESULT STDMETHODCALLTYPE SwItem(IShellWindows* This, VARIANT index, IDispatch** out)
{
    const auto& list = ShellWindowsOf(This)->browsers;
    *out = nullptr;
    if (V_VT(&index) != VT_I4 || V_I4(&index) < 0 || size_t(V_I4(&index)) >= list.size())
        return S_FALSE;
    *out = reinterpret_cast<IDispatch*>(NewBrowserUnknown(list[size_t(V_I4(&index))]));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE SwcQueryInterface(IConnectionPointContainer* This, REFIID iid, void** out)
{
    return ShellWindowsQuery(ShellWindowsOf(This), iid, out);
}
ULONG STDMETHODCALLTYPE SwcAddRef(IConnectionPointContainer* This) { return AddRefOf(ShellWindowsOf(This)); }
ULONG STDMETHODCALLTYPE SwcRelease(IConnectionPointContainer* This) { return ReleaseOf(ShellWindowsOf(This)); }
HRESULT STDMETHODCALLTYPE SwcFind(IConnectionPointContainer* This, REFIID iid, IConnectionPoint** out)
{
    *out = nullptr;
    if (!IsEqualIID(iid, DIID_DShellWindowsEvents))
        return CONNECT_E_NOCONNECTION;
    CShellWindows* self = ShellWindowsOf(This);
    AddRefOf(self);
    *out = &self->point;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE SwpQueryInterface(IConnectionPoint* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *out = This;
        AddRefOf(ShellWindowsOf(This));
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE SwpAddRef(IConnectionPoint* This) { return AddRefOf(ShellWindowsOf(This)); }
ULONG STDMETHODCALLTYPE SwpRelease(IConnectionPoint* This) { return ReleaseOf(ShellWindowsOf(This)); }
HRESULT STDMETHODCALLTYPE SwpAdvise(IConnectionPoint*, IUnknown* sink, DWORD* cookie)
{
    IDispatch* dispatch = nullptr;
    if (!sink ||
        FAILED(sink->lpVtbl->QueryInterface(sink, DIID_DShellWindowsEvents, reinterpret_cast<void**>(&dispatch))))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = g_nextShellCookie++;
    g_shellSinks[*cookie] = dispatch;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE SwpUnadvise(IConnectionPoint*, DWORD cookie)
{
    const auto found = g_shellSinks.find(cookie);
    if (found == g_shellSinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    g_shellSinks.erase(found);
    sink->lpVtbl->Release(sink);
    return S_OK;
}

CShellWindows::CShellWindows()
{
    static IShellWindowsVtbl vtbl = [] {
        IShellWindowsVtbl v = {};
        v.QueryInterface = SwQueryInterface;
        v.AddRef = SwAddRef;
        v.Release = SwRelease;
        v.get_Count = SwGetCount;
        v.Item = SwItem;
        FillUnexpected(v);
        return v;
    }();
    static IConnectionPointContainerVtbl cpc = [] {
        IConnectionPointContainerVtbl v = {};
        v.QueryInterface = SwcQueryInterface;
        v.AddRef = SwcAddRef;
        v.Release = SwcRelease;
        v.FindConnectionPoint = SwcFind;
        FillUnexpected(v);
        return v;
    }();
    static IConnectionPointVtbl cp = [] {
        IConnectionPointVtbl v = {};
        v.QueryInterface = SwpQueryInterface;
        v.AddRef = SwpAddRef;
        v.Release = SwpRelease;
        v.Advise = SwpAdvise;
        v.Unadvise = SwpUnadvise;
        FillUnexpected(v);
        return v;
    }();
    iface.lpVtbl = &vtbl;
    points.lpVtbl = &cpc;
    point.lpVtbl = &cp;
    if (!ScriptPath().empty()) {
        LoadScript();
        for (const CScriptWindow& w : g_scriptWindows) {
            if (w.open) {
                AddRefOf(w.browser);
                browsers.push_back(w.browser);
            }
        }
        return;
    }
    for (const auto& window : ReadSetup().windows) {
        CBrowser* browser = new CBrowser(window.first);
        if (!window.second.empty())
            BrowserLoad(browser, window.second);
        browsers.push_back(browser);
    }
}

// ---- class factory ----

struct CFactory {
    IClassFactory iface;
    bool shellWindows;
};

CFactory* FactoryOf(IClassFactory* iface) { return Outer(iface, &CFactory::iface); }
HRESULT STDMETHODCALLTYPE CfQueryInterface(IClassFactory* This, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *out = This;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE CfAddRef(IClassFactory*) { return 2; }
ULONG STDMETHODCALLTYPE CfRelease(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE CfCreateInstance(IClassFactory* This, IUnknown* outer, REFIID iid, void** out)
{
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (FactoryOf(This)->shellWindows) {
        CShellWindows* windows = new CShellWindows;
        const HRESULT hr = SwQueryInterface(&windows->iface, iid, out);
        SwRelease(&windows->iface);
        return hr;
    }
    CBrowser* browser = new CBrowser(L"");
    const HRESULT hr = BrowserQuery(browser, iid, out);
    ReleaseOf(browser);
    return hr;
}
HRESULT STDMETHODCALLTYPE CfLockServer(IClassFactory*, BOOL) { return S_OK; }

IClassFactoryVtbl* FactoryVtbl()
{
    static IClassFactoryVtbl vtbl = [] {
        IClassFactoryVtbl v = {};
        v.QueryInterface = CfQueryInterface;
        v.AddRef = CfAddRef;
        v.Release = CfRelease;
        v.CreateInstance = CfCreateInstance;
        v.LockServer = CfLockServer;
        return v;
    }();
    return &vtbl;
}

CFactory g_shellWindowsFactory = {{FactoryVtbl()}, true};
CFactory g_browserFactory = {{FactoryVtbl()}, false};

} // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    *out = nullptr;
    CFactory* factory = IsEqualCLSID(clsid, CLSID_ShellWindows)         ? &g_shellWindowsFactory
                        : IsEqualCLSID(clsid, CLSID_InternetExplorer) ? &g_browserFactory
                                                                       : nullptr;
    if (!factory)
        return CLASS_E_CLASSNOTAVAILABLE;
    return CfQueryInterface(&factory->iface, iid, out);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return g_objects ? S_FALSE : S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}
