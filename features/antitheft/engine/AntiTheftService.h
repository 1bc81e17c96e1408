// What the anti-theft feature, its panel, its dialog and its wizard share: the preparation of the
// reporting service and the two web addresses built from the product.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class CProduct;

namespace AntiTheftEngine {

class IAntiTheftEngine;

// How long the front end waits for the service to leave a busy state.
constexpr DWORD kServiceStateWaitMs = 15000;

// Installs the service when it is missing, starts it, waits (pumping messages) until it has
// left its start-up state and, with a product, tells it where to report. 0, or the code of the
// step that failed (RESULT_ERROR without an engine; SetTarget's code when the service did not
// take the address).
[[nodiscard]] int PrepareService(CProduct* product, IAntiTheftEngine* engine);

// Asks the service's state word every 500 ms, pumping the thread's messages meanwhile, until it
// is neither empty nor `busy`, or until `limitMs` have passed. True when it settled.
bool WaitWhileServiceState(IAntiTheftEngine& engine, const wchar_t* busy, DWORD limitMs);

// The address the service reports to: the maker's web address with area "antitheft-sossignal",
// the product, the language and the channel's parameters. Empty without a product.
TStrW BuildReportTargetUrl(CProduct* product);
// The registration page for this computer's GUID; empty without product, engine or GUID.
TStrW BuildRegistrationUrl(CProduct* product, IAntiTheftEngine* engine);

} // namespace AntiTheftEngine
} // namespace Velmorak
