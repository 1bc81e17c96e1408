// The library-wide counts, changed with interlocked operations only.
#include "core/com/ServerCounts.h"

namespace Velmorak::Com {

namespace {

volatile LONG s_objects = 0;
volatile LONG s_locks = 0;

// Decrements unless the count is already zero, without a window in which another thread's
// change could be lost.
void DecrementAboveZero(volatile LONG& count)
{
    for (;;) {
        LONG seen = count;
        if (seen <= 0)
            return;
        if (InterlockedCompareExchange(&count, seen - 1, seen) == seen)
            return;
    }
}

} // namespace

void AddServerObject()
{
    InterlockedIncrement(&s_objects);
}

void RemoveServerObject()
{
    DecrementAboveZero(s_objects);
}

void LockServer()
{
    InterlockedIncrement(&s_locks);
}

void UnlockServer()
{
    DecrementAboveZero(s_locks);
}

LONG GetServerObjectCount()
{
    return InterlockedCompareExchange(&s_objects, 0, 0);
}

LONG GetServerLockCount()
{
    return InterlockedCompareExchange(&s_locks, 0, 0);
}

HRESULT CanUnloadServer()
{
    return GetServerObjectCount() != 0 || GetServerLockCount() != 0 ? S_FALSE : S_OK;
}

} // namespace Velmorak::Com
