// Shutting Windows down at the end of an erase run, behind a seam: a test replaces the call,
// since ExitWindowsEx would end every program of its Wine session.
#pragma once
#include "core/system/Restart.h"

namespace Velmorak {

using ShutdownFunction = int (*)();

// EnablePrivilege("SeShutdownPrivilege") (core/system/Restart.h), then ExitWindowsEx(EWX_SHUTDOWN,
// 0) only when that returned 0; 0 on success.
[[nodiscard]] int ShutdownWindows();

// What the erase run calls: ShutdownWindows unless replaced. Returns the one replaced.
ShutdownFunction SetShutdownFunction(ShutdownFunction function);
[[nodiscard]] int CallShutdown();

} // namespace Velmorak
