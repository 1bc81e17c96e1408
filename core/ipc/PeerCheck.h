// Whether another process may talk to this one: it runs as the same user in the same session.
#pragma once
#include <windows.h>

namespace Velmorak {

// True for this process itself, and for a process whose token names the same user as ours and
// which runs in our session. False when the process cannot be opened or its token read.
bool IsSameUserAndSession(DWORD processId);
// The same for a process handle opened with query rights (PROCESS_QUERY_INFORMATION).
bool IsSameUserAndSession(HANDLE process, DWORD processId);
// True when the process passes the check above and runs the program file path (any spelling
// of the same full path, letter case ignored). False when its image cannot be read.
bool IsPeerRunningProgram(DWORD processId, const wchar_t* path);
// Copies the handle that another process holds under the value source into this process, with
// the given access, when that process passes the check above (this process always does). The
// caller owns and closes the copy. Null when the process cannot be opened (another user's, or
// an elevated one seen from a process that is not), fails the check, or holds no such handle.
HANDLE DuplicateFromPeer(DWORD processId, HANDLE source, DWORD access);

} // namespace Velmorak
