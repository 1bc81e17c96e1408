// Paths as the file manager shows them: the long form of a path, and a path shortened with
// ellipses to the width of a window.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace FileManager {

// Every component in its long form; the path as given when it does not exist or the long form
// is longer than MAX_PATH. Keeps the path's separators ('/' when it holds any).
TStrW GetLongPath(const wchar_t* path);

// The path with '\' separators, shortened with ellipses to the width of the window's client
// area, measured in the window's font. The whole path when it fits or there is no window.
TStrW CompactPathForWindow(const wchar_t* path, HWND window);

} // namespace FileManager
} // namespace Velmorak
