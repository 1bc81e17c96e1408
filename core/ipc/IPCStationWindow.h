// The hidden window of a station, and the binding through which its window procedure finds the
// station.
//
// The binding lives in this process's memory and is written only by the code that created the
// window, as the window library binds its objects. Nothing that sits on the window itself may
// lead to the object: window properties, GWLP_USERDATA and the extra bytes of a window can be
// set by any program on the desktop (SetPropW and SetWindowLongPtrW work across processes).
#pragma once
#include <windows.h>

namespace Velmorak {

class CIPCStation;

// Creates the station's window (a pop-up at (0, 0, 10, 10) without title or parent, never
// shown) and binds it to the station; null when the window cannot be created or bound.
HWND CreateStationWindow(CIPCStation* station);
// The station bound to a window of this process; null when none is.
CIPCStation* FindBoundStation(HWND window);
// Ends the binding: messages still on their way get default processing only.
void UnbindStationWindow(HWND window);
// Ends the binding, then destroys the window.
void DestroyStationWindow(HWND window);

} // namespace Velmorak
