// Zuli::CStatic.
#include "ui/controls/Static.h"

namespace Velmorak::Zuli {

LRESULT CStatic::OnSetText(UINT, WPARAM, LPARAM, BOOL&)
{
    LRESULT result = DefWindowProc();
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return result;
}

} // namespace Velmorak::Zuli
