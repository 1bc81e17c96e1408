// Tests of the product's folders below the system's.
#include "product/framework/ProductFolders.h"
#include "core/files/KnownFolders.h"
#include "core/registry/UserFolders.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(ProductFolders, BelowTheSystemFolders)
{
    CTestProductFolder folder(ProductXml("T", R"(<WorkingDirectory value="Velmorak/Tavrix"/>)"));
    ASSERT_TRUE(folder.Written());
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    EXPECT_EQ(product->GetTemporaryDirectory(), GetWindowsTempDir() + L"Velmorak/Tavrix");
    TStrW appData = GetUserApplicationDataDir();
    ASSERT_FALSE(appData.IsEmpty());
    EXPECT_EQ(product->GetUserApplicationDataDirectory(), appData + L"Velmorak/");

    CTestProductFolder noWorkingDirectory(ProductXml("T", ""));
    CProductHolder plain(noWorkingDirectory.NewProduct());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetTemporaryDirectory(), L"");
}

TEST(ProductFolders, MissingSystemFolderGivesNoPath)
{
    // not the bare "Velmorak/", which names a folder relative to the current one
    EXPECT_EQ(ProductFolderBelow(TStrW(), TStrW(L"Velmorak/")), L"");
    EXPECT_EQ(ProductFolderBelow(TStrW(L"C:/a/"), TStrW()), L"");
    EXPECT_EQ(ProductFolderBelow(TStrW(L"C:/a/"), TStrW(L"Velmorak/")), L"C:/a/Velmorak/");
}
