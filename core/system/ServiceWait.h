// Waiting for a service of the service manager to leave a pending state.
#pragma once
#include <windows.h>

namespace Velmorak {

// Asks the service's state once a second while it is start-, stop- or continue-pending, at most
// `tries` times. 0 once the state has settled; RESULT_ERROR when a query fails; RESULT_TIME_OUT
// when it is still pending after the last try.
[[nodiscard]] int WaitWhileServicePending(SC_HANDLE service, int tries);

} // namespace Velmorak
