// The walk over Internet Explorer's URL cache.
#include "features/tracecatalogue/browsers/UrlCache.h"
#include "features/tracedestructor/servants/TextWrap.h"
#include <windows.h>
#include <wininet.h>
#include <cwctype>
#include <string>
#include <vector>

namespace Velmorak {

namespace {

TStrW WidenAnsi(const char* text)
{
    if (!text || !*text)
        return TStrW();
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    return TStrW(wide.c_str());
}

} // namespace

void EnumerateUrlCache(int mode, TArray<UrlCacheEntry>& entries)
{
    if (mode != URL_CACHE_COOKIES && mode != URL_CACHE_OTHERS)
        return;
    DWORD size = 0;
    (void)FindFirstUrlCacheEntryA(nullptr, nullptr, &size); // asks the size only: the call fails by design
    if (!size)
        return;
    std::vector<unsigned char> buffer(size);
    auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    info->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOA);
    HANDLE find = FindFirstUrlCacheEntryA(nullptr, info, &size);
    if (!find)
        return;
    for (;;) {
        const bool cookie = (info->CacheEntryType & COOKIE_CACHE_ENTRY) != 0;
        if (cookie == (mode == URL_CACHE_COOKIES)) {
            UrlCacheEntry entry;
            entry.url = WidenAnsi(info->lpszSourceUrlName);
            entry.localFile = WidenAnsi(info->lpszLocalFileName).Replace(L'\\', L'/');
            entries.Add(entry);
        }
        size = 0;
        if (!FindNextUrlCacheEntryA(find, nullptr, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.assign(size ? size : sizeof(INTERNET_CACHE_ENTRY_INFOA), 0);
        info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
        info->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOA);
        if (!FindNextUrlCacheEntryA(find, info, &size))
            break;
    }
    FindCloseUrlCache(find);
}

void GetUrlCacheUrls(int mode, TArray<TStrW>& urls)
{
    TArray<UrlCacheEntry> entries;
    EnumerateUrlCache(mode, entries);
    for (const UrlCacheEntry& entry : entries)
        urls.Add(entry.url);
}

TStrW GetCookieDomainFromUrl(const wchar_t* url)
{
    std::wstring text = url ? url : L"";
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    if (text.size() <= 1)
        return TStrW(text.c_str());
    text = text.substr(0, text.find(L'/'));
    const size_t at = text.rfind(L'@');
    if (at != std::wstring::npos)
        text = text.substr(at + 1);
    if (text.size() > 4) {
        if (text.compare(0, 4, L"www.") == 0)
            text.erase(0, 4);
        else if (text.compare(0, 5, L"www3.") == 0)
            text.erase(0, 5);
    }
    return TStrW(text.c_str());
}

int IsInsideFolder(const wchar_t* path, const wchar_t* folder)
{
    std::wstring lower = path ? path : L"", base = folder ? folder : L"";
    if (base.empty() || lower.size() <= base.size())
        return 0;
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(c));
    for (wchar_t& c : base)
        c = wchar_t(std::towlower(c));
    lower += L'/';
    return lower.compare(0, base.size(), base) == 0 && lower.find(L"/../") == std::wstring::npos;
}

int GetCookieDomains(TArray<TStrW>& domains)
{
    TArray<TStrW> urls;
    GetUrlCacheUrls(URL_CACHE_COOKIES, urls);
    for (const TStrW& url : urls)
        domains.Add(GetCookieDomainFromUrl(url));
    RemoveDuplicateStrings(domains);
    return domains.GetCount();
}

} // namespace Velmorak
