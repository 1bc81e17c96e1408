// Tests of the agent configuration's accessors: coordinates in either notation, site names, and
// the values read below the agent's registry root.
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>
#include <clocale>
#include <string>

using namespace Velmorak;

namespace {

// The C run time's numeric locale for the scope; the name is the first of the candidates the
// run time accepts.
class CNumericLocale {
public:
    explicit CNumericLocale(std::initializer_list<const char*> names) : m_old(setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : names)
            if (setlocale(LC_NUMERIC, name)) {
                m_set = true;
                break;
            }
    }
    ~CNumericLocale() { setlocale(LC_NUMERIC, m_old.c_str()); }
    bool IsSet() const { return m_set; }

private:
    std::string m_old;
    bool m_set = false;
};

} // namespace

TEST(SurfConfigText, CoordinatesInEitherNotation)
{
    // The agent writes its coordinates with whichever separator its own locale had; the reading
    // must not depend on the front end's locale.
    const struct { const wchar_t* text; double value; } rows[] = {
        {L"48.85", 48.85}, {L"48,85", 48.85}, {L"1.234.567", 1234567}, {L"-12,5", -12.5},
        {L"", 0}, {L" -48.85", -48.85}, {L"2.35E", 2.35}, {L"east", 0},
    };
    for (const char* locale : {"C", "German"}) {
        CNumericLocale scope(std::string(locale) == "C" ? std::initializer_list<const char*>{"C"}
                                                        : std::initializer_list<const char*>{"German", "de-DE", "deu"});
        ASSERT_TRUE(scope.IsSet()) << locale;
        ASSERT_EQ(localeconv()->decimal_point[0], std::string(locale) == "C" ? '.' : ',');
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << locale << " row " << (&row - rows));
            EXPECT_DOUBLE_EQ(ParseCoordinate(row.text), row.value);
        }
    }
}

TEST(SurfConfigText, SiteOfAnAddress)
{
    const struct { const wchar_t* address; const wchar_t* site; } rows[] = {
        {L"https://h/p", L"h"},
        {L"http://www.example.org:8080/a/b", L"www.example.org:8080"},
        {L"ftp://files.example.org", L"files.example.org"},
        {L"HTTP://h/p", L"HTTP:"},   // the scheme is recognised in lower case only
        {L"h", L"h"},
        {L"", L""},
        {L"http://u:pw@h/p", L"h"},   // no log-in reaches the exclude list
        {L"http://u@h", L"h"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_STREQ(GetSiteFromURL(row.address).GetBuffer(), row.site);
    }
}

TEST(SurfConfigValues, ServerListAndRoulette)
{
    CTestRegistryKey key;
    CSecureSurfingEngineConfig config;
    EXPECT_STREQ(config.GetPath().GetBuffer(), L"Software/Velmorak/SecureSurfingEngine/3");
    config.SetPath(key.Path());

    // a fresh root: roulette off, no current server, the server values read from the list key
    EXPECT_EQ(config.IsRoulette(L"HTTP"), 0u);
    EXPECT_STREQ(config.GetCurrentProxy(L"HTTP").GetBuffer(), L"");
    EXPECT_STREQ(config.GetCurrentProxyName(L"HTTP").GetBuffer(), L"");
    EXPECT_EQ(config.GetServerLatitude(L"HTTP", config.GetCurrentProxy(L"HTTP")), 0.0);

    config.SetRoulette(L"HTTP", 1);
    config.SetRouletteSpeed(L"HTTP", 12);
    config.SetAnonymizeMode(1);
    config.SetCheckInterval(30);
    DWORD value = 0;
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy/HTTP"), L"Roulette", value), 0);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy"), L"CheckIntervall", value), 0);
    EXPECT_EQ(value, 30u);
    EXPECT_EQ(config.GetRouletteSpeed(L"HTTP"), 12u);
    EXPECT_EQ(config.GetRouletteSpeed(L"HTTPS"), 0u);
    EXPECT_EQ(config.GetAnonymizeMode(), 1u);

    const TStrW server = key.Sub(L"SecureSurfing/Proxy/HTTP/ServerList/paris");
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, server, L"Name", L"Paris"), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, server, L"Latitude", L"-48,85"), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, server, L"Longitude", L"2.35"), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy/HTTP"), L"CurrentProxy", L"paris"), 0);
    EXPECT_STREQ(config.GetServerListKey(L"HTTP").GetBuffer(), L"/SecureSurfing/Proxy/HTTP/ServerList/");
    EXPECT_STREQ(config.GetCurrentProxyName(L"HTTP").GetBuffer(), L"Paris");
    EXPECT_DOUBLE_EQ(config.GetServerLatitude(L"HTTP", L"paris"), -48.85);
    EXPECT_DOUBLE_EQ(config.GetServerLongitude(L"HTTP", L"paris"), 2.35);
}
