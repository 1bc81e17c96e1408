#include "ui/devicechange/DeviceChangeWnd.h"
#include <dbt.h>

namespace Velmorak::Zuli {

const wchar_t* const DEVICECHANGE_WINDOW_TITLE = L"Velmorak.DeviceChangeWnd";

CDeviceChangeWnd::~CDeviceChangeWnd()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

bool CDeviceChangeWnd::CreateDeviceChangeWindow()
{
    if (m_hWnd)
        return true;
    RECT rect = {LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT)};
    return CreateAndTag(nullptr, &rect, DEVICECHANGE_WINDOW_TITLE, WS_POPUP | WS_BORDER | WS_SYSMENU) != nullptr;
}

LRESULT CDeviceChangeWnd::OnDeviceChange(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case DBT_DEVICEARRIVAL:
        Sleep(DEVICECHANGE_ARRIVAL_PAUSE);
        DeviceSender::FireEvent(&IDeviceChangeWndEventHandler::OnDeviceArrival, lParam);
        TokenSender::FireEvent(&ITokenEventHandler::OnTokenInserted);
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        TokenSender::FireEvent(&ITokenEventHandler::OnTokenRemoved);
        DeviceSender::FireEvent(&IDeviceChangeWndEventHandler::OnDeviceRemoved, lParam);
        break;
    default:
        break;
    }
    return TRUE;
}

LRESULT CDeviceChangeWnd::OnDeviceChangeMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = TRUE;
    return OnDeviceChange(wParam, lParam);
}

} // namespace Velmorak::Zuli
