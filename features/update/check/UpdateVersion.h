// Version texts such as "8.1.10" compared part by part as numbers.
#pragma once

namespace Velmorak {

// <0, 0 or >0 as a sorts before, with or after b. Parts are separated by '.'; each counts by
// its leading decimal digits (none: 0) and a missing part counts as 0, so "8.1" equals "8.1.0"
// and "8.1.10" comes after "8.1.9".
[[nodiscard]] int CompareVersionTexts(const wchar_t* a, const wchar_t* b);

} // namespace Velmorak
