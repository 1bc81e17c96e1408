// The surfing agent's registry configuration and the readers of its texts.
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include <clocale>
#include <cwchar>

namespace Velmorak {

const wchar_t kSecureSurfingEngineBasePath[] = L"Software/Velmorak/SecureSurfingEngine/3";

namespace {

const wchar_t kSurfingKey[] = L"/SecureSurfing";
const wchar_t kProxyKey[] = L"SecureSurfing/Proxy";

// The locale's decimal separator, as the C run time formats numbers.
wchar_t LocaleDecimalSeparator()
{
    const lconv* conventions = localeconv();
    const char* point = conventions ? conventions->decimal_point : nullptr;
    return point && *point ? wchar_t(static_cast<unsigned char>(*point)) : L'.';
}

int CountChar(const TStrW& text, wchar_t c)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        count += text[i] == c;
    return count;
}

// Blanks, a sign, digits, the separator and digits, up to the first other character. The digits
// go into one integer and are divided once, so that "48.85" gives the double nearest 48.85.
double ReadDecimal(const wchar_t* text, wchar_t separator)
{
    if (!text)
        return 0;
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = false;
    if (*p == L'-' || *p == L'+')
        negative = *p++ == L'-';
    double mantissa = 0;
    double scale = 1;
    bool digits = false;
    for (; *p >= L'0' && *p <= L'9'; ++p, digits = true)
        mantissa = mantissa * 10 + (*p - L'0');
    if (*p == separator)
        for (++p; *p >= L'0' && *p <= L'9'; ++p, digits = true) {
            mantissa = mantissa * 10 + (*p - L'0');
            scale *= 10;
        }
    if (!digits)
        return 0;
    const double value = mantissa / scale;
    return negative ? -value : value;
}

} // namespace

CSecureSurfingEngineConfig::CSecureSurfingEngineConfig()
{
    SetPath(kSecureSurfingEngineBasePath);
}

DWORD CSecureSurfingEngineConfig::GetAnonymizeMode()
{
    return ReadDWORD(HKEY_CURRENT_USER, kSurfingKey, L"AnonymizeMode");
}

void CSecureSurfingEngineConfig::SetAnonymizeMode(DWORD mode)
{
    WriteDWORD(HKEY_CURRENT_USER, kSurfingKey, L"AnonymizeMode", mode);
}

void CSecureSurfingEngineConfig::SetCheckInterval(DWORD interval)
{
    // the agent reads this name, misspelt as it is
    WriteDWORD(HKEY_CURRENT_USER, kProxyKey, L"CheckIntervall", interval);
}

DWORD CSecureSurfingEngineConfig::IsRoulette(const wchar_t* protocol)
{
    return ReadDWORD(HKEY_CURRENT_USER, GetProtocolKey(protocol), L"Roulette");
}

void CSecureSurfingEngineConfig::SetRoulette(const wchar_t* protocol, DWORD on)
{
    WriteDWORD(HKEY_CURRENT_USER, GetProtocolKey(protocol), L"Roulette", on);
}

DWORD CSecureSurfingEngineConfig::GetRouletteSpeed(const wchar_t* protocol)
{
    return ReadDWORD(HKEY_CURRENT_USER, GetProtocolKey(protocol), L"RouletteSpeed");
}

void CSecureSurfingEngineConfig::SetRouletteSpeed(const wchar_t* protocol, DWORD speed)
{
    WriteDWORD(HKEY_CURRENT_USER, GetProtocolKey(protocol), L"RouletteSpeed", speed);
}

TStrW CSecureSurfingEngineConfig::GetCurrentProxy(const wchar_t* protocol)
{
    return ReadString(HKEY_CURRENT_USER, GetProtocolKey(protocol), L"CurrentProxy");
}

TStrW CSecureSurfingEngineConfig::GetProtocolKey(const wchar_t* protocol)
{
    return TStrW(L"/SecureSurfing/Proxy/") + (protocol ? protocol : L"") + L"/";
}

TStrW CSecureSurfingEngineConfig::GetServerListKey(const wchar_t* protocol)
{
    return GetProtocolKey(protocol) + L"ServerList/";
}

TStrW CSecureSurfingEngineConfig::GetServerKey(const wchar_t* protocol, const wchar_t* server)
{
    return GetServerListKey(protocol) + (server ? server : L"");
}

double CSecureSurfingEngineConfig::GetServerLatitude(const wchar_t* protocol, const wchar_t* server)
{
    return ParseCoordinate(ReadString(HKEY_CURRENT_USER, GetServerKey(protocol, server), L"Latitude"));
}

double CSecureSurfingEngineConfig::GetServerLongitude(const wchar_t* protocol, const wchar_t* server)
{
    return ParseCoordinate(ReadString(HKEY_CURRENT_USER, GetServerKey(protocol, server), L"Longitude"));
}

TStrW CSecureSurfingEngineConfig::GetServerName(const wchar_t* protocol, const wchar_t* server)
{
    return ReadString(HKEY_CURRENT_USER, GetServerKey(protocol, server), L"Name");
}

TStrW CSecureSurfingEngineConfig::GetCurrentProxyName(const wchar_t* protocol)
{
    return GetServerName(protocol, GetCurrentProxy(protocol));
}

double ParseCoordinate(const wchar_t* text)
{
    const wchar_t separator = LocaleDecimalSeparator();
    TStrW work(text ? text : L"");
    if (CountChar(work, L'.') > 1)
        work.Replace(L".", L"");
    if (CountChar(work, L',') > 1)
        work.Replace(L",", L"");
    const int point = work.ReverseFind(L'.');
    if (point >= 0 && separator == L',')
        work = work.Left(point) + L"," + work.Mid(point + 1);
    const int comma = work.ReverseFind(L',');
    if (comma >= 0 && separator == L'.')
        work = work.Left(comma) + L"." + work.Mid(comma + 1);
    // the working copy wipes itself when it goes
    const double value = ReadDecimal(work, separator);
    return value;
}

TStrW GetSiteFromURL(const wchar_t* address)
{
    const TStrW text(address ? address : L"");
    int start = 0;
    if (wcsncmp(text, L"http://", 7) == 0)
        start = 7;
    else if (wcsncmp(text, L"https://", 8) == 0)
        start = 8;
    else if (wcsncmp(text, L"ftp://", 6) == 0)
        start = 6;
    int end = text.Find(L"/", start);
    if (end < 0)
        end = text.GetLength();
    TStrW site = text.Mid(start, end - start);
    // a log-in written into the address must not reach the exclude list, which is stored in
    // the clear
    const int at = site.ReverseFind(L'@');
    if (at >= 0)
        site = site.Mid(at + 1);
    return site;
}

} // namespace Velmorak
