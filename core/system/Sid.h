// The text form of a security identifier ("S-1-5-18").
#pragma once
#include <windows.h>

namespace Velmorak {

// Writes the text form of the identifier into buffer. size is the buffer size in bytes on the
// way in and the number of characters written (without the terminator) on the way out. A
// buffer smaller than 56 + 24 bytes per sub-authority fails with ERROR_INSUFFICIENT_BUFFER and
// that size in bytes in size; an invalid identifier fails without setting an error.
bool SidToText(PSID sid, wchar_t* buffer, DWORD* size);

} // namespace Velmorak
