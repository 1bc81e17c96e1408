// Removing repeated strings.
#include "features/tracedestructor/servants/TextWrap.h"

namespace Velmorak {

void RemoveDuplicateStrings(TArray<TStrW>& strings)
{
    for (int i = 0; i < strings.GetCount(); ++i) {
        for (int j = strings.GetCount() - 1; j > i; --j) {
            if (strings[j] == strings[i])
                strings.RemoveAt(j);
        }
    }
}

} // namespace Velmorak
