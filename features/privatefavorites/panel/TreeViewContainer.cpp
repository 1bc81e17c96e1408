// CPrivateFavoritesTreeViewContainer: the panel around a favourites tree.
#include "features/privatefavorites/panel/TreeViewContainer.h"

namespace Velmorak {
namespace PrivateFavorites {

HWND CPrivateFavoritesTreeViewContainer::Create(HWND parent, const RECT& rect, const CUI* ui)
{
    Destroy();
    m_window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_CLIPCHILDREN, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    if (!m_window)
        return nullptr;
    m_tree.SetUIContext(ui);
    const RECT inside = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (!m_tree.CreateTree(m_window, inside)) {
        Destroy();
        return nullptr;
    }
    m_tree.Setup();
    return m_window;
}

void CPrivateFavoritesTreeViewContainer::Destroy()
{
    m_tree.DestroyTree();
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    m_window = nullptr;
}

void CPrivateFavoritesTreeViewContainer::UpdateVisiblePanelCount()
{
    SharedFavoritesData& shared = m_tree.GetSharedData();
    const bool visible = m_window && IsWindowVisible(m_window);
    if (visible)
        shared.AddVisiblePanel();
    else
        shared.RemoveVisiblePanel();
    if (!visible && m_browserHosted && shared.GetVisiblePanelCount() <= 1)
        shared.SetLocked();
}

} // namespace PrivateFavorites
} // namespace Velmorak
