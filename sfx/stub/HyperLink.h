// The hyperlink control of the package dialog: a blue, underlined text that tells its parent
// when it has been clicked.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace Sfx {

// The window class "_MyHyperLinkClass_" of the module. A press and release send WM_COMMAND with
// the control's id (notification 0) and its window to the parent; WM_SETTEXT replaces the text
// and repaints (answering 1), WM_GETTEXT copies up to the given maximum.
bool RegisterHyperLinkClass(HINSTANCE instance);

} // namespace Sfx
} // namespace Velmorak
