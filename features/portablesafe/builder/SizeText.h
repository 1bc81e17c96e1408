// The size texts of the portable safe builder: a size in MiB as Explorer shows it, and beside it
// the exact byte count in the wording of the system's own byte-count format.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {
namespace PortableSafe {

// The text with each of its decimal separators (from) made the other one (to): "1.20 GB" with
// "." and "," is "1,20 GB". The text as it is when from is empty.
TStrW ReplaceDecimalSeparator(const TStrW& text, const TStrW& from, const TStrW& to);
// The shell's short text of the byte count ("1.20 GB", StrFormatByteSizeW) with the decimal
// separator of the current UI language's locale ("1,20 GB" in German) instead of the one of the
// user's own locale, which the shell takes.
TStrW FormatShortSize(uint64_t bytes);
// "650 MB": the short text of size × 1,048,576 bytes.
TStrW FormatSizeMB(uint64_t sizeMB);
// The bytes the size stands for on the medium: size × 1,048,576, but a DVD (4482) and a
// double-layer DVD (8106) count in the decimal bytes their makers print on them.
uint64_t MediumByteCount(uint32_t sizeMB);
// Digits in groups of three: "681,574,400" with ','.
TStrW GroupDigits(uint64_t value, wchar_t separator);
// ',' while the run-time library's decimal point is '.', else '.'.
wchar_t GroupSeparator();
// String 259 of the system's shlwapi.dll, the byte-count format ("%s bytes"); empty when the
// library or the string cannot be loaded.
TStrW LoadByteCountFormat();
// "{size text} ({byte count in the format})"; the size text alone when the format is empty or
// is not one text placeholder.
TStrW MakeSizeText(uint32_t sizeMB, const TStrW& byteCountFormat);

} // namespace PortableSafe
} // namespace Velmorak
