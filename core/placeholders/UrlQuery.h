// Query texts of web addresses: parameters from a tag map, encoded and appended to an address.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CTagMap;

// A-Z, a-z, 0-9, '-', '.' and '_' as they are; every other character as "%XX" per byte of its
// UTF-8 form (upper-case digits), so a blank is %20, '~' %7E and U+00E4 %C3%A4.
TStrW UrlEncode(const wchar_t* text);
// The encoded "key=value" pairs in map order, joined with '&'.
TStrW BuildUrlQuery(const CTagMap& parameters);
// The address with the query of the map: directly after a final '?' or '&', after "?" when it
// ends in '/', after '&' when it has a query already ('?' or '&' inside), else after "/?".
// The separator comes even for an empty map; an empty address stays empty.
TStrW AppendUrlParameters(const wchar_t* address, const CTagMap& parameters);

} // namespace Velmorak
