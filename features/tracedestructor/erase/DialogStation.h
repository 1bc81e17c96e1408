// The names under which the product's dialogs publish their windows: a 4-byte named mapping per
// dialog holds the window of the open one, so that other code (and other processes) find it.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class CUI;

// "VelmorakDialogEx." + product name + "." + feature name + "." + dialog name, the parts the
// service has (empty otherwise).
TStrW MakeDialogStationName(CUI* ui, const wchar_t* dialog);
// The window published under the name; null when none is.
HWND ReadPublishedWindow(const wchar_t* name);

} // namespace Velmorak
