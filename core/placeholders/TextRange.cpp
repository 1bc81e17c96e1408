// Copies of text ranges through wiped scratch buffers.
#include "core/placeholders/TextRange.h"
#include "core/base/Wipe.h"
#include <cstring>

namespace Velmorak {

TStrW TextRange(const wchar_t* from, const wchar_t* to)
{
    if (!from || to <= from)
        return TStrW();
    size_t n = size_t(to - from);
    CWipedBuffer<wchar_t> scratch(n + 1);
    if (!scratch.Get())
        return TStrW();
    memcpy(scratch.Get(), from, n * sizeof(wchar_t));
    return TStrW(scratch.Get());
}

void AppendRange(TStrW& out, const wchar_t* from, const wchar_t* to)
{
    if (from && to > from)
        out += TextRange(from, to);
}

} // namespace Velmorak
