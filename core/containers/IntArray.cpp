// CIntArray: integer ranges and reversal.
#include "core/containers/IntArray.h"

namespace Velmorak {

CIntArray::CIntArray(int count)
{
    SetCompareFunction(CompareIntElements);
    Fill(0, count, 1);
}

void CIntArray::Fill(int from, int to, int step)
{
    RemoveAll();
    if (step <= 0 || from >= to)
        return;
    // exact block: the size is known, so no growth steps
    if (!SetSize(int((static_cast<long long>(to) - from + step - 1) / step)))
        return;
    long long value = from;
    for (int& element : *this) {
        element = int(value);
        value += step;
    }
}

void CIntArray::Reverse()
{
    for (int a = 0, b = GetCount() - 1; a < b; ++a, --b) {
        int held = (*this)[a];
        (*this)[a] = (*this)[b];
        (*this)[b] = held;
    }
}

} // namespace Velmorak
