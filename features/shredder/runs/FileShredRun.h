// The file shredding run: every item of a list (files, folders ending with '/', drive roots,
// all in '/' form) overwritten and deleted by the secure-deletion engine with the scheme of the
// settings, in weighted steps on a progress sink, optionally followed by a wipe of the deleted
// directory entries of the drives that held the items.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {
class CConfig;
class ICBFX;
}

namespace Velmorak::Shredder {

// The list without the items that another item covers: a second spelling of a path (compared
// without regard to case, in '/' form) and whatever lies inside a listed folder. The engine
// removes those with their folder, and asking for them afterwards would fail the run.
TArray<TStrW> DropCoveredItems(const TArray<TStrW>& items);

// 0, or the result of the first failing item or pass (30 for an item that is neither a file nor
// a folder, or that is a whole drive or share); the items after a failing one are still
// shredded. A cancel stops the run and answers 40. The engine's options come from the policies of the
// configuration ("KWZ_OPTIONS"), else its defaults. The sink may be null.
[[nodiscard]] int ShredFileItems(const TArray<TStrW>& items, CConfig& config, ICBFX* sink);

} // namespace Velmorak::Shredder
