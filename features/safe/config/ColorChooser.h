// The colour dialogue of the safe settings, behind a replaceable answerer: a modal system
// dialogue cannot be driven from a test's thread, so tests put a scripted one in place.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace Safe {

// 1 and colour replaced when the user confirmed a colour; 0 and colour unchanged otherwise.
using ChooseColorFunction = int (*)(HWND owner, COLORREF& colour);

// The system's colour dialogue (fully open, starting on colour unless it is 0), with one table
// of custom colours for the whole process, so that the user's own colours stay for the run.
[[nodiscard]] int ChooseColorWithSystemDialog(HWND owner, COLORREF& colour);
// Puts an answerer in place (null: the system's) and answers the one replaced.
ChooseColorFunction SetChooseColorFunction(ChooseColorFunction function);
[[nodiscard]] int ChooseSafeColor(HWND owner, COLORREF& colour);

} // namespace Safe
} // namespace Velmorak
