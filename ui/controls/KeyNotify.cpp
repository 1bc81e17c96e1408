// The key notification that buttons and edits send their parent.
#include "ui/controls/KeyNotify.h"
#include <commctrl.h>

namespace Velmorak::Zuli {

void SendKeyDownNotify(HWND control, WPARAM wParam, LPARAM lParam)
{
    NMKEY key = {};
    int id = GetDlgCtrlID(control);
    key.hdr.hwndFrom = control;
    key.hdr.idFrom = static_cast<UINT_PTR>(id);
    key.hdr.code = static_cast<UINT>(NM_KEYDOWN);
    key.nVKey = LOWORD(wParam);
    key.uFlags = MAKELONG(LOWORD(lParam), HIWORD(lParam));
    SendMessageW(GetParent(control), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&key));
}

} // namespace Velmorak::Zuli
