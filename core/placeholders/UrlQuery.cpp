// Encoding and appending web-address parameters.
#include "core/placeholders/UrlQuery.h"
#include "core/placeholders/TagMap.h"
#include "core/text/TextConversion.h"
#include <cwchar>

namespace Velmorak {

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

} // namespace

TStrW UrlEncode(const wchar_t* text)
{
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    TStrA utf8 = ToUTF8(text ? text : L"");
    TStrW out;
    const char* bytes = utf8.GetBuffer();
    for (int i = 0; bytes && bytes[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (IsUnreserved(c)) {
            wchar_t plain[2] = {wchar_t(c), 0};
            out += plain;
            continue;
        }
        wchar_t escaped[4] = {L'%', kHex[c >> 4], kHex[c & 15], 0};
        out += escaped;
    }
    return out;
}

TStrW BuildUrlQuery(const CTagMap& parameters)
{
    TStrW query;
    for (int i = 0; i < parameters.GetCount(); ++i) {
        if (i)
            query += L"&";
        query += UrlEncode(parameters.GetKeyAt(i)) + L"=" + UrlEncode(parameters.GetValueAt(i));
    }
    return query;
}

TStrW AppendUrlParameters(const wchar_t* address, const CTagMap& parameters)
{
    TStrW url(address ? address : L"");
    int length = url.GetLength();
    if (length == 0)
        return url;
    TStrW query = BuildUrlQuery(parameters);
    wchar_t last = url.GetBuffer()[length - 1];
    if (last == L'&' || last == L'?')
        return url + query;
    if (last == L'/')
        return url + L"?" + query;
    // an address that carries a query already ("...?a=1") takes more pairs after '&'
    if (wcschr(url, L'?') || wcschr(url, L'&'))
        return url + L"&" + query;
    return url + L"/?" + query;
}

} // namespace Velmorak
