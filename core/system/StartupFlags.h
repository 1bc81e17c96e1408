// The two start-up flags the window core reads: visual styles and Windows XP. Both are taken
// once, when the process-wide objects are created, and not recomputed afterwards.
#pragma once

namespace Velmorak {

// The application was themed at start-up (false without the visual-style library).
bool IsThemedAtStartup();
// The system was Windows XP Home or Professional at start-up.
bool IsWindowsXPAtStartup();

} // namespace Velmorak
