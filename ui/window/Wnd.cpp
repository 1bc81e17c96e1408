// Zuli::CWnd: binding, creation and the message processing every window object shares.
#include "ui/window/Wnd.h"
#include "core/registry/DeveloperConfig.h"
#include "core/system/WindowHelpers.h"
#include "ui/window/DeveloperOverlay.h"
#include "core/base/Wipe.h"

namespace Velmorak::Zuli {

const wchar_t* const PROP_CWND = L"Zuli.CWnd";
const wchar_t* const PROP_WNDCLASS = L"Zuli.WndClass";
const wchar_t* const PROP_TOOLTIPCTRL = L"Zuli.CWnd.ToolTipCtrl";

namespace {

constexpr UINT STATE_DESTROYED = 1;

// -1: not read yet. One process-wide value, written without a lock: every writer stores the
// same answer unless the theme changed in between, and then the later answer is the right one.
volatile LONG s_themed = -1;

LONG ReadThemedState()
{
    return QueryAppThemed() ? 1 : 0;
}

} // namespace

LRESULT CALLBACK ZuliWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CAppModule& module = GetAppModule();
    CWnd* self = module.FindBoundObject(hwnd);
    if (!self) {
        // the first message of a window created through CWnd::Create (WM_GETMINMAXINFO or
        // WM_NCCREATE): bind it before anything else runs
        self = module.ExtractCreateWndData();
        if (!self) {
            // a window of one of our classes that no object created: behave as the class would
            ATOM atom = static_cast<ATOM>(GetClassLongPtrW(hwnd, GCW_ATOM));
            return CallWindowProcW(module.GetSuperProc(atom), hwnd, message, wParam, lParam);
        }
        self->Bind(hwnd);
    }
    return self->Dispatch(hwnd, message, wParam, lParam);
}

CWnd::CWnd(HWND existing)
    : m_hWnd(existing), m_createData{}, m_currentMessage(nullptr), m_state(0), m_superProc(::DefWindowProcW),
      m_subclassed(false), m_tagged(false), m_attached(existing ? 1 : 0), m_flags(0), m_handled(0)
{
}

CWnd::~CWnd()
{
    // The window may outlive its object (the system destroys children with their parent);
    // later messages must not reach freed memory, so the binding goes with the object.
    if (m_hWnd && !m_attached)
        Unbind();
    GetAppModule().RemoveCreateWndData(this);
    m_hWnd = nullptr;
}

void CWnd::Bind(HWND hwnd)
{
    m_hWnd = hwnd;
    m_attached = 0;
    m_state = 0;
    GetAppModule().BindObject(hwnd, this);
}

void CWnd::Unbind()
{
    if (m_subclassed && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == ZuliWindowProc)
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    m_subclassed = false;
    m_tagged = false;
    GetAppModule().UnbindObject(m_hWnd, this);
}

LRESULT CWnd::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CCurrentMessage current = {hwnd, message, wParam, lParam};
    const CCurrentMessage* outer = m_currentMessage;
    m_currentMessage = &current;
    LRESULT result = 0;
    BOOL handled = FALSE;
    try {
        handled = ProcessWindowMessage(hwnd, message, wParam, lParam, result, 0);
    } catch (...) {
        // nothing may unwind through the system's window procedure
        handled = TRUE;
        result = 0;
    }
    m_currentMessage = outer;
    if (message == WM_NCDESTROY) {
        if (!handled)
            result = CallWindowProcW(m_superProc, hwnd, message, wParam, lParam);
        m_state |= STATE_DESTROYED;
    } else if (!handled) {
        result = CallWindowProcW(m_superProc, hwnd, message, wParam, lParam);
    }
    if ((m_state & STATE_DESTROYED) && !outer) {
        // the outermost message of a destroyed window: nothing of this window is processed any
        // more, so the object may let go of it (and may even delete itself)
        Unbind();
        m_hWnd = nullptr;
        m_state = 0;
        OnFinalMessage(hwnd);
    }
    return result;
}

HWND CWnd::Create(HWND parent, const RECT* rect, const wchar_t* text, DWORD style, DWORD exStyle,
                  HMENU idOrMenu, void* createParam)
{
    CAppModule& module = GetAppModule();
    WNDPROC superProc = ::DefWindowProcW;
    ATOM atom = module.RegisterWndClass(GetWndClassInfo(), GetWndClassName(), &superProc);
    if (!atom)
        return nullptr;
    m_superProc = superProc;
    style = GetWndStyle(style);
    exStyle = GetWndExStyle(exStyle);
    if (!text)
        text = GetWndCaption();
    if ((style & WS_CHILD) && !idOrMenu)
        idOrMenu = reinterpret_cast<HMENU>(this);
    RECT r = rect ? *rect : RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    int width = rect ? r.right - r.left : CW_USEDEFAULT;
    int height = rect ? r.bottom - r.top : CW_USEDEFAULT;
    module.AddCreateWndData(&m_createData, this);
    HWND hwnd = CreateWindowExW(exStyle, MAKEINTATOM(atom), text, style, r.left, r.top, width, height, parent,
                                idOrMenu, module.GetModuleInstance(), createParam);
    // a creation refused before the first message leaves the record behind; the next window of
    // this thread would be bound to this object
    module.RemoveCreateWndData(this);
    if (!hwnd)
        ReportWindowCreationFailure(GetDeveloperConfig());
    return hwnd;
}

HWND CWnd::CreateAndTag(HWND parent, const RECT* rect, const wchar_t* text, DWORD style, DWORD exStyle,
                        HMENU idOrMenu, void* createParam)
{
    HWND hwnd = Create(parent, rect, text, style, exStyle, idOrMenu, createParam);
    if (hwnd) {
        // a class of its own has no system class to name; it may have named one it stands for
        // while it was created (the GDI+ label answers "STATIC"), and that stays
        const wchar_t* className = GetWndClassName();
        if (className || !GetPropW(hwnd, PROP_WNDCLASS))
            SetPropW(hwnd, PROP_WNDCLASS, const_cast<wchar_t*>(className));
        Tag();
    }
    return hwnd;
}

bool CWnd::CreateInDialog(const wchar_t* text, DWORD style, const RECT& rect, CWnd& parent, UINT id)
{
    return CreateAndTag(parent.m_hWnd, &rect, text, style, 0, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                        nullptr) != nullptr;
}

bool CWnd::SubclassWindow(HWND hwnd)
{
    DWORD process = 0;
    if (m_hWnd || !::IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, &process) != GetCurrentThreadId() ||
        GetAppModule().FindBoundObject(hwnd))
        return false;
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZuliWindowProc)));
    if (!previous)
        return false;
    m_superProc = previous;
    Bind(hwnd);
    m_subclassed = true;
    return true;
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd || !m_subclassed)
        return nullptr;
    HWND hwnd = m_hWnd;
    Unbind();
    m_superProc = ::DefWindowProcW;
    m_hWnd = nullptr;
    return hwnd;
}

void CWnd::Tag()
{
    // only a bound object can be found: its binding goes with the window or with the object
    if (!m_hWnd || GetAppModule().FindBoundObject(m_hWnd) != this)
        return;
    SetPropW(m_hWnd, PROP_CWND, this);
    m_tagged = true;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    // The module's table of bound objects, not the property: a property is a round trip to the
    // window server under Wine (some 25 us), and a dialog asks for the sender of every
    // notification its controls send, thousands while a list is filled.
    CWnd* object = hwnd ? GetAppModule().FindBoundObject(hwnd) : nullptr;
    return object && object->m_tagged ? object : nullptr;
}

LRESULT CWnd::DefWindowProc()
{
    if (!m_currentMessage)
        return 0;
    const CCurrentMessage& m = *m_currentMessage;
    return CallWindowProcW(m_superProc, m.m_hwnd, m.m_message, m.m_wParam, m.m_lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(m_superProc, m_hWnd, message, wParam, lParam);
}

void CWnd::SetFont(HFONT font, BOOL redraw)
{
    SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
}

TStrW CWnd::GetWindowText() const
{
    TStrW text;
    int length = GetWindowTextLengthW(m_hWnd);
    if (length <= 0)
        return text;
    CWipedBuffer<wchar_t> buffer(size_t(length) + 1);
    if (buffer.Get() && ::GetWindowTextW(m_hWnd, buffer.Get(), length + 1) > 0)
        text = buffer.Get();
    return text;
}

DWORD CWnd::GetWndStyle(DWORD style)
{
    return style ? style : WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

CWndClassInfo& CWnd::GetWndClassInfo()
{
    static CWndClassInfo s_info = MakeWndClassInfo();
    return s_info;
}

BOOL CWnd::WinHelp(ULONG_PTR data, UINT command)
{
    return ::WinHelpW(m_hWnd, nullptr, command, data);
}

LRESULT CWnd::OnMessage(UINT, WPARAM, LPARAM)
{
    m_handled = 0;
    return 0;
}

bool CWnd::IsAppThemed()
{
    if (s_themed < 0)
        s_themed = ReadThemedState();
    return s_themed > 0;
}

BOOL CWnd::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD mapId)
{
    IsAppThemed();
    if (message == WM_THEMECHANGED)
        s_themed = ReadThemedState();
    if (BuiltInMessage(message, wParam, lParam, result))
        return TRUE;
    int saved = m_handled;
    m_handled = 1;
    result = OnMessage(message, wParam, lParam);
    bool handled = m_handled != 0;
    m_handled = saved;
    if (handled)
        return TRUE;
    return ProcessClassMessage(hwnd, message, wParam, lParam, result, mapId);
}

} // namespace Velmorak::Zuli
