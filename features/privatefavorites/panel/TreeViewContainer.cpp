// CPrivateFavoritesTreeViewContainer: the panel around a favourites tree.
#include "features/privatefavorites/panel/TreeViewContainer.h"

namespace Velmorak {
namespace PrivateFavorites {

HWND CPrivateFavoritesTreeViewContainer::Create(HWND parent, const RECT& rect, const CUI* ui)
{
    Destroy();
    RECT r = rect;
    if (!m_window.Create(parent, &r, L"", WS_CHILD | WS_CLIPCHILDREN))
        return nullptr;
    m_tree.SetUIContext(ui);
    const RECT inside = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (!m_tree.CreateTree(m_window, inside)) {
        Destroy();
        return nullptr;
    }
    m_tree.Setup();
    return m_window.GetHandle();
}

void CPrivateFavoritesTreeViewContainer::Destroy()
{
    m_tree.DestroyTree();
    if (m_window.GetHandle() && IsWindow(m_window.GetHandle()))
        DestroyWindow(m_window.GetHandle());
}

void CPrivateFavoritesTreeViewContainer::UpdateVisiblePanelCount()
{
    SharedFavoritesData& shared = m_tree.GetSharedData();
    const bool visible = m_window.GetHandle() && IsWindowVisible(m_window.GetHandle());
    if (visible)
        shared.AddVisiblePanel();
    else
        shared.RemoveVisiblePanel();
    if (!visible && m_browserHosted && shared.GetVisiblePanelCount() <= 1)
        shared.SetLocked();
}

} // namespace PrivateFavorites
} // namespace Velmorak
