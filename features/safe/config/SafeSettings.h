// The settings of one safe: its four pages in the product's configuration dialog, and the step
// that finds (or lets the user choose) the safe whose settings are wanted.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CUI;

namespace Safe {

class IMultidriveSafe;
class ISecureDrive;

// The Maintain, Location, OnOpen and Resize pages of the safe in the configuration dialog,
// titled after the safe: the dialog's result (0 OK, 40 cancelled, also after a deletion).
[[nodiscard]] int ShowSafeSettings(CUI* ui, IMultidriveSafe* collection, ISecureDrive* safe);
// The safe of that name, or for an empty name the one the user chooses: 1 when there is none,
// else ShowSafeSettings's result.
[[nodiscard]] int MaintainSafe(CUI* ui, IMultidriveSafe* collection, TStrW id);

} // namespace Safe
} // namespace Velmorak
