// The texts of the password file "\velmorak.qyf": values escaped so that every password comes
// back as it was stored, and the check that tells a readable file from a damaged one.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// '&', '"', '<' and '>' as entities, control characters as character references, and blanks
// where the parser would trim or merge them (first, last, after another blank) as "&#32;".
TStrW EscapeKeyFileValue(const wchar_t* value);
// The five named entities and decimal or hexadecimal character references back to characters;
// anything else, an '&' of a file written before values were escaped among it, stays as it is.
TStrW DecodeKeyFileValue(const wchar_t* value);
// A password file needs three levels (Velmorak, Passwords, Password); one nested deeper than this
// is no file the program wrote and is refused before it is parsed.
constexpr size_t KEY_FILE_MAXIMUM_DEPTH = 32;

// True for an empty or blank text and for one whose tags open and close in order, with at least
// one element, nested at most maxDepth elements deep; false for a damaged (cut off, garbled) or
// too deeply nested file, which must not be read or rewritten.
bool IsKeyFileWellFormed(const wchar_t* text, size_t maxDepth);

} // namespace Velmorak
