// Progress reports of a run itself, between the engine's steps.
#pragma once
#include "crypto/base/Progress.h"

namespace Velmorak::Shredder {

// Only the answer to the begin of a step stops a run (a cancel between two drives or files);
// inside a step the engine hears the cancel and reports it as its result.
inline void ReportStep(ICBFX* sink, int code, double value)
{
    (void)NotifyCBFX(sink, code, value); // the engine reports a cancel inside a step
}

} // namespace Velmorak::Shredder
