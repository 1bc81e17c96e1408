// The package dialogs of the dialog path. This build carries none of them yet: a program that
// holds a payload is opened through its command path ("decrypt").
#include "sfx/stub/StubEntry.h"
#include "core/base/Result.h"

namespace Velmorak {
namespace Sfx {

int RunPackageDialogs(const SfxLayoutContext&) { return RESULT_NOT_IMPLEMENTED; }

} // namespace Sfx
} // namespace Velmorak
