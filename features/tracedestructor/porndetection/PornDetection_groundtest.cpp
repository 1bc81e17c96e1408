// The adult-site scan over a real URL cache in the throw-away prefix: every entry is made
// through the cache's own interface (the file where the cache puts it, then committed), and
// each case removes what it made, so that the cases see only their own entries.
#include "core/base/Result.h"
#include "features/tracedestructor/porndetection/PornDetection.h"
#include "tests/ground/Ground.h"
#include <windows.h>
#include <wininet.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PornDetection;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, TRUE))
        return std::wstring();
    std::wstring text = path;
    for (wchar_t& c : text)
        if (c == L'\\')
            c = L'/';
    return text + L'/';
}

struct CEntry {
    std::wstring url;
    const wchar_t* extension;
    DWORD size;
    DWORD type = NORMAL_CACHE_ENTRY;
};

// Entries of the cache that live as long as the case.
class CCacheEntries {
public:
    ~CCacheEntries()
    {
        for (const std::wstring& url : m_urls)
            DeleteUrlCacheEntryW(url.c_str());
    }
    ::testing::AssertionResult Add(const CEntry& entry)
    {
        wchar_t file[MAX_PATH] = {};
        if (!CreateUrlCacheEntryW(entry.url.c_str(), 0, entry.extension, file, 0))
            return ::testing::AssertionFailure() << "no cache file for the entry";
        if (!Ground::WriteFile(file, std::string(entry.size, 'p')))
            return ::testing::AssertionFailure() << "the cache file cannot be written";
        FILETIME none = {};
        if (!CommitUrlCacheEntryW(entry.url.c_str(), file, none, none, entry.type, nullptr, 0, nullptr, nullptr))
            return ::testing::AssertionFailure() << "the entry cannot be committed: " << GetLastError();
        m_urls.push_back(entry.url);
        m_files.push_back(file);
        return ::testing::AssertionSuccess();
    }
    const std::vector<std::wstring>& Files() const { return m_files; }

private:
    std::vector<std::wstring> m_urls;
    std::vector<std::wstring> m_files;
};

int QuickCheck()
{
    CEnumeratePornFromCacheCB callback;
    return EnumeratePornFromCache(nullptr, nullptr, nullptr, callback);
}

struct CFullScan {
    TArray<TStrW> sites, pictures, addresses;
    int result = -1;
    void Run()
    {
        CDetectionArgs args;
        args.sites = &sites;
        args.pictures = &pictures;
        args.addresses = &addresses;
        args.result = &result;
        RunDetection(args);
    }
};

std::vector<std::wstring> Sorted(const TArray<TStrW>& list)
{
    std::vector<std::wstring> items;
    for (const TStrW& item : list)
        items.push_back(Text(item));
    std::sort(items.begin(), items.end());
    return items;
}

// Each reading moves three seconds on: the budget lets two entries through.
unsigned g_now = 0;
unsigned SteppingClock()
{
    const unsigned now = g_now;
    g_now += 3000;
    return now;
}

class CStopAtFirst : public IEnumeratePornFromCacheCB {
public:
    int OnCacheEntry() override
    {
        ++calls;
        return 77;
    }
    int calls = 0;
};

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    for (int csidl : {CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY}) {
        const std::wstring folder = ShellFolder(csidl);
        ASSERT_FALSE(folder.empty());
        declared.Path(folder.substr(3));
    }
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundPornDetection, QuickCheckWeighsSizeAndExtension)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const struct {
        const wchar_t* name;
        CEntry entry;
        int result;
    } rows[] = {
        {L"1024-byte jpg", {L"http://www.xxxpics.example/a/girl.jpg", L"jpg", 1024}, RESULT_SUCCESS},
        {L"1023-byte jpg", {L"http://www.xxxpics.example/a/girl.jpg", L"jpg", 1023}, RESULT_FILE_NOTFOUND},
        {L"0x100000-byte jpg", {L"http://www.xxxpics.example/a/girl.jpg", L"jpg", 0x100000}, RESULT_FILE_NOTFOUND},
        {L"upper-case JPG", {L"http://www.xxxpics.example/a/girl.JPG", L"JPG", 4096}, RESULT_FILE_NOTFOUND},
        {L"gif", {L"http://www.xxxpics.example/a/girl.gif", L"gif", 4096}, RESULT_SUCCESS},
        {L"logo", {L"http://www.xxxpics.example/a/logo.gif", L"gif", 4096}, RESULT_FILE_NOTFOUND},
        {L"cookie entry", {L"http://www.xxxpics.example/a/girl.jpg", L"jpg", 4096, COOKIE_CACHE_ENTRY},
         RESULT_FILE_NOTFOUND},
        {L"history entry", {L"http://www.xxxpics.example/a/girl.jpg", L"jpg", 4096, URLHISTORY_CACHE_ENTRY},
         RESULT_FILE_NOTFOUND},
        {L"https", {L"https://www.xxxpics.example/a/girl.jpg", L"jpg", 4096}, RESULT_FILE_NOTFOUND},
        {L"HTTP", {L"HTTP://www.xxxpics.example/a/girl.jpg", L"jpg", 4096}, RESULT_FILE_NOTFOUND},
        {L"allowed host", {L"http://www.essex.example/a/girl.jpg", L"jpg", 4096}, RESULT_FILE_NOTFOUND},
        {L"plain host", {L"http://www.news.example/porn/girl.jpg", L"jpg", 4096}, RESULT_FILE_NOTFOUND},
    };
    EXPECT_EQ(QuickCheck(), RESULT_FILE_NOTFOUND) << "an empty cache has no hit";
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        CCacheEntries cache;
        ASSERT_TRUE(cache.Add(row.entry));
        if (std::wstring(row.entry.extension) == L"JPG") {
            ASSERT_NE(cache.Files().back().find(L".JPG"), std::wstring::npos) << "the cache keeps the case";
        }
        EXPECT_EQ(QuickCheck(), row.result);
        EXPECT_EQ(HasAdultSites(), row.result == RESULT_SUCCESS ? 1 : 0);
    }
}

TEST(GroundPornDetection, FullScanListsEachSiteOnceWithAllItsPictures)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCacheEntries cache;
    for (const wchar_t* name : {L"one", L"two", L"three"})
        ASSERT_TRUE(cache.Add({std::wstring(L"http://xxxpics.example/g/") + name + L".jpg", L"jpg", 2048}));
    ASSERT_TRUE(cache.Add({L"http://xxxpics.example/index.html", L"html", 2048})); // counts the site only
    ASSERT_TRUE(cache.Add({L"http://nudist.example/index.html", L"html", 2048}));
    ASSERT_TRUE(cache.Add({L"http://news.example/one.jpg", L"jpg", 2048}));
    CFullScan scan;
    scan.Run();
    EXPECT_EQ(scan.result, RESULT_SUCCESS);
    EXPECT_EQ(Sorted(scan.sites), (std::vector<std::wstring>{L"nudist.example", L"xxxpics.example"}));
    EXPECT_EQ(Sorted(scan.addresses),
              (std::vector<std::wstring>{L"http://xxxpics.example/g/one.jpg", L"http://xxxpics.example/g/three.jpg",
                                         L"http://xxxpics.example/g/two.jpg"}));
    ASSERT_EQ(scan.pictures.GetCount(), 3);
    std::vector<std::wstring> expected(cache.Files().begin(), cache.Files().begin() + 3);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(scan.pictures), expected);
    // the two lists run in step: each picture is the file of its address
    for (int i = 0; i < 3; ++i) {
        const std::wstring address = Text(scan.addresses[i]);
        const std::wstring name = address.substr(address.rfind(L'/') + 1, address.size() - address.rfind(L'/') - 5);
        EXPECT_NE(Text(scan.pictures[i]).find(name), std::wstring::npos) << address;
    }
}

TEST(GroundPornDetection, ScanStopsAtTheBudgetAndAtTheCallback)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCacheEntries cache;
    for (const wchar_t* host : {L"xxxa", L"xxxb", L"xxxc", L"xxxd"})
        ASSERT_TRUE(cache.Add({std::wstring(L"http://") + host + L".example/p.jpg", L"jpg", 2048}));
    {
        g_now = 0;
        const ScanClock previous = SetScanClock(&SteppingClock);
        CFullScan scan;
        scan.Run();
        (void)SetScanClock(previous); // the previous clock is put back; its own predecessor is not needed
        EXPECT_EQ(scan.result, RESULT_SUCCESS) << "what was found before the budget ran out counts";
        EXPECT_EQ(scan.sites.GetCount(), 2);
        EXPECT_EQ(scan.pictures.GetCount(), 2);
    }
    CStopAtFirst stop;
    TArray<TStrW> sites;
    EXPECT_EQ(EnumeratePornFromCache(&sites, nullptr, nullptr, stop), 77);
    EXPECT_EQ(stop.calls, 1);
    EXPECT_EQ(sites.GetCount(), 1);
}
