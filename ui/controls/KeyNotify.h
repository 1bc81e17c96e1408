// The key notification that buttons and edits send their parent.
#pragma once
#include <windows.h>

namespace Velmorak::Zuli {

// Sends the parent WM_NOTIFY with an NMKEY {control, its id, NM_KEYDOWN, the key of wParam,
// the flags of lParam}. The key itself is left to the control: the caller does not consume it.
void SendKeyDownNotify(HWND control, WPARAM wParam, LPARAM lParam);

} // namespace Velmorak::Zuli
