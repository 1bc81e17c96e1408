// Internet Explorer's URL cache as the browser traces see it: its entries, and the domain of a
// cookie entry.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

struct UrlCacheEntry {
    TStrW url;
    TStrW localFile; // '/' path
};

enum : int {
    URL_CACHE_COOKIES = 1,
    URL_CACHE_OTHERS = 2,
};

// The entries in walk order: mode 1 the cookie entries, mode 2 all others, else none.
void EnumerateUrlCache(int mode, TArray<UrlCacheEntry>& entries);
// The source URLs of EnumerateUrlCache, in walk order.
void GetUrlCacheUrls(int mode, TArray<TStrW>& urls);
// "Cookie:user@www.x.com/path" -> "x.com" (lower-cased; "www." or "www3." dropped).
TStrW GetCookieDomainFromUrl(const wchar_t* url);
// 1 when the '/' path lies below the folder ('/' at its end; case-insensitive) without a ".."
// step that could lead out of it. An empty folder holds nothing.
[[nodiscard]] int IsInsideFolder(const wchar_t* path, const wchar_t* folder);
// The domains of the cookie entries, each once, in walk order; the count.
[[nodiscard]] int GetCookieDomains(TArray<TStrW>& domains);

} // namespace Velmorak
