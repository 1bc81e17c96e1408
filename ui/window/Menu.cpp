// Zuli::CMenuT<1> and its reflector window.
#include "ui/window/Menu.h"
#include "core/system/ProcessObjects.h"

namespace Velmorak::Zuli {

namespace {

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_MENU_REFLECTOR)
TProcessObject<CMenuT<1>::CMenuReflector, PROCESS_OBJECT_MENU_REFLECTOR> s_reflector;

} // namespace

CMenuT<1>::~CMenuT()
{
    if (m_menu)
        DestroyMenu(m_menu);
}

void CMenuT<1>::Attach(HMENU menu)
{
    if (m_menu && m_menu != menu)
        DestroyMenu(m_menu);
    m_menu = menu;
}

HMENU CMenuT<1>::Detach()
{
    HMENU menu = m_menu;
    m_menu = nullptr;
    return menu;
}

CMenuT<1>::CMenuReflector& CMenuT<1>::GetReflector()
{
    return s_reflector.Get();
}

HWND CMenuT<1>::CMenuReflector::EnsureWindow()
{
    if (!m_created && Create(nullptr, nullptr, L"", WS_POPUP))
        m_created = 1;
    return m_hWnd;
}

LRESULT CMenuT<1>::CMenuReflector::OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (!HasMenuHandle()) {
        handled = FALSE;
        return 0;
    }
    m_menu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return 1;
}

LRESULT CMenuT<1>::CMenuReflector::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (!HasMenuHandle()) {
        handled = FALSE;
        return 0;
    }
    m_menu->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return 1;
}

LRESULT CMenuT<1>::CMenuReflector::OnForward(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (!HasMenuHandle() || !m_menu->GetOwner()) {
        handled = FALSE;
        return 0;
    }
    return SendMessageW(m_menu->GetOwner(), message, wParam, lParam);
}

} // namespace Velmorak::Zuli
