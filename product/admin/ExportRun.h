// The export run of the switches "-info", "-buildhelp" and "-adm": the product loaded without
// its full initialisation writes one file and the program ends, with no tray icon, resident
// loop or feature window.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CXMLProduct;

// Parses the arguments (the program first) into the product, checks the channel and creates
// the listed features without initialising them, then writes the setup description or help
// record ("-info"/"-buildhelp" win over "-adm"), or the policy template. 0 when there was
// nothing to write or it was written; RESULT_CHANNEL_NOTFOUND (after telling the user) with
// nothing written; else the writer's code.
[[nodiscard]] int RunExportCommand(CXMLProduct& product, const TArray<TStrW>& arguments);

} // namespace Velmorak
