// The stand-in agent's servers: loopback source addresses posing as proxies around the world.
#pragma once
#include <string>
#include <vector>

struct CFixtureServer {
    const wchar_t* key;       // the server list's subkey name
    const wchar_t* name;
    const wchar_t* country;
    const wchar_t* latitude;  // north counts negative, as the map's projection draws it
    const wchar_t* longitude;
    const char* address;      // the source address the agent's requests go out from
    unsigned delay;           // milliseconds the server adds to every request
};

const std::vector<CFixtureServer>& FixtureServers();
// The server of a key name; null for none.
const CFixtureServer* FindFixtureServer(const std::wstring& key);
