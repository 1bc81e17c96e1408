// The stand-in agent's resident part: the loopback proxy left running by "start".
#pragma once
#include <string>

// Starts the resident for the registry root (below HKEY_CURRENT_USER) as a process of its own and
// waits until it listens; 0 when it runs (or ran already), 1 when it could not start.
int StartResident(const std::wstring& root, const std::wstring& mutexName);
// The body of that process; returns when stopped or when no process holds the agent's mutex.
int RunResident(const std::wstring& root, const std::wstring& mutexName);
// Asks a running resident to end.
void StopResident();
// "updateconfig", "lock", "unlock": the resident reads its settings again on updateconfig, unless
// a lock holds it back until the unlock.
void LockConfig();
void UnlockConfig();
void RequestConfigUpdate();
