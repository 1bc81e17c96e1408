// CSecureSurfingEngineConfig: the registry configuration shared with the surfing agent, and the
// readers of coordinates and site names that go with its values.
#pragma once
#include "core/registry/Config.h"

namespace Velmorak {

// Below HKEY_CURRENT_USER, every accessor naming that root itself; the agent reads and writes
// the same values below the same base path.
class CSecureSurfingEngineConfig : public CConfig {
public:
    CSecureSurfingEngineConfig();

    DWORD GetAnonymizeMode();
    void SetAnonymizeMode(DWORD mode);
    void SetCheckInterval(DWORD interval);

    DWORD IsRoulette(const wchar_t* protocol);
    void SetRoulette(const wchar_t* protocol, DWORD on);
    DWORD GetRouletteSpeed(const wchar_t* protocol);
    void SetRouletteSpeed(const wchar_t* protocol, DWORD speed);

    // The key name of the server in use; empty when the agent has chosen none.
    TStrW GetCurrentProxy(const wchar_t* protocol);
    // "/SecureSurfing/Proxy/<protocol>/ServerList/"
    TStrW GetServerListKey(const wchar_t* protocol);
    double GetServerLatitude(const wchar_t* protocol, const wchar_t* server);
    double GetServerLongitude(const wchar_t* protocol, const wchar_t* server);
    TStrW GetServerName(const wchar_t* protocol, const wchar_t* server);
    TStrW GetCurrentProxyName(const wchar_t* protocol);

    // "/SecureSurfing/Proxy/<protocol>/"
    static TStrW GetProtocolKey(const wchar_t* protocol);

private:
    TStrW GetServerKey(const wchar_t* protocol, const wchar_t* server);
};

// The registry base path of the agent's configuration.
extern const wchar_t kSecureSurfingEngineBasePath[];

// A coordinate as the agent writes it, with '.' or ',' as decimal separator whatever the
// process's locale: more than one of a kind are thousands separators and dropped. 0 when no
// number can be read.
double ParseCoordinate(const wchar_t* text);

// The site of a web address as the exclude list keeps it: the part after "http://", "https://"
// or "ftp://" (lower case only) up to the first '/', without a "user:password@" in front, so
// that no log-in ends up in the list.
TStrW GetSiteFromURL(const wchar_t* address);

} // namespace Velmorak
