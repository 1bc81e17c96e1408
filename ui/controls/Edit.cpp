// Zuli::CEdit.
#include "ui/controls/Edit.h"
#include "ui/controls/KeyNotify.h"

namespace Velmorak::Zuli {

LRESULT CEdit::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    SendKeyDownNotify(m_hWnd, wParam, lParam);
    return 0;
}

} // namespace Velmorak::Zuli
