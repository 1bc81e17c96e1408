// CSingleInstance: the named 4-byte page-file mapping that keeps one agent per product and one
// process per feature. Its first 32-bit value is 0 while nobody holds the role and 1 once a
// process claimed it; it lasts as long as some process holds the mapping open.
#pragma once
#include "core/system/MemoryMapping.h"
#include "core/text/Str.h"

namespace Velmorak {

// Called by TryClaim between reading the value and claiming it, with the object's name: a seam
// for the start-up tests, which hold a process there to let another one meet it.
using SingleInstanceClaimHook = void (*)(const wchar_t* name);
void SetSingleInstanceClaimHook(SingleInstanceClaimHook hook);

class CSingleInstance {
public:
    // Opens or creates the mapping; one that cannot be made counts as unclaimed and is
    // claimed by nobody.
    explicit CSingleInstance(const wchar_t* name);
    // Sets the value to 1 in one step between processes: true when this call changed it from 0,
    // false when another process (or an earlier call) had claimed it.
    bool TryClaim();
    // Sets the value to 1 whatever it was.
    void Claim();
    // Gives back a role this object claimed (TryClaim or Claim), so that the next start may
    // take it while other processes still hold the mapping open; nothing otherwise.
    void Release();
    // Drops the mapping (after Release, when the role was held); the object is then unclaimed.
    void Close();
    bool IsOpen() const { return m_mapping.Data() != nullptr; }

private:
    CMemoryMapping m_mapping;
    TStrW m_name;
    int m_claimed = 0;
};

// "Velmorak_{0}_Agent_MainSingleton" and "Velmorak_{0}_{1}_MainSingleton".
TStrW MakeAgentSingletonName(const wchar_t* productId);
TStrW MakeFeatureSingletonName(const wchar_t* productId, const wchar_t* featureId);

} // namespace Velmorak
