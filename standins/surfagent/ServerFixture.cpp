// The stand-in agent's eight servers, on the source addresses 127.0.0.2 to 127.0.0.9.
#include "ServerFixture.h"

const std::vector<CFixtureServer>& FixtureServers()
{
    static const std::vector<CFixtureServer> servers = {
        {L"paris", L"Paris", L"FR", L"-48.85", L"2.35", "127.0.0.2", 0},
        {L"berlin", L"Berlin", L"DE", L"-52,52", L"13,40", "127.0.0.3", 5},
        {L"newyork", L"New York", L"US", L"-40.71", L"-74.01", "127.0.0.4", 10},
        {L"tokyo", L"Tokyo", L"JP", L"-35.68", L"139.69", "127.0.0.5", 20},
        {L"sydney", L"Sydney", L"AU", L"33.87", L"151.21", "127.0.0.6", 30},
        {L"saopaulo", L"Sao Paulo", L"BR", L"23.55", L"-46.63", "127.0.0.7", 15},
        {L"toronto", L"Toronto", L"CA", L"-43.65", L"-79.38", "127.0.0.8", 8},
        {L"capetown", L"Cape Town", L"ZA", L"33.92", L"18.42", "127.0.0.9", 25},
    };
    return servers;
}

const CFixtureServer* FindFixtureServer(const std::wstring& key)
{
    for (const auto& server : FixtureServers())
        if (key == server.key)
            return &server;
    return nullptr;
}
