// Restarting Windows: the shutdown privilege enabled, then ExitWindowsEx with EWX_REBOOT. The
// final call goes through a replaceable function, since a real restart would end every program
// of a test's Wine session.
#pragma once
#include <windows.h>

namespace Velmorak {

// Enables the named privilege in the process token. 0 also on the Windows 9x family, which
// knows no privileges; 20 ADVAPI32.DLL cannot be loaded; 21 one of its functions is missing;
// 1 the look-up, the token or the adjustment failed.
[[nodiscard]] int EnablePrivilege(const wchar_t* name);

// Enables "SeShutdownPrivilege" (its failure is returned, and nothing restarts), then asks
// Windows to restart: 0 when it accepted, 1 when it refused.
[[nodiscard]] int RestartWindows();

// What RestartWindows calls in place of ExitWindowsEx; null puts ExitWindowsEx back. Returns
// the one replaced (null for ExitWindowsEx).
using ExitWindowsFunction = BOOL (*)(UINT flags, DWORD reason);
ExitWindowsFunction SetExitWindowsFunction(ExitWindowsFunction function);

} // namespace Velmorak
