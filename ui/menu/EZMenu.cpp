#include "ui/menu/EZMenu.h"

namespace Velmorak::Zuli {

namespace {
DestroyIconFunc g_destroyIcon = nullptr;
}

DestroyIconFunc SetDestroyIconFunction(DestroyIconFunc function)
{
    DestroyIconFunc previous = g_destroyIcon;
    g_destroyIcon = function;
    return previous;
}

BOOL DestroyMenuIcon(HICON icon)
{
    return g_destroyIcon ? g_destroyIcon(icon) : ::DestroyIcon(icon);
}

CEZMenu::~CEZMenu()
{
    DestroyItemIcons();
}

void CEZMenu::DrawItem(DRAWITEMSTRUCT*) {}
void CEZMenu::MeasureItem(MEASUREITEMSTRUCT*) {}
bool CEZMenu::AppendItem(UINT, const wchar_t*, HICON) { return false; }
bool CEZMenu::AppendSeparator() { return false; }
void CEZMenu::SetSidebarBitmap(HBITMAP bitmap) { m_sidebar = bitmap; }
int CEZMenu::TrackAtCursor(HWND, bool) { return 0; }
int CEZMenu::TrackPopupMenu(UINT, int, int, HWND, const RECT*) { return 0; }
void CEZMenu::DestroyItemIcons() {}

} // namespace Velmorak::Zuli
