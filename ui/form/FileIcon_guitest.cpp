// Tests of the icon caches: the key rules and that each distinct icon is loaded once.
#include "ui/form/FileIcon.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

int g_resourceLoads = 0;
bool g_resourceAvailable = true;

HICON FakeResourceIcon(const wchar_t* name, int size)
{
    ++g_resourceLoads;
    if (!g_resourceAvailable)
        return nullptr;
    return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
}

} // namespace

TEST(FileIcon, KeysFollowTheSourceKind)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"plain"));
    ASSERT_TRUE(folder.MakeFolder(L"dotted.dir"));
    struct {
        const char* name;
        TStrW source;
        TStrW key;
        bool resource;
    } rows[] = {
        {"resource name", L"IDI_APP", L"IDI_APP", true},
        // only the upper-case prefix names a resource icon
        {"lower-case resource name is a path", L"idi_app", L"FIL|idi_app", false},
        {"extension lower-cased", L"D:/A/B.TXT", L"EXT|.txt", false},
        {"same extension elsewhere", L"d:/a/other.txt", L"EXT|.txt", false},
        {"executables keyed by path", L"D:/A/App.EXE", L"FIL|d:/a/app.exe", false},
        {"icons keyed by path", L"c:/x/y.ico", L"FIL|c:/x/y.ico", false},
        {"shortcuts keyed by path", L"c:/x/Y.LNK", L"FIL|c:/x/y.lnk", false},
        {"a dot in a parent folder is no extension", L"C:/a.b/Name", L"FIL|c:/a.b/name", false},
        {"existing folder", folder / L"plain", L"FOLDER|", false},
        {"existing folder with final slash", folder / L"plain/", L"FOLDER|", false},
        {"folder with a dot keyed by its suffix", folder / L"dotted.dir", L"EXT|.dir", false},
        {"missing folder", folder / L"absent", TStrW(L"FIL|") + (folder / L"absent").ToLower(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool resource = !row.resource;
        EXPECT_STREQ(row.key, MakeIconCacheKey(row.source, &resource));
        EXPECT_EQ(row.resource, resource);
    }
}

TEST(FileIcon, EachDistinctIconIsLoadedOnce)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    ASSERT_TRUE(folder.WriteFile(L"B.TXT", "b", 1));
    ASSERT_TRUE(folder.MakeFolder(L"one"));
    ASSERT_TRUE(folder.MakeFolder(L"two"));
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        CIconCache cache(size);
        ASSERT_NE(nullptr, cache.GetImageList());
        int text = cache.GetIconIndex(folder / L"a.txt");
        ASSERT_EQ(0, text);
        EXPECT_EQ(text, cache.GetIconIndex(folder / L"B.TXT"));
        int first = cache.GetIconIndex(folder / L"one");
        ASSERT_EQ(1, first);
        EXPECT_EQ(first, cache.GetIconIndex(folder / L"two"));
        EXPECT_EQ(2, cache.GetKeys().GetCount());
        EXPECT_EQ(2, ImageList_GetImageCount(cache.GetImageList()));
        int cx = 0, cy = 0;
        ImageList_GetIconSize(cache.GetImageList(), &cx, &cy);
        EXPECT_EQ(size, cx);
        EXPECT_EQ(size, cy);
    }
}

TEST(FileIcon, NothingIsCachedWhenNoIconCanBeHad)
{
    CTestFolder folder;
    CIconCache cache(16);
    // the icon would only depend on the extension, but the file must exist
    EXPECT_EQ(-1, cache.GetIconIndex(folder / L"missing.txt"));
    EXPECT_EQ(0, cache.GetKeys().GetCount());
    ASSERT_TRUE(folder.WriteFile(L"missing.txt", "x", 1));
    EXPECT_EQ(0, cache.GetIconIndex(folder / L"missing.txt"));
}

TEST(FileIcon, ResourceNamesGoToTheLoader)
{
    CIconCache cache(32);
    // without a loader of its own the cache asks the resource provider, which finds the test
    // program's icon and not the other
    EXPECT_EQ(0, cache.GetIconIndex(L"IDI_UITEST"));
    EXPECT_EQ(-1, cache.GetIconIndex(L"IDI_TEST"));
    cache.SetResourceIconLoader(FakeResourceIcon);
    g_resourceLoads = 0;
    g_resourceAvailable = false;
    EXPECT_EQ(-1, cache.GetIconIndex(L"IDI_TEST"));
    // a name the provider could not load is tried again
    g_resourceAvailable = true;
    EXPECT_EQ(1, cache.GetIconIndex(L"IDI_TEST"));
    EXPECT_EQ(1, cache.GetIconIndex(L"IDI_TEST"));
    EXPECT_EQ(2, cache.GetIconIndex(L"IDI_OTHER"));
    EXPECT_EQ(3, g_resourceLoads);
}
