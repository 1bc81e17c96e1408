// The IPv4 address of this computer as others would reach it.
#include "core/system/HostAddress.h"
#include <winsock2.h>
#include <cstring>
#include <cwchar>
#include <vector>

namespace Velmorak {

namespace {

int RankOf(const uint8_t* a)
{
    if (a[0] == 127 && a[1] == 0 && a[2] == 0)
        return 1;
    if (a[0] == 10 || (a[0] == 192 && a[1] == 168))
        return 2;
    return 3;
}

// Windows Sockets for the length of one query.
class CSocketsSession {
public:
    CSocketsSession()
    {
        WSADATA data;
        m_started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
        m_usable = m_started && data.wVersion == MAKEWORD(1, 1);
    }
    ~CSocketsSession()
    {
        if (m_started)
            WSACleanup();
    }
    CSocketsSession(const CSocketsSession&) = delete;
    CSocketsSession& operator=(const CSocketsSession&) = delete;
    bool Usable() const { return m_usable; }

private:
    bool m_started;
    bool m_usable;
};

} // namespace

TStrW ChooseHostAddress(const uint8_t* addresses, int count)
{
    int kept = -1, keptRank = 0;
    for (int i = 0; i < count; ++i) {
        int rank = RankOf(addresses + 4 * i);
        if (rank > keptRank) {
            kept = i;
            keptRank = rank;
        }
        if (rank == 3)
            break;
    }
    if (kept < 0)
        return TStrW();
    wchar_t text[16];
    const uint8_t* a = addresses + 4 * kept;
    swprintf(text, 16, L"%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return TStrW(text);
}

TStrW GetIPAddressLAN()
{
    CSocketsSession sockets;
    if (!sockets.Usable())
        return TStrW();
    char name[256] = {};
    if (gethostname(name, 255) != 0)
        return TStrW();
    const hostent* host = gethostbyname(name);
    if (!host || host->h_addrtype != AF_INET || host->h_length != 4)
        return TStrW();
    std::vector<uint8_t> list;
    for (char** entry = host->h_addr_list; entry && *entry; ++entry)
        list.insert(list.end(), *entry, *entry + 4);
    return ChooseHostAddress(list.data(), int(list.size() / 4));
}

TStrW GetIPAddressWAN()
{
    return GetIPAddressLAN();
}

} // namespace Velmorak
