// The pass writers and the progress report of the secure-deletion engine. They work on the
// pass context of the module's engine state and know nothing of files or volumes.
#pragma once
#include <cstdint>

namespace Velmorak {

bool kwz_WriteRandomPasses();
bool kwz_WritePatternPasses();
bool kwz_WriteGutmannPasses();

// The per-chunk report: the sink's answer (40 to cancel) or 0; 1 without a size or passes.
[[nodiscard]] int kwz_ReportPassProgress();
// Hands the percent and the progress record to the sink; its answer to the position report.
[[nodiscard]] int kwz_ReportPercent(uint32_t percent);
// percent 0, pass 1 of 1, nothing written, no progress size; the phase stays.
void kwz_ResetCounters();

} // namespace Velmorak
