#include "ui/tray/SystemTray.h"
#include <cwchar>

namespace Velmorak::Zuli {

namespace {

ShellNotifyIconFunc g_shellNotifyIcon = nullptr;

constexpr UINT TRAY_FLAGS = NIF_MESSAGE | NIF_ICON | NIF_TIP;

} // namespace

ShellNotifyIconFunc SetShellNotifyIconFunction(ShellNotifyIconFunc function)
{
    ShellNotifyIconFunc previous = g_shellNotifyIcon;
    g_shellNotifyIcon = function;
    return previous;
}

BOOL CallShellNotifyIcon(DWORD message, NOTIFYICONDATAW* data)
{
    return g_shellNotifyIcon ? g_shellNotifyIcon(message, data) : ::Shell_NotifyIconW(message, data);
}

CSystemTray::CSystemTray(bool leftDoubleClicks, bool rightDoubleClicks)
    : m_data(), m_detectLeftDouble(leftDoubleClicks ? 1 : 0), m_detectRightDouble(rightDoubleClicks ? 1 : 0)
{
}

CSystemTray::~CSystemTray()
{
    Remove();
}

bool CSystemTray::Create(HWND owner, UINT callbackMessage, const wchar_t* tip, HICON icon, UINT firstId,
                         ITrayEventHandler* handler)
{
    m_handler = handler;
    if (LOBYTE(LOWORD(GetVersion())) < 4) {
        m_added = 0;   // no notification area before Windows 95 and NT 4
        return false;
    }
    RECT rect = {0, 0, 10, 10};
    if (!m_hWnd && !CWnd::Create(nullptr, &rect, L"", WS_POPUP))
        return false;
    // The shell reads the record as its first (version 1) layout: cbSize names that layout,
    // 152 bytes in 32-bit processes.
    m_data = NOTIFYICONDATAW();
    m_data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    m_data.hWnd = owner ? owner : m_hWnd;
    m_data.uFlags = TRAY_FLAGS;
    m_data.uCallbackMessage = callbackMessage;
    m_data.hIcon = icon;
    if (tip)
        wcsncpy(m_data.szTip, tip, 63);
    m_data.uID = firstId;
    m_addAttempts = 0;
    (void)TryAdd();   // a refusal is retried on the watch timer
    m_taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    m_watchTimer = SetTimer(m_hWnd, TRAY_TIMER_WATCH, m_watchPeriod, nullptr);
    return true;
}

bool CSystemTray::TryAdd()
{
    // every attempt takes the next id: the shell may refuse one that another icon still holds
    ++m_data.uID;
    ++m_addAttempts;
    m_data.uFlags = TRAY_FLAGS;
    m_added = CallShellNotifyIcon(NIM_ADD, &m_data) ? 1 : 0;
    return m_added != 0;
}

void CSystemTray::Remove()
{
    if (m_added) {
        m_data.uFlags = 0;
        (void)CallShellNotifyIcon(NIM_DELETE, &m_data);   // nothing to do when the shell forgot it
        m_added = 0;
    }
    if (m_hWnd) {
        if (m_watchTimer)
            KillTimer(m_hWnd, m_watchTimer);
        DestroyWindow(m_hWnd);
    }
    m_watchTimer = 0;
}

bool CSystemTray::ModifyIcon(HICON icon)
{
    if (!m_added)
        return false;
    m_data.uFlags = NIF_ICON;
    m_data.hIcon = icon;
    return CallShellNotifyIcon(NIM_MODIFY, &m_data) != FALSE;
}

LRESULT CSystemTray::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_data.uCallbackMessage || message != m_data.uCallbackMessage) {
        SetHandled(false);
        return 0;
    }
    OnTrayNotify(UINT(wParam), UINT(LOWORD(lParam)));
    return 0;
}

void CSystemTray::OnButtonUp(bool detectDouble, int inDouble, UINT_PTR singleTimer, UINT_PTR& timer, int event)
{
    if (!detectDouble)
        OnTrayEvent(event);
    else if (!inDouble)
        timer = SetTimer(m_hWnd, singleTimer, GetDoubleClickTime(), nullptr);
}

void CSystemTray::OnButtonDoubleClick(bool detectDouble, int& inDouble, UINT_PTR doubleTimer, UINT_PTR& timer,
                                      int event)
{
    if (!detectDouble)
        return;
    inDouble = 1;
    timer = SetTimer(m_hWnd, doubleTimer, GetDoubleClickTime(), nullptr);
    OnTrayEvent(event);
}

void CSystemTray::OnTrayNotify(UINT id, UINT mouseMessage)
{
    if (id != m_data.uID)
        return;
    switch (mouseMessage) {
    case WM_LBUTTONUP:
        OnButtonUp(m_detectLeftDouble, m_leftDouble, TRAY_TIMER_LEFT, m_timerLeft, TRAY_LEFT_CLICK);
        break;
    case WM_LBUTTONDBLCLK:
        OnButtonDoubleClick(m_detectLeftDouble, m_leftDouble, TRAY_TIMER_LEFT_DOUBLE, m_timerLeftDouble,
                            TRAY_LEFT_DOUBLECLICK);
        break;
    case WM_RBUTTONUP:
        OnButtonUp(m_detectRightDouble, m_rightDouble, TRAY_TIMER_RIGHT, m_timerRight, TRAY_RIGHT_CLICK);
        break;
    case WM_RBUTTONDBLCLK:
        OnButtonDoubleClick(m_detectRightDouble, m_rightDouble, TRAY_TIMER_RIGHT_DOUBLE, m_timerRightDouble,
                            TRAY_RIGHT_DOUBLECLICK);
        break;
    default:
        break;
    }
}

void CSystemTray::OnTrayEvent(int code)
{
    if (m_handler)
        m_handler->OnTrayEvent(code);
}

LRESULT CSystemTray::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    switch (wParam) {
    case TRAY_TIMER_LEFT:
    case TRAY_TIMER_RIGHT: {
        KillTimer(m_hWnd, wParam);
        bool left = wParam == TRAY_TIMER_LEFT;
        // the second press of a double click came in time: no single click
        if (!(left ? m_leftDouble : m_rightDouble))
            OnTrayEvent(left ? TRAY_LEFT_CLICK : TRAY_RIGHT_CLICK);
        break;
    }
    case TRAY_TIMER_LEFT_DOUBLE:
    case TRAY_TIMER_RIGHT_DOUBLE:
        KillTimer(m_hWnd, wParam);
        (wParam == TRAY_TIMER_LEFT_DOUBLE ? m_leftDouble : m_rightDouble) = 0;
        break;
    case TRAY_TIMER_WATCH:
        WatchTaskbar();
        break;
    default:
        handled = FALSE;
        break;
    }
    return 0;
}

void CSystemTray::WatchTaskbar()
{
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (taskbar && taskbar != m_taskbar) {
        // the shell was restarted: its new notification area knows no icon yet
        m_taskbar = taskbar;
        m_addAttempts = 0;
        if (m_added) {
            m_data.uFlags = TRAY_FLAGS;
            m_added = CallShellNotifyIcon(NIM_ADD, &m_data) ? 1 : 0;
            ++m_addAttempts;
            return;
        }
    }
    if (!m_added && m_addAttempts < TRAY_ADD_ATTEMPTS)
        (void)TryAdd();  // not added yet: the next tick tries again
}

} // namespace Velmorak::Zuli
