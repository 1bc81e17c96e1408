// GUID text in the RPC runtime's form, and the system's text for an error code.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// The 36-character UUID text (lower-case hex digits with hyphens), in braces when asked.
TStrW GuidToString(const GUID& guid, bool withBraces);
// The text of a fresh GUID (CoCreateGuid); empty when none could be made.
TStrW NewGuidString(bool withBraces);
// The system's message for an error code in the user's language; empty when it has none.
TStrW GetSystemErrorText(DWORD code);

} // namespace Velmorak
