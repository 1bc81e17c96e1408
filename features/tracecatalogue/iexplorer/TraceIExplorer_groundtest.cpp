// Erase tests of the Internet Explorer traces in a throw-away Wine prefix: URL-cache entries
// made through the cache's own interface, the registry lists, the form store, each trace
// first through the logging executor (nothing may change), then for real.
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include <wininet.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundIExplorer";
const std::wstring kIE = L"Software\\Microsoft\\Internet Explorer\\";
const wchar_t kFormId[] = L"e161255a-37c3-11d2-bcaa-00c04fd929db";

std::wstring StoreKey()
{
    std::vector<BYTE> info(512);
    HANDLE token = nullptr;
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::wstring();
    const bool read = GetTokenInformation(token, TokenUser, info.data(), DWORD(info.size()), &size);
    CloseHandle(token);
    return read ? L"Software\\Microsoft\\Protected Storage System Provider\\" +
                      SidText(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid)
                : std::wstring();
}

bool Commit(const std::wstring& url, const std::wstring& file, DWORD type)
{
    FILETIME none = {};
    return CommitUrlCacheEntryW(url.c_str(), Ground::Backslash(file).c_str(), none, none, type, nullptr, 0, nullptr,
                                nullptr) != FALSE;
}

std::vector<std::wstring> Urls(int mode)
{
    TArray<TStrW> urls;
    GetUrlCacheUrls(mode, urls);
    std::vector<std::wstring> list;
    for (const TStrW& url : urls)
        list.push_back(Text(url));
    std::sort(list.begin(), list.end());
    return list;
}

struct CIExplorer : TGroupFixture<CTraceGroupIExplorer> {
    CIExplorer() : TGroupFixture(kProduct) {}
};

bool Contains(const std::vector<std::wstring>& lines, const std::wstring& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    const std::wstring cookies = ShellFolder(CSIDL_COOKIES);
    const std::wstring cache = ShellFolder(CSIDL_INTERNET_CACHE);
    ASSERT_FALSE(cookies.empty());
    ASSERT_FALSE(cache.empty());
    ASSERT_TRUE(Ground::MakeFolder(cookies));
    for (const wchar_t* name : {L"user@x.com[1].txt", L"user@sub.x.com[1].txt", L"user@other.net[1].txt"})
        ASSERT_TRUE(Ground::WriteFile(cookies + name, "c")) << name;
    ASSERT_TRUE(Commit(L"Cookie:user@www.x.com/", cookies + L"user@x.com[1].txt", COOKIE_CACHE_ENTRY));
    ASSERT_TRUE(Commit(L"Cookie:user@sub.x.com/", cookies + L"user@sub.x.com[1].txt", COOKIE_CACHE_ENTRY));
    ASSERT_TRUE(Commit(L"Cookie:user@other.net/", cookies + L"user@other.net[1].txt", COOKIE_CACHE_ENTRY));
    // a page of the cache, in the folder the cache itself names
    wchar_t copy[MAX_PATH] = {};
    ASSERT_TRUE(CreateUrlCacheEntryW(L"http://ground.example/page", 0, L"htm", copy, 0));
    ASSERT_TRUE(Ground::WriteFile(copy, "cached"));
    ASSERT_TRUE(Commit(L"http://ground.example/page", copy, NORMAL_CACHE_ENTRY));

    for (const auto& [key, name] : {std::pair{kIE + L"TypedURLs", L"url1"}, std::pair{kIE + L"IntelliForms", L"a"},
                                    std::pair{kIE + L"Main", L"Start Page"}})
        ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, key, name, L"http://typed.example/"));
    const std::wstring store = StoreKey();
    ASSERT_FALSE(store.empty());
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, store + L"\\Data\\" + kFormId + L"\\inner\\deeper", L"v", L"x"));
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, store + L"\\Data\\other", L"v", L"stays"));

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    for (const std::wstring& folder : std::vector<std::wstring>{cookies, cache, ShellFolder(CSIDL_HISTORY)})
        declared.Path(folder.substr(3));
    declared.Key(L"HKCU\\Software\\Microsoft\\Internet Explorer");
    declared.Key(L"HKCU\\Software\\Microsoft\\Protected Storage System Provider");
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    declared.Key(L"HKCU\\Software\\GroundIExplorer");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundIExplorer, CookieDomains)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    TArray<TStrW> domains;
    EXPECT_EQ(GetCookieDomains(domains), 3);
    std::vector<std::wstring> list;
    for (const TStrW& domain : domains)
        list.push_back(Text(domain));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::wstring>{L"other.net", L"sub.x.com", L"x.com"}));
}

TEST(GroundIExplorer, CookiesKeepExactlyTheWhitelistedDomain)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CIExplorer ie;
    auto* trace = static_cast<CTraceIExplorerCookies*>(ie.Find(L"IExplorer_Cookies"));
    ASSERT_NE(trace, nullptr);
    const std::wstring cookies = ShellFolder(CSIDL_COOKIES);
    trace->SetWhiteList(TArray<TStrW>(TStrW(L"x.com"), 1));
    const std::vector<std::wstring> lines = DryRun(trace);
    EXPECT_TRUE(Contains(lines, L"other.net")) << testing::PrintToString(lines);
    EXPECT_FALSE(Contains(lines, L"user@www.x.com")) << testing::PrintToString(lines);
    EXPECT_EQ(Urls(URL_CACHE_COOKIES).size(), 3u);

    (void)RealRun(trace); // the outcome is not asked here
    EXPECT_EQ(Urls(URL_CACHE_COOKIES), (std::vector<std::wstring>{L"Cookie:user@www.x.com/"}));
    EXPECT_TRUE(Ground::Exists(cookies + L"user@x.com[1].txt"));
    EXPECT_FALSE(Ground::Exists(cookies + L"user@sub.x.com[1].txt"));
    EXPECT_FALSE(Ground::Exists(cookies + L"user@other.net[1].txt"));

    // an empty whitelist also wipes the cookie folder
    trace->SetWhiteList(TArray<TStrW>());
    (void)RealRun(trace); // the outcome is not asked here
    EXPECT_TRUE(Urls(URL_CACHE_COOKIES).empty());
    EXPECT_FALSE(Ground::Exists(cookies + L"user@x.com[1].txt"));
    EXPECT_TRUE(Ground::Exists(cookies));
}

namespace {

// Counts like the weighing executor, but answers every file erase with one code.
struct CFileAnswerServant : CTraceServantEraseInfo {
    explicit CFileAnswerServant(int answer) : m_answer(answer) {}
    [[nodiscard]] int EraseFile(const wchar_t*) override { return m_answer; }
    int m_answer;
};

} // namespace

TEST(GroundIExplorer, CacheEntryFileThatStaysFailsTheTrace)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CIExplorer ie;
    CTrace* cache = ie.Find(L"IExplorer_Cache");
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(Urls(URL_CACHE_OTHERS).size(), 1u);
    const struct {
        const char* name;
        int fileAnswer;
        int traceAnswer;
    } rows[] = {
        {"a page's copy that cannot be overwritten", RESULT_FILE_WRITE_ERROR, RESULT_FILE_WRITE_ERROR},
        {"a copy the browser holds in use is no failure", RESULT_FILE_ACCESSDENIED, RESULT_SUCCESS},
        {"a cancel ends the trace", RESULT_USER_CANCELED, RESULT_USER_CANCELED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFileAnswerServant servant(row.fileAnswer);
        EXPECT_EQ(cache->EraseTrace(&servant), row.traceAnswer);
    }
}

TEST(GroundIExplorer, CacheHistoryPasswordsAndSettings)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CIExplorer ie;
    for (const wchar_t* id : {L"IExplorer_Cache", L"IExplorer_History", L"IExplorer_Passwords"})
        EXPECT_FALSE(DryRun(ie.Find(id)).empty()) << id;
    EXPECT_EQ(Urls(URL_CACHE_OTHERS).size(), 1u);
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, kIE + L"TypedURLs"));

    EXPECT_EQ(RealRun(ie.Find(L"IExplorer_Cache")), 0);
    EXPECT_TRUE(Urls(URL_CACHE_OTHERS).empty());
    // The history object clears the history: its answer is the trace's. Wine's object is
    // reached (COM runs on the walk thread) but its clear is not implemented, so the trace
    // reports the failure; the rest is done.
    EXPECT_EQ(RealRun(ie.Find(L"IExplorer_History")), RESULT_ERROR);
    EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, kIE + L"TypedURLs"));
    EXPECT_EQ(RealRun(ie.Find(L"IExplorer_Passwords")), 0);
    EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, kIE + L"IntelliForms"));

    CTrace* ssl = ie.Find(L"IExplorer_DontStoreEncryptedPages");
    ssl->SetChecked(TRUE);
    EXPECT_EQ(RealRun(ssl), 0);
    DWORD value = 0;
    (void)RegistryReadDWORD(HKEY_CURRENT_USER, // a missing value keeps the default
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                            L"DisableCachingOfSSLPages", value);
    EXPECT_EQ(value, 1u);

    // no homepage entered: the browser's current one is written back
    auto* home = static_cast<CTraceIExplorerRestoreHomepage*>(ie.Find(L"IExplorer_RestoreHomepage"));
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, kIE + L"Main", L"Start Page", L"http://changed.example/"));
    home->SetHomepage(L"http://mine.example/");
    EXPECT_EQ(RealRun(home), 0);
    EXPECT_EQ(Text(home->GetBrowserHomepage()), L"http://mine.example/");
}

namespace {

// Wine keeps no access lists on keys: the stand-in holds one per key and records each write.
class CFakeSecurity : public IKeySecurity {
public:
    bool Get(const wchar_t* subKey, std::vector<BYTE>& descriptor) override
    {
        auto found = m_lists.find(subKey);
        descriptor = found != m_lists.end() ? found->second : std::vector<BYTE>(m_original);
        return true;
    }
    bool Set(const wchar_t* subKey, PSECURITY_DESCRIPTOR descriptor) override
    {
        const bool original = descriptor == nullptr || memcmp(descriptor, m_original.data(), m_original.size()) == 0;
        m_lists[subKey] = original ? m_original : std::vector<BYTE>{1, 2, 3};
        return true;
    }
    std::vector<BYTE> m_original = std::vector<BYTE>(20, 7);
    std::map<std::wstring, std::vector<BYTE>> m_lists;
};

} // namespace

TEST(GroundIExplorer, FormsRestoreEveryChangedAccessList)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CIExplorer ie;
    auto* trace = static_cast<CTraceIExplorerForms*>(ie.Find(L"IExplorer_Forms"));
    CFakeSecurity security;
    trace->SetKeySecurity(&security);
    const std::wstring store = StoreKey();
    const std::vector<std::wstring> lines = DryRun(trace);
    EXPECT_TRUE(Contains(lines, L"EraseRegistryKey(\"HKEY_CURRENT_USER/" + store + L"\\Data\\" + kFormId + L"\")"))
        << testing::PrintToString(lines);
    EXPECT_TRUE(security.m_lists.empty()) << "a dry run changes no access list";

    EXPECT_EQ(RealRun(trace), 0);
    EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, store + L"\\Data\\" + kFormId));
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, store + L"\\Data\\other"));
    // every key that was changed and still exists has its own list back
    for (const std::wstring& key : {store, store + L"\\Data"}) {
        ASSERT_TRUE(security.m_lists.count(key)) << testing::PrintToString(key);
        EXPECT_EQ(security.m_lists[key], security.m_original) << testing::PrintToString(key);
    }
    EXPECT_TRUE(security.m_lists.count(store + L"\\Data\\" + kFormId + L"\\inner\\deeper"));
}
