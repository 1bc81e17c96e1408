// The description name of a dialog class: "DLG_" and its qualified class name in capitals.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// "Velmorak::CDlgDiags" gives "DLG_VELMORAK_CDLGDIAGS"; every "::" becomes "_".
TStrW MakeDialogName(const wchar_t* qualifiedClassName);

} // namespace Velmorak
