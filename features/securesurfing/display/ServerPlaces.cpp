// Reading the server list for the maps and placing it on them.
#include "features/securesurfing/display/ServerPlaces.h"
#include "core/registry/Registry.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "features/securesurfing/globe/3DWorldMapCtrl.h"
#include "features/securesurfing/map/WorldMapCtrl.h"

namespace Velmorak {
namespace SecureSurfing {

const wchar_t kMapProtocol[] = L"HTTP";

int ServerResponseTime(DWORD ping2, DWORD ping)
{
    return int(ping2 ? ping2 : ping);
}

void CurrentServerPosition(double latitude, double longitude, int& mapLatitude, int& mapLongitude)
{
    if (latitude == 0.0 && longitude == 0.0) {
        mapLatitude = mapLongitude = kOffMapDegrees;
        return;
    }
    mapLatitude = int(latitude);
    mapLongitude = int(longitude);
}

void ReadServerNames(CSecureSurfingEngineConfig& config, TArray<TStrW>& names)
{
    names.RemoveAll();
    const TStrW path = ToRegistryKeyPath(config.GetPath() + config.GetServerListKey(kMapProtocol));
    CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != 0)
        return;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        const LONG result = RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA)
            continue;   // no server of the agent has so long a name
        if (result != ERROR_SUCCESS)
            break;
        names.Add(TStrW(name));
    }
}

int GetServerCount(CSecureSurfingEngineConfig& config)
{
    TArray<TStrW> names;
    ReadServerNames(config, names);
    return names.GetCount();
}

void ReadServerPlaces(CSecureSurfingEngineConfig& config, TArray<CServerPlace>& places)
{
    places.RemoveAll();
    TArray<TStrW> names;
    ReadServerNames(config, names);
    const TStrW list = config.GetServerListKey(kMapProtocol);
    for (int i = 0; i < names.GetCount(); ++i) {
        const TStrW key = list + names[i];
        CServerPlace place;
        place.latitude = int(config.GetServerLatitude(kMapProtocol, names[i]));
        place.longitude = int(config.GetServerLongitude(kMapProtocol, names[i]));
        place.responseTime = ServerResponseTime(config.ReadDWORD(HKEY_CURRENT_USER, key, L"Ping2"),
                                                config.ReadDWORD(HKEY_CURRENT_USER, key, L"Ping"));
        places.Add(place);
    }
}

void PlaceServers(const TArray<CServerPlace>& places, C3DWorldMapCtrl* globe, CWorldMapCtrl* map, int add)
{
    if (globe && ::IsWindow(globe->GetHandle())) {
        if (add)
            globe->Clear();
        for (int i = 0; i < places.GetCount(); ++i)
            globe->AddServer(places[i].latitude, places[i].longitude, places[i].responseTime, add);
    }
    if (map && ::IsWindow(map->GetHandle())) {
        if (add)
            map->m_points.RemoveAll();
        for (int i = 0; i < places.GetCount(); ++i)
            (void)map->AddServerPoint(places[i].latitude, places[i].longitude, places[i].responseTime, add);  // whether a dot changed
    }
}

} // namespace SecureSurfing
} // namespace Velmorak
