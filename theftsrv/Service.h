// The anti-theft service's frame: service main routine, control handler, start-up and the stop
// protocol around the pipe-server and reporter threads.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace TheftSrv {

void WINAPI ServiceMain(DWORD argc, wchar_t** argv);
DWORD WINAPI ServiceControlHandler(DWORD control, DWORD eventType, void* eventData, void* context);
// Work state 0, the wake-up call on the pipe, at most 41 polls of 200 ms for both threads, then
// the stop event and SERVICE_STOPPED. Every fatal failure runs it.
void ServiceStopRoutine();
// Reads the configuration, records "INITIALIZE", sets the first work state and starts both
// threads; 1, or 0 when a thread could not be created.
[[nodiscard]] int InitializeService();

} // namespace TheftSrv
} // namespace Velmorak
