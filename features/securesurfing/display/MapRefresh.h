// The periodic refresh of the servers' response times on the maps: the registry is read on a
// worker while the UI thread pumps its messages; the maps change on the UI thread alone.
#pragma once
#include "features/securesurfing/display/ServerPlaces.h"
#include <functional>

namespace Velmorak {
namespace SecureSurfing {

// Reads the server list below the agent's registry root on a worker started for this one run,
// pumping the calling thread's messages until it has ended, then calls apply with the list on
// the calling thread. When no worker can be started the list is read on the calling thread.
void RefreshServerPlaces(const wchar_t* agentRoot, const std::function<void(const TArray<CServerPlace>&)>& apply);

// The same for the maps: the known places get their new response times (nothing is added).
void RefreshMaps(const wchar_t* agentRoot, C3DWorldMapCtrl* globe, CWorldMapCtrl* map);

} // namespace SecureSurfing
} // namespace Velmorak
