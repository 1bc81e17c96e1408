// Wildcard matching of XML names: every name lookup treats the caller's text as the pattern.
#pragma once

namespace Velmorak {
namespace XML {

// Case-sensitive, code unit by code unit: '*' any run, '?' one character, '[...]' a set with
// ranges and '!' for negation. Both the pattern and the text must be used up.
bool MatchWildcard(const wchar_t* pattern, const wchar_t* text);
// -1 when either text is null, 0 when the name matches the pattern, 1 otherwise.
[[nodiscard]] int XmlStringsDiffer(const wchar_t* pattern, const wchar_t* name);

} // namespace XML
} // namespace Velmorak
