// Waiting for a pending service.
#include "core/system/ServiceWait.h"
#include "core/base/Result.h"

namespace Velmorak {

int WaitWhileServicePending(SC_HANDLE service, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        SERVICE_STATUS status = {};
        if (!QueryServiceStatus(service, &status))
            return RESULT_ERROR;
        const DWORD state = status.dwCurrentState;
        if (state != SERVICE_START_PENDING && state != SERVICE_STOP_PENDING && state != SERVICE_CONTINUE_PENDING)
            return RESULT_SUCCESS;
        Sleep(1000);
    }
    return RESULT_TIME_OUT;
}

} // namespace Velmorak
