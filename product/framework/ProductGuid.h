// Name-based GUIDs: stable installer codes derived from the product id, the same in every build
// and every program of the suite.
#pragma once
#include <windows.h>

namespace Velmorak {

// {00000000-5736-4205-w1 w2-d0 d1 d2 d3 d4 d5}: Data4 holds the low bytes of the two words, then
// the first six bytes of the SHA-1 of the upper-cased name's UTF-16LE code units.
GUID CreateGuidFromName(const wchar_t* name, int firstWord, int secondWord);

} // namespace Velmorak
