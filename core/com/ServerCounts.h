// The library-wide counts of an in-process COM server: its live objects (class factories and
// the objects they made) and the locks of IClassFactory::LockServer. DllCanUnloadNow answers
// from both; they may be touched from any thread.
#pragma once
#include <windows.h>

namespace Velmorak::Com {

void AddServerObject();
// Never below zero.
void RemoveServerObject();
void LockServer();
// A lock released while none is held leaves the count at zero.
void UnlockServer();
LONG GetServerObjectCount();
LONG GetServerLockCount();
// S_FALSE while an object lives or a lock is held, else S_OK.
[[nodiscard]] HRESULT CanUnloadServer();

} // namespace Velmorak::Com
