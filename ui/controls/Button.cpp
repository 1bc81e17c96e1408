// Zuli::CButton.
#include "ui/controls/Button.h"
#include "ui/controls/KeyNotify.h"

namespace Velmorak::Zuli {

LRESULT CButton::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    SendKeyDownNotify(m_hWnd, wParam, lParam);
    return 0;
}

} // namespace Velmorak::Zuli
