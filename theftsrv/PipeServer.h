// The service's command pipe: the request table, the pipe's security and the thread that serves
// its clients, several at a time, each with a time limit.
#pragma once
#include "core/text/Str.h"
#include "theftsrv/TheftState.h"
#include <windows.h>

namespace Velmorak {
namespace TheftSrv {

// A reply is one message of at most 128 UTF-16 characters.
constexpr DWORD kPipeMessageBytes = 256;
// A request is one message of at most this many UTF-16 characters: "SETTARGET", a separator
// and an address of kMaxTargetChars. A longer one gets the reply kTooLongReply and changes nothing.
constexpr DWORD kMaxRequestChars = 10 + kMaxTargetChars;
constexpr wchar_t kTooLongReply[] = L"TOOLONG";
// Instances of the pipe that serve at the same time: a client that sends nothing holds one.
constexpr DWORD kPipeInstances = 4;
// How long one client may take to send its request, or to take its reply and go.
constexpr DWORD kClientLimitMs = 4000;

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

// An instance of the command pipe (overlapped), with the security above; INVALID_HANDLE_VALUE on
// failure. The first one fails when any process already owns the name, so that no other program
// can stand in for the service.
HANDLE CreateCommandPipe(bool first);
// Serves the clients on the first instance and on up to kPipeInstances - 1 more that it creates,
// until the work state is 0 or the state's wake event is signalled; closes every instance but
// the first. A client that takes longer than kClientLimitMs is dropped.
void ServeClients(HANDLE first);

// The pipe-server thread, given the first instance (which it closes): ServeClients, with the
// pipe-server-finished flag around it.
DWORD WINAPI PipeServerThread(void* firstInstance);

} // namespace TheftSrv
} // namespace Velmorak
