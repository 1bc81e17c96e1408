#include "ui/tray/ProductUIFramework.h"
#include "ui/host/ProductHost.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

const wchar_t* const TRAY_NOTIFICATION_MESSAGE = L"Velmorak.UIFrameworkSystemTray.SystemTrayNotification";

CProductUIFramework::CProductUIFramework() {}
CProductUIFramework::~CProductUIFramework()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}
void CProductUIFramework::OnTrayLeftDoubleClick() {}
int CProductUIFramework::OnRefreshTrayIcon() { return 0; }
void CProductUIFramework::ShowTrayMenu() {}
void CProductUIFramework::QuitFromTray() {}
LRESULT CProductUIFramework::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) { handled = FALSE; return 0; }
LRESULT CProductUIFramework::OnTimer(UINT, WPARAM, LPARAM, BOOL& handled) { handled = FALSE; return 0; }

} // namespace Velmorak
