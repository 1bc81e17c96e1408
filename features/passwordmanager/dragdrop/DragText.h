// The global memory blocks that carry a dragged text: made zero-filled, and zeroed again before
// they are freed, because the text is a user name or a password.
#pragma once
#include <windows.h>

namespace Velmorak {

// The text in UTF-16 with its terminating zero (GMEM_ZEROINIT); null when memory ran out.
HGLOBAL MakeUnicodeTextBlock(const wchar_t* text);
// The text converted to the ANSI code page, with its terminating zero (GMEM_ZEROINIT); the
// temporary narrow copy is wiped. Null when memory ran out.
HGLOBAL MakeAnsiTextBlock(const wchar_t* text);
// A new block (flags 0) holding a byte copy of the whole block; null when memory ran out or
// the block cannot be locked.
HGLOBAL CopyGlobalBlock(HGLOBAL block);
// Zeroes the whole block, then frees it; nothing for null.
void WipeAndFreeGlobal(HGLOBAL block);

// Tests watch the blocks just before they are freed (null: nobody watches).
using GlobalFreeObserver = void (*)(HGLOBAL block);
GlobalFreeObserver SetGlobalFreeObserver(GlobalFreeObserver observer);

} // namespace Velmorak
