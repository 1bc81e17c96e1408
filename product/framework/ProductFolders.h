// The product's own folders below the system's.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// folder immediately followed by below; empty when either is empty. A missing folder must not
// leave the bare tail behind: that would be a path relative to whatever the current folder is.
TStrW ProductFolderBelow(const TStrW& folder, const TStrW& below);

} // namespace Velmorak
