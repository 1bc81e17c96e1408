#include "ui/tray/SystemTray.h"

namespace Velmorak::Zuli {

namespace {
ShellNotifyIconFunc g_shellNotifyIcon = nullptr;
}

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

bool CSystemTray::Create(HWND, UINT, const wchar_t*, HICON, UINT, ITrayEventHandler* handler)
{
    m_handler = handler;
    return false;
}

void CSystemTray::Remove() {}
bool CSystemTray::ModifyIcon(HICON) { return false; }
LRESULT CSystemTray::OnMessage(UINT, WPARAM, LPARAM) { SetHandled(false); return 0; }
void CSystemTray::OnTrayNotify(UINT, UINT) {}
void CSystemTray::OnTrayEvent(int code)
{
    if (m_handler)
        m_handler->OnTrayEvent(code);
}
LRESULT CSystemTray::OnTimer(UINT, WPARAM, LPARAM, BOOL& handled) { handled = FALSE; return 0; }
bool CSystemTray::TryAdd() { return false; }
void CSystemTray::WatchTaskbar() {}

} // namespace Velmorak::Zuli
