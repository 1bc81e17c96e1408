// Wildcard matching of XML names.
#include "core/xml/XmlMatch.h"

namespace Velmorak {
namespace XML {

namespace {

// pattern points just after '['; it is left after the closing ']' (or at the pattern's end,
// since an unclosed set ends with the pattern).
bool MatchSet(const wchar_t*& pattern, wchar_t c)
{
    bool negate = false;
    if (*pattern == L'!') {
        negate = true;
        ++pattern;
    }
    const wchar_t* first = pattern;
    bool hit = false;
    while (*pattern && !(*pattern == L']' && pattern != first)) {
        wchar_t x = *pattern;
        wchar_t y = pattern[1] == L'-' ? pattern[2] : 0;
        if (y && y != L']' && x < y) {
            hit = hit || (c >= x && c <= y);
            pattern += 3;
        } else {
            hit = hit || c == x;
            ++pattern;
        }
    }
    if (*pattern)
        ++pattern;
    return hit != negate;
}

} // namespace

bool MatchWildcard(const wchar_t* pattern, const wchar_t* text)
{
    if (!pattern || !text)
        return false;
    for (;;) {
        switch (*pattern) {
        case 0:
            return *text == 0;
        case L'*':
            while (*pattern == L'*' || *pattern == L'?') {
                if (*pattern == L'?') {
                    if (!*text)
                        return false;
                    ++text;
                }
                ++pattern;
            }
            if (!*pattern)
                return true;
            if (MatchWildcard(pattern, text))
                return true;
            while (*text) {
                ++text;
                if ((*pattern == L'[' || *text == *pattern) && MatchWildcard(pattern, text))
                    return true;
            }
            return false;
        case L'?':
            if (!*text)
                return false;
            ++pattern;
            ++text;
            break;
        case L'[':
            if (!*text)
                return false;
            ++pattern;
            if (!MatchSet(pattern, *text))
                return false;
            ++text;
            break;
        default:
            if (*text != *pattern)
                return false;
            ++pattern;
            ++text;
            break;
        }
    }
}

int XmlStringsDiffer(const wchar_t* pattern, const wchar_t* name)
{
    if (!pattern || !name)
        return -1;
    return MatchWildcard(pattern, name) ? 0 : 1;
}

} // namespace XML
} // namespace Velmorak
