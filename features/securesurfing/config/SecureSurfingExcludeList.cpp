// The exclude list's change from a page the user is on.
#include "features/securesurfing/config/SecureSurfingExcludeList.h"
#include "core/base/Result.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include <cwchar>

namespace Velmorak {

bool IsExcludableAddress(const wchar_t* address)
{
    return address && *address && wcsncmp(address, L"file:///", 8) != 0;
}

int ToggleExcludedSite(IExcludeListAccess& access, const wchar_t* address, ExcludeChange& change, TStrW& site)
{
    if (!IsExcludableAddress(address))
        return RESULT_PARAMETER_INVALID;
    site = GetSiteFromURL(address);
    if (site.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    int result = access.Lock();
    if (result != RESULT_SUCCESS)
        return result;
    TArray<TStrW> before;
    result = access.GetExcludeList(before);
    if (result == RESULT_SUCCESS) {
        TArray<TStrW> sites;
        bool listed = false;
        for (int i = 0; i < before.GetCount(); ++i) {
            if (wcscmp(before[i], site) == 0)
                listed = true;
            else
                sites.Add(before[i]);
        }
        if (!listed) {
            sites.Add(site);
            sites.RemoveDuplicates();
        }
        result = access.SetExcludeList(sites);
        if (result == RESULT_SUCCESS)
            result = access.UpdateConfig();
        if (result != RESULT_SUCCESS)
            (void)access.SetExcludeList(before); // undone as far as it goes; the first failure is reported
        else
            change = listed ? EXCLUDE_REMOVED : EXCLUDE_ADDED;
    }
    const int unlocked = access.Unlock();
    if (result == RESULT_SUCCESS && unlocked != RESULT_SUCCESS)
        result = unlocked; // the agent may not take the change while it is held
    return result;
}

} // namespace Velmorak
