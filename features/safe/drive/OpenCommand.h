// The command a safe runs after each open ("ExecuteOnOpen"), split into program and parameters.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
namespace Safe {

// A quoted program path is the text up to the closing quote. Unquoted, the program is the
// shortest beginning of the command that ends in ".exe" before a blank or the end and names an
// existing file (so "C:\my.exe.d\run.exe" never starts a "C:\my.exe"); when none exists, the
// first such beginning, for the message that names it; without ".exe", the whole command. The
// parameters are the rest without the blanks before them. Both are trimmed of blanks and quotes
// at their ends as the setting has always been read.
void SplitOpenCommand(const TStrW& command, TStrW& program, TStrW& parameters);

} // namespace Safe
} // namespace Velmorak
