// The domain of a cookie entry and the rule that keeps the cache's erase inside its folders.
#include "features/tracecatalogue/browsers/UrlCache.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(UrlCacheRules, CookieDomainFromUrl)
{
    for (const auto& [url, domain] :
         {std::pair{L"Cookie:User@WWW.X.com/path/", L"x.com"}, std::pair{L"cookie:a@b@www3.y.org/", L"y.org"},
          std::pair{L"x.com", L"x.com"}, std::pair{L"www.", L"www."}, std::pair{L"C", L"c"}})
        EXPECT_STREQ(GetCookieDomainFromUrl(url).GetBuffer(), domain) << url;
}

TEST(UrlCacheRules, LocalFilesOnlyInsideTheFolder)
{
    const wchar_t folder[] = L"C:/Users/u/Cache/";
    const struct {
        const wchar_t* path;
        int inside;
    } rows[] = {{L"C:/users/u/cache/Content.IE5/AB/x.htm", 1},
                {L"C:/Users/u/Cache/../../../Windows/win.ini", 0},
                {L"C:/Users/u/Cache/a/..", 0},
                {L"C:/Users/u/CacheOther/x", 0},
                {L"C:/Users/u/Cache/", 0},
                {L"C:/ground/outside.htm", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(IsInsideFolder(row.path, folder), row.inside) << row.path;
    EXPECT_EQ(IsInsideFolder(L"C:/x", L""), 0);
}
