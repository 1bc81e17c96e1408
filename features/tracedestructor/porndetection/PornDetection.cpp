// The adult-site scan of the URL cache.
#include "features/tracedestructor/porndetection/PornDetection.h"
#include "core/base/Result.h"
#include "features/tracecatalogue/browsers/UrlCache.h"
#include "features/tracedestructor/porndetection/WordTables.h"
#include <windows.h>
#include <wininet.h>
#include <cwctype>
#include <string>
#include <vector>

namespace Velmorak {
namespace PornDetection {

namespace {

unsigned SystemClock()
{
    return GetTickCount();
}

ScanClock g_clock = &SystemClock;

std::wstring Widen(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    wide.resize(size_t(length) - 1);
    return wide;
}

bool Holds(const TArray<TStrW>& list, const TStrW& text)
{
    for (const TStrW& item : list)
        if (item.Compare(text) == 0)
            return true;
    return false;
}

// One entry of the walk, in a buffer the size the cache asks for.
class CCacheWalk {
public:
    ~CCacheWalk()
    {
        if (m_find)
            FindCloseUrlCache(m_find);
    }
    const INTERNET_CACHE_ENTRY_INFOA* First()
    {
        DWORD size = 0;
        (void)FindFirstUrlCacheEntryA(nullptr, nullptr, &size); // learns the size only
        if (!size || !Prepare(size))
            return nullptr;
        m_find = FindFirstUrlCacheEntryA(nullptr, Info(), &size);
        return m_find ? Info() : nullptr;
    }
    const INTERNET_CACHE_ENTRY_INFOA* Next()
    {
        DWORD size = 0;
        if (!FindNextUrlCacheEntryA(m_find, nullptr, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return nullptr;
        if (!Prepare(size))
            return nullptr;
        return FindNextUrlCacheEntryA(m_find, Info(), &size) ? Info() : nullptr;
    }

private:
    bool Prepare(DWORD size)
    {
        m_buffer.assign(size < sizeof(INTERNET_CACHE_ENTRY_INFOA) ? sizeof(INTERNET_CACHE_ENTRY_INFOA) : size, 0);
        Info()->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOA);
        return true;
    }
    INTERNET_CACHE_ENTRY_INFOA* Info() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(m_buffer.data()); }

    HANDLE m_find = nullptr;
    std::vector<unsigned char> m_buffer;
};

} // namespace

ScanClock SetScanClock(ScanClock clock)
{
    const ScanClock previous = g_clock;
    g_clock = clock ? clock : &SystemClock;
    return previous;
}

TStrW GetHostOfUrl(const wchar_t* url)
{
    if (!url || wcsncmp(url, L"http://", 7) != 0)
        return TStrW();
    const std::wstring rest(url + 7);
    return TStrW(rest.substr(0, rest.find(L'/')).c_str());
}

bool IsAdultHost(const wchar_t* host)
{
    return host && *host && !ContainsAnyWord(host, kAllowedHosts) && ContainsAnyWord(host, kKeywords);
}

bool IsQualifyingPicture(const wchar_t* localFile, unsigned sizeHigh, unsigned sizeLow)
{
    const std::wstring path = localFile ? localFile : L"";
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    const std::wstring extension = path.substr(dot + 1);
    if (extension != L"jpg" && extension != L"jpeg" && extension != L"gif")
        return false;
    if (sizeHigh != 0 || sizeLow < 1024 || sizeLow > 0xFFFFF)
        return false;
    const size_t slash = path.find_last_of(L"\\/");
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring title = dot >= start ? path.substr(start, dot - start) : std::wstring();
    return !ContainsAnyWord(title.c_str(), kIgnoredPictures);
}

int EnumeratePornFromCache(TArray<TStrW>* sites, TArray<TStrW>* pictures, TArray<TStrW>* addresses,
                           IEnumeratePornFromCacheCB& callback)
{
    const bool quick = !sites && !pictures && !addresses;
    int result = RESULT_FILE_NOTFOUND;
    const unsigned start = g_clock();
    CCacheWalk walk;
    for (const INTERNET_CACHE_ENTRY_INFOA* entry = walk.First(); entry;) {
        if (!(entry->CacheEntryType & (COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY))) {
            const std::wstring url = Widen(entry->lpszSourceUrlName);
            const TStrW host = GetHostOfUrl(url.c_str());
            if (IsAdultHost(host)) {
                if (sites && !Holds(*sites, host))
                    (void)sites->Add(host); // the index is not needed
                const std::wstring file = Widen(entry->lpszLocalFileName);
                if (IsQualifyingPicture(file.c_str(), entry->dwSizeHigh, entry->dwSizeLow)) {
                    result = RESULT_SUCCESS;
                    if (quick)
                        break;
                    if (pictures)
                        (void)pictures->Add(TStrW(file.c_str())); // the index is not needed
                    if (addresses)
                        (void)addresses->Add(TStrW(url.c_str())); // the index is not needed
                }
            }
        }
        const int stop = callback.OnCacheEntry();
        if (stop) {
            result = stop;
            break;
        }
        Sleep(1); // the scan shares the machine with the browser the user may be running
        if (g_clock() - start > kScanBudgetMs)
            break;
        entry = walk.Next();
    }
    return result;
}

void RunDetection(CDetectionArgs& args)
{
    CEnumeratePornFromCacheCB callback;
    const int result = EnumeratePornFromCache(args.sites, args.pictures, args.addresses, callback);
    if (args.result)
        *args.result = result;
}

int HasAdultSites()
{
    int result = RESULT_FILE_NOTFOUND;
    CDetectionArgs args;
    args.result = &result;
    RunDetection(args);
    return result == RESULT_SUCCESS ? 1 : 0;
}

int MakeSiteAddress(const wchar_t* host, TStrW& url)
{
    const std::wstring text = host ? host : L"";
    if (text.empty() || text.size() > 253 || text.front() == L'.' || text.front() == L'-' ||
        text.find(L"..") != std::wstring::npos)
        return RESULT_PARAMETER_INVALID;
    for (wchar_t c : text) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'-' || c == L'.';
        if (!plain)
            return RESULT_PARAMETER_INVALID;
    }
    url = TStrW((L"http://" + text).c_str());
    return RESULT_SUCCESS;
}

int IsOpenableImageSource(const wchar_t* source, const wchar_t* cacheFolder)
{
    const std::wstring text = source ? source : L"";
    std::wstring lower = text;
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(c));
    for (const wchar_t* scheme : {L"http://", L"https://"}) {
        const size_t length = wcslen(scheme);
        if (lower.compare(0, length, scheme) == 0) {
            const std::wstring rest = text.substr(length);
            TStrW unused;
            return MakeSiteAddress(rest.substr(0, rest.find(L'/')).c_str(), unused) == RESULT_SUCCESS ? 1 : 0;
        }
    }
    std::wstring path = text;
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    // a second ':' would name a stream or another drive behind the folder's back
    if (path.find(L':', 2) != std::wstring::npos)
        return 0;
    return IsInsideFolder(path.c_str(), cacheFolder);
}

} // namespace PornDetection
} // namespace Velmorak
