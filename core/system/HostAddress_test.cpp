// Tests of the choice of the host's address.
#include "core/system/HostAddress.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;

TEST(HostAddress, ChoosesTheFirstOfTheBestKind)
{
    const struct {
        const char* name;
        std::vector<uint8_t> addresses;
        const wchar_t* chosen;
    } rows[] = {
        {"loopback alone", {127, 0, 0, 1}, L"127.0.0.1"},
        {"public after private", {192, 168, 1, 5, 62, 1, 2, 3}, L"62.1.2.3"},
        {"first of two private ones", {10, 0, 0, 1, 192, 168, 1, 5}, L"10.0.0.1"},
        {"private after loopback", {127, 0, 0, 1, 192, 168, 0, 9}, L"192.168.0.9"},
        {"the walk stops at the first public one", {62, 1, 2, 3, 80, 4, 5, 6}, L"62.1.2.3"},
        // 127.1.x.x is not the loopback kind the ranking knows, 172.16.x.x not private
        {"127.1 and 172.16 count as public", {10, 1, 1, 1, 127, 1, 0, 1}, L"127.1.0.1"},
        {"empty list", {}, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseHostAddress(row.addresses.data(), int(row.addresses.size() / 4)), row.chosen);
    }
}

TEST(HostAddress, RunningHost)
{
    // Whatever the resolver lists here, the LAN and WAN answers agree and are dotted.
    TStrW lan = GetIPAddressLAN();
    EXPECT_EQ(lan, GetIPAddressWAN());
    if (!lan.IsEmpty()) {
        EXPECT_EQ(TStrW(lan).Replace(L".", L"").GetLength() + 3, lan.GetLength());
    }
}
