// The agent's servers as the maps show them: positions in whole degrees, the response time that
// colours them, and the placing of the whole list on the globe and the 2D map.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class CSecureSurfingEngineConfig;

namespace SecureSurfing {

class C3DWorldMapCtrl;
class CWorldMapCtrl;

// The maps show the HTTP servers only.
extern const wchar_t kMapProtocol[];   // "HTTP"
// Where a current server without coordinates is shown: outside every map.
constexpr int kOffMapDegrees = 1000;

struct CServerPlace {
    int latitude;      // whole degrees, truncated toward zero
    int longitude;
    int responseTime;  // milliseconds; 0: not measured
};

// "Ping2", or "Ping" when "Ping2" is 0.
[[nodiscard]] int ServerResponseTime(DWORD ping2, DWORD ping);
// The crosshair position of the current server: both kOffMapDegrees when it stands at exactly
// 0, 0 (the agent knows no place for it).
void CurrentServerPosition(double latitude, double longitude, int& mapLatitude, int& mapLongitude);

// The key names of the HTTP server list, in the order the registry lists them.
void ReadServerNames(CSecureSurfingEngineConfig& config, TArray<TStrW>& names);
[[nodiscard]] int GetServerCount(CSecureSurfingEngineConfig& config);
// Every server of the list, read from the registry only: safe on any thread that has its own
// configuration object.
void ReadServerPlaces(CSecureSurfingEngineConfig& config, TArray<CServerPlace>& places);
// Gives the places to each map that has a window; with add, each map is emptied first and takes
// the list as new, else only the response times of known places change. UI thread only.
void PlaceServers(const TArray<CServerPlace>& places, C3DWorldMapCtrl* globe, CWorldMapCtrl* map, int add);

} // namespace SecureSurfing
} // namespace Velmorak
