// The adult-site scan of Internet Explorer's URL cache: which hosts count, which cached
// pictures qualify, and the addresses under which a found site or picture may be opened.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {
namespace PornDetection {

// Asked once per cache entry: 0 goes on, anything else stops the scan and becomes its result.
class IEnumeratePornFromCacheCB {
public:
    virtual ~IEnumeratePornFromCacheCB() = default;
    [[nodiscard]] virtual int OnCacheEntry() = 0;
};

class CEnumeratePornFromCacheCB : public IEnumeratePornFromCacheCB {
public:
    [[nodiscard]] int OnCacheEntry() override { return 0; }
};

// The scan's time budget: it returns what it found once this much has passed.
constexpr unsigned kScanBudgetMs = 5000;

// The host of an "http://" address (case-sensitive scheme) up to the next '/'; empty otherwise.
TStrW GetHostOfUrl(const wchar_t* url);
// True for a host the scan counts: not allowed, and holding a keyword.
bool IsAdultHost(const wchar_t* host);
// True for a cached picture that counts: "jpg", "jpeg" or "gif" (case-sensitive), 1024 to
// 0xFFFFF bytes, and no ignored word in its file title.
bool IsQualifyingPicture(const wchar_t* localFile, unsigned sizeHigh, unsigned sizeLow);

// Walks the cache. With all three lists null it stops at the first hit (the quick check).
// 0 when a picture qualified, RESULT_FILE_NOTFOUND when none did, or the callback's code. Sites
// hold each host once; pictures and addresses run in step.
[[nodiscard]] int EnumeratePornFromCache(TArray<TStrW>* sites, TArray<TStrW>* pictures, TArray<TStrW>* addresses,
                           IEnumeratePornFromCacheCB& callback);

// The argument record of RunDetection, so that the scan can run on a worker thread.
struct CDetectionArgs {
    TArray<TStrW>* sites = nullptr;
    TArray<TStrW>* pictures = nullptr;
    TArray<TStrW>* addresses = nullptr;
    int* result = nullptr;
};
void RunDetection(CDetectionArgs& args);
// The quick check: 1 when the cache holds a qualifying picture of a counted host.
[[nodiscard]] int HasAdultSites();

// The address a listed site opens: "http://" + host, and only for a plain host name (letters,
// digits, '-' and '.'). A cached host may carry "user:pw@", a port or anything a page wrote;
// RESULT_PARAMETER_INVALID then, and nothing is opened.
[[nodiscard]] int MakeSiteAddress(const wchar_t* host, TStrW& url);
// 1 when a picture's source may be opened: an http or https address, or a file inside the
// cache folder ('/' path ending in '/').
[[nodiscard]] int IsOpenableImageSource(const wchar_t* source, const wchar_t* cacheFolder);

// The clock the budget is measured with (GetTickCount unless a test replaces it); returns the
// previous one.
using ScanClock = unsigned (*)();
ScanClock SetScanClock(ScanClock clock);

} // namespace PornDetection
} // namespace Velmorak
