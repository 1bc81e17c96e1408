// The form-fill agent's program: one agent per session, serving the program that started it
// for as long as that program and its station are there.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace FormFill {

// The id of the process that started this one, or 0 when it cannot be told.
DWORD GetParentProcessId();

// The agent's main routine, on a thread where COM is initialised as a single-threaded
// apartment. 0 at once when another agent runs (its mapping word is 1); otherwise it sets the
// word to 1, watches the browsers and returns 0 when the starting program has ended, has no
// form-fill station (any more) or cannot be told; 1 when the mapping or the station cannot be
// made.
[[nodiscard]] int RunFillAgent();

} // namespace FormFill
} // namespace Velmorak
