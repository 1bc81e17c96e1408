// Test support: how long a test waits for something another thread, process or window does.
#pragma once
#include <windows.h>
#include <cstdlib>

namespace Velmorak {

// The wait stretched by the whole factor in VELMORAK_TEST_PATIENCE (1 when unset or not a
// number from 1 to 20): the i686 build runs emulated where the kernel cannot run 32-bit
// programs, several times slower than natively, and scripts/i686-run.sh sets the factor there.
// Only the time a failing wait takes grows; a wait that is met returns as soon as it is.
inline DWORD TestPatience(DWORD milliseconds)
{
    wchar_t text[8] = {};
    const DWORD n = GetEnvironmentVariableW(L"VELMORAK_TEST_PATIENCE", text, 8);
    const int factor = n > 0 && n < 8 ? _wtoi(text) : 1;
    return factor >= 1 && factor <= 20 ? milliseconds * DWORD(factor) : milliseconds;
}

} // namespace Velmorak
