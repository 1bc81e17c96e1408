// Whether another process may talk to this one: it runs as the same user in the same session.
#pragma once
#include <windows.h>

namespace Velmorak {

// True for this process itself, and for a process whose token names the same user as ours and
// which runs in our session. False when the process cannot be opened or its token read.
bool IsSameUserAndSession(DWORD processId);
// The same for a process handle opened with query rights (PROCESS_QUERY_INFORMATION).
bool IsSameUserAndSession(HANDLE process, DWORD processId);
// A handle (with PROCESS_DUP_HANDLE) to another process that passed the check, or null. The
// handle stays owned by a small process-wide cache: a peer is checked once, not per message,
// and the open handle keeps its process id from being reused by another process meanwhile.
HANDLE OpenCheckedPeer(DWORD processId);

} // namespace Velmorak
