// Files in UTF-8 that are read, edited in places and written back: the bytes and the text
// convert into each other without loss, so that the parts of a file nobody edited are written
// back byte for byte, whatever the system's code page and whatever the file holds.
#pragma once
#include <string>

namespace Velmorak {

// Decodes well-formed UTF-8 (surrogate pairs above U+FFFF); every byte of a malformed sequence
// becomes the lone low surrogate U+DC00 + byte, which Utf8BytesFromText turns back into that byte.
std::wstring TextFromUtf8Bytes(const std::string& bytes);
// Encodes the text as UTF-8; a lone U+DC80 to U+DCFF becomes its byte again, any other lone
// surrogate U+FFFD.
std::string Utf8BytesFromText(const std::wstring& text);

} // namespace Velmorak
