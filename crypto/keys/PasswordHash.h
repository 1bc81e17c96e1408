// The hashed form of a password: what new-password pages hand out in place of the typed text
// and what the password pages try when the typed text is refused.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// SHA-256 over TStr::ToUTF8 of (text + "VELMORAK"), as 64 lower-case hexadecimal digits. The
// form is fixed by the data already protected with it: one fast hash, no per-password salt and
// no stretching. Every intermediate copy is wiped.
TStrW HashPasswordText(const wchar_t* text);

} // namespace Velmorak
