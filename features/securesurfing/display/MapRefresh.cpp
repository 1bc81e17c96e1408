// The map refresh's worker: it only reads the registry, into a list of its own.
#include "features/securesurfing/display/MapRefresh.h"
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"

namespace Velmorak {
namespace SecureSurfing {

namespace {

// The worker has a configuration object of its own: none is shared between the threads.
class CServerPlacesReader : public CThread<CServerPlacesReader> {
public:
    explicit CServerPlacesReader(const wchar_t* agentRoot) { m_config.SetPath(agentRoot ? agentRoot : L""); }
    void ThreadMain() { ReadServerPlaces(m_config, m_places); }

    CSecureSurfingEngineConfig m_config;
    TArray<CServerPlace> m_places;
};

} // namespace

void RefreshServerPlaces(const wchar_t* agentRoot, const std::function<void(const TArray<CServerPlace>&)>& apply)
{
    CServerPlacesReader reader(agentRoot);
    if (reader.Start()) {
        while (reader.IsRunning()) {
            PumpMessages();
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);   // a message or the next look
        }
        // the body has returned once the flag is clear; the wait only closes the handle
        if (reader.Stop(3000, 0) == 0)
            return;   // never seen: the list belongs to a thread that still runs
    } else {
        reader.ThreadMain();
    }
    apply(reader.m_places);
}

void RefreshMaps(const wchar_t* agentRoot, C3DWorldMapCtrl* globe, CWorldMapCtrl* map)
{
    RefreshServerPlaces(agentRoot, [&](const TArray<CServerPlace>& places) { PlaceServers(places, globe, map, 0); });
}

} // namespace SecureSurfing
} // namespace Velmorak
