// Waiting for a service of the service manager to leave a pending state, and starting one.
#pragma once
#include <windows.h>

namespace Velmorak {

// Asks the service's state once a second while it is start-, stop- or continue-pending, at most
// `tries` times. 0 once the state has settled; RESULT_ERROR when a query fails; RESULT_TIME_OUT
// when it is still pending after the last try.
[[nodiscard]] int WaitWhileServicePending(SC_HANDLE service, int tries);

// Starts the named service of the local service manager without arguments. 0 when it started or
// was running already; RESULT_ADMIN_REQUIRED when the manager or the service refused for lack of
// rights; RESULT_ERROR for any other failure.
[[nodiscard]] int StartNamedService(const wchar_t* serviceName);

} // namespace Velmorak
