// Element blocks of TArray and the byte comparison of narrow-string arrays.
#include "core/containers/Array.h"
#include <cstdint>

namespace Velmorak {
namespace ArrayDetail {

void* AllocateBlock(size_t count, size_t elementSize)
{
    if (count == 0 || elementSize == 0 || count > SIZE_MAX / elementSize)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, count * elementSize);
    return block ? GlobalLock(block) : nullptr;
}

void FreeBlock(void* block)
{
    HGLOBAL handle = block ? GlobalHandle(block) : nullptr;
    if (handle)
        GlobalFree(handle);
}

int CompareBytes(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y ? -1 : *x > *y ? 1 : 0;
}

} // namespace ArrayDetail
} // namespace Velmorak
