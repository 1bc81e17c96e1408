// The stub's silent command path: "decrypt" with its options, no dialog.
#pragma once
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

// The arguments after the program name, in the ANSI code page and the same in UTF-8 (null: the
// ANSI ones); the process's exit code: 0, 30, 32, 80, 235, or the decryption's, the copy's or
// the text file's code. Message boxes only with -debug (and the payload writer's own).
[[nodiscard]] int RunCommandPath(int count, const char* const* arguments, const char* const* utf8Arguments);

// The password of -pwdfile: the first line of the file without its line end (and without a
// UTF-8 byte-order mark); ANSI text becomes UTF-8. 201 for a file that cannot be read.
[[nodiscard]] int ReadPasswordFile(const char* path, CSfxString& password);

} // namespace Sfx
} // namespace Velmorak
