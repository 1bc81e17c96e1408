// Shutting Windows down at the end of an erase run, behind a seam: a test replaces the call,
// since ExitWindowsEx would end every program of its Wine session.
#pragma once

namespace Velmorak {

using ShutdownFunction = int (*)();

// Enables "SeShutdownPrivilege" in the process token (not needed on Windows 9x): 0 done, 20 the
// library cannot be loaded, 21 a function is missing, 1 the look-up or adjustment failed.
int EnablePrivilege(const wchar_t* privilege);
// EnablePrivilege, then ExitWindowsEx(EWX_SHUTDOWN, 0) only when that returned 0; 0 on success.
int ShutdownWindows();

// What the erase run calls: ShutdownWindows unless replaced. Returns the one replaced.
ShutdownFunction SetShutdownFunction(ShutdownFunction function);
int CallShutdown();

} // namespace Velmorak
