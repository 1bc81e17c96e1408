// Explorer windows that show a drive, closed before the drive goes away.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace Safe {

// An Explorer folder window (class "CabinetWClass" or "ExploreWClass") whose title holds
// "(Y:)" or starts with "Y:\" for the letter "Y:".
bool IsDriveWindow(HWND window, const TStrW& letter);
// Asks each such window among the given ones to close (WM_SYSCOMMAND SC_CLOSE, given up after
// 5 s for a window that does not answer) and waits up to 2 s for it to go, handling this thread's
// messages meanwhile. The number of windows asked.
[[nodiscard]] int CloseDriveWindowsOf(const TArray<HWND, HWND>& windows, const TStrW& letter);
// The same over every top-level window.
[[nodiscard]] int CloseDriveWindows(const TStrW& letter);

} // namespace Safe
} // namespace Velmorak
