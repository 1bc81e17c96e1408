// The exclude list's change from a page the user is on: the site of its address goes onto the
// list, or off it when it was there, under the agent's lock, and is saved for the agent.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

// What the change needs of the surfing agent's client: its lock, the list, and the save that
// hands the list to the agent. Each answers 0 or its result code.
class IExcludeListAccess {
public:
    virtual ~IExcludeListAccess() = default;
    [[nodiscard]] virtual int Lock() = 0;
    [[nodiscard]] virtual int Unlock() = 0;
    [[nodiscard]] virtual int GetExcludeList(TArray<TStrW>& sites) = 0;
    [[nodiscard]] virtual int SetExcludeList(const TArray<TStrW>& sites) = 0;
    [[nodiscard]] virtual int UpdateConfig() = 0;
};

enum ExcludeChange : int {
    EXCLUDE_ADDED = 1,   // the site is on the list now
    EXCLUDE_REMOVED = 2, // the site is off the list now
};

// Whether the address is one whose site can go onto the list: not empty, no "file:///" page.
bool IsExcludableAddress(const wchar_t* address);

// Puts the site of the address (GetSiteFromURL) onto the list, or takes it off when it is on it
// (every copy). Lock, read, write, save, unlock: 0 and change says which way the list changed
// only when every step succeeded; otherwise the first failing step's code, and the list as it
// was (a failed write or save is undone). An address IsExcludableAddress refuses, or one
// without a site: RESULT_PARAMETER_INVALID, and nothing is locked. A lock taken is always
// released; should only the release fail, its code is returned (the change is made).
[[nodiscard]] int ToggleExcludedSite(IExcludeListAccess& access, const wchar_t* address, ExcludeChange& change,
                                     TStrW& site);

} // namespace Velmorak
