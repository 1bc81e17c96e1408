// The service's command pipe: the request table, the pipe's security and the thread that serves
// one client after another.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace TheftSrv {

// A request is one message of at most 128 UTF-16 characters; a reply is written the same way.
constexpr DWORD kPipeMessageBytes = 256;

// Security attributes of the pipe: SYSTEM and Administrators in full, interactive users may read
// and write (not create instances), network logons are denied; the handle is not inherited.
class CPipeSecurity {
public:
    CPipeSecurity();
    ~CPipeSecurity();
    CPipeSecurity(const CPipeSecurity&) = delete;
    CPipeSecurity& operator=(const CPipeSecurity&) = delete;
    // Null when the descriptor could not be built: the pipe is then not created.
    SECURITY_ATTRIBUTES* Attributes() { return m_descriptor ? &m_attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes = {};
};

// Whether the client connected to the pipe is an administrator, by impersonating it; false when
// it cannot be impersonated.
bool CallerIsAdministrator(HANDLE pipe);
using CallerCheck = bool (*)(HANDLE pipe);
// The check PipeServerThread asks before ENABLE, DISABLE and SETTARGET; null restores
// CallerIsAdministrator.
void SetCallerCheck(CallerCheck check);

// Carries out one complete request on the shared state and gives the reply; false for
// TERMINATE, which gets none. The caller check is asked only for the commands that change settings;
// for a caller that is not an administrator they change nothing and get "UNKNOWN".
bool HandleRequest(const wchar_t* request, HANDLE pipe, TStrW& reply);

// The one instance of the command pipe, with the security above; INVALID_HANDLE_VALUE on failure.
HANDLE CreateCommandPipe();
// Serves one client after another on the instance until the work state is 0 (checked between
// connections).
void ServeClients(HANDLE pipe);

// The pipe-server thread: CreateCommandPipe and ServeClients, with the pipe-server-finished flag
// around them; a pipe that cannot be created runs the stop routine.
DWORD WINAPI PipeServerThread(void*);

} // namespace TheftSrv
} // namespace Velmorak
