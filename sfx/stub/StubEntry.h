// The stub's start: the command path for any text after the program name, else the dialogs.
#pragma once
#include "sfx/payload/PayloadReader.h"

namespace Velmorak {
namespace Sfx {

// The process's exit code for its whole command line (program name first, as Windows gives it).
[[nodiscard]] int RunSfxStub(const wchar_t* commandLine);

// The text after the program name, blanks included: empty means the dialog path, blanks only
// the command path without a command.
const wchar_t* SkipProgramName(const wchar_t* commandLine);

// The dialog path: 1 (after a message) when the program carries no payload, else what the
// package dialogs answer.
[[nodiscard]] int RunDialogPath();

// The package dialogs for a loaded layout: the disclaimer, then the package's main dialog.
[[nodiscard]] int RunPackageDialogs(const SfxLayoutContext& context);

} // namespace Sfx
} // namespace Velmorak
