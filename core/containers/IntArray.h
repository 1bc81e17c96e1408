// CIntArray: the array of signed integers, ordered by value.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

class CIntArray : public TArray<int, int> {
public:
    // Holds 0, 1, ..., count - 1.
    explicit CIntArray(int count = 0);
    // Frees the block, then holds from, from + step, ... while below to. A step of 0 or less
    // would never reach to: the array stays empty.
    void Fill(int from, int to, int step);
    // Reverses the order of the elements in place.
    void Reverse();
};

} // namespace Velmorak
