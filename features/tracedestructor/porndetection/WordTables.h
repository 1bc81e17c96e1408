// The three word tables of the adult-site scan, each ended by a null entry, and the substring
// test over them.
#pragma once

namespace Velmorak {
namespace PornDetection {

// A host that contains one of these is never counted, whatever else it contains.
extern const char* const kAllowedHosts[];
// A host counts when it contains one of these.
extern const char* const kKeywords[];
// A cached picture whose file title contains one of these is page furniture, not a picture.
extern const char* const kIgnoredPictures[];

// True when the text is not empty and a word of the table (no longer than the text) occurs in
// it; case-sensitive, the table searched in its order.
bool ContainsAnyWord(const wchar_t* text, const char* const* words);

} // namespace PornDetection
} // namespace Velmorak
