// A report asked of the service at once and awaited: what the dialog's Send signal and the
// setup wizard's registration both do.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace AntiTheftEngine {

class IAntiTheftEngine;

// How long the service is given to begin the report after it accepted the request.
constexpr DWORD kReportStartMs = 1000;

// Connect, a pause while the service begins, then its state word asked until it is neither
// empty nor WORKING, for at most kServiceStateWaitMs. The result of Connect: 0, or
// RESULT_ITEM_NOT_SPECIFIED when the service has no address, RESULT_ERROR otherwise.
[[nodiscard]] int RequestReportAndWait(IAntiTheftEngine& engine);

// The same on a worker thread, while this thread keeps dispatching its window messages (a
// wait dialog stays drawn, the caller's windows answer). The engine must not be used by this
// thread meanwhile.
[[nodiscard]] int RequestReportOnWorker(IAntiTheftEngine& engine);

} // namespace AntiTheftEngine
} // namespace Velmorak
