// The autostart entries of the program: the RunOnce entry that installation leaves ("-firstboot")
// and the Run entry of every later login ("-boot"), for the current user or for every user
// profile whose hive is loaded.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

extern const wchar_t kRunOnceKey[];
extern const wchar_t kRunKey[];

// Writes (enable) or deletes the string value of the name below the key. A key that cannot be
// opened is passed over; a value that is not there counts as deleted. The first failure of a
// write or delete is returned, the other profiles are still handled.
[[nodiscard]] int SetAutostartEntry(const wchar_t* key, const wchar_t* valueName, const wchar_t* data, bool enable,
                                    bool allUsers);
// RunOnce: the program module's path with ".exe", quoted, then " -firstboot".
[[nodiscard]] int SetRunOnceEntry(const wchar_t* valueName, bool enable, bool allUsers);
// Run: the running executable's path, quoted, then " -boot".
[[nodiscard]] int SetRunEntry(const wchar_t* valueName, bool enable, bool allUsers);
// The profile ids listed under ProfileList that are loaded hives of HKEY_USERS, in list order.
void EnumerateLoadedProfiles(TArray<TStrW>& profiles);

} // namespace Velmorak
