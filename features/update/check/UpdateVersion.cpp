// Numeric comparison of version texts.
#include "features/update/check/UpdateVersion.h"
#include <cstdint>

namespace Velmorak {

namespace {

// The number of the part at text and moves text past its '.'; the part's leading digits only.
uint64_t TakePart(const wchar_t*& text)
{
    uint64_t number = 0;
    while (*text >= L'0' && *text <= L'9') {
        // a part longer than any real version saturates rather than wraps
        number = number > (UINT64_MAX - 9) / 10 ? UINT64_MAX : number * 10 + uint64_t(*text - L'0');
        ++text;
    }
    while (*text && *text != L'.')
        ++text;
    if (*text == L'.')
        ++text;
    return number;
}

} // namespace

int CompareVersionTexts(const wchar_t* a, const wchar_t* b)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    while (*a || *b) {
        const uint64_t left = TakePart(a);
        const uint64_t right = TakePart(b);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

} // namespace Velmorak
