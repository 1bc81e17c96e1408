// Tests of the product's answers to the password manager: folders, configuration, run mode,
// name, policy and the predecessor's settings key.
#include "features/passwordmanager/manager/ProductPasswordManagerHost.h"
#include "product/framework/Product.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

TEST(ProductPasswordManagerHost, AnswersFromTheProduct)
{
    CTestProductFolder folder(
        ProductXml("T", R"(<Name value="Tavrix"/><WorkingDirectory value="Velmorak/Tavrix"/>)"));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    CProductPasswordManagerHost host(*product, nullptr);

    EXPECT_EQ(host.GetConfig(), product->GetConfig());
    EXPECT_EQ(host.GetUserDataFolder(), product->GetUserApplicationDataDirectory());
    EXPECT_FALSE(host.GetUserDataFolder().IsEmpty());
    EXPECT_EQ(host.GetProductName(), L"Tavrix");
    product->SetRunMode(RUNMODE_RESIDENT);
    EXPECT_EQ(host.GetRunMode(), RUNMODE_RESIDENT);
    product->SetRunMode(RUNMODE_PROGRAM);
    EXPECT_EQ(host.GetRunMode(), RUNMODE_PROGRAM);
    // without a feature: the typed-password policy, the same object every time
    ASSERT_NE(host.GetPasswordPolicy(), nullptr);
    EXPECT_EQ(host.GetPasswordPolicy(), product->GetPasswordPolicy());
}

TEST(ProductPasswordManagerHost, PredecessorSettingsKey)
{
    const struct {
        const char* name;
        const char* predecessors;
        const wchar_t* key;
    } rows[] = {
        {"no predecessor", "", L""},
        {"path without slash", R"(<Predecessor value="Old" configpath="Software/Velmorak/Old"/>)",
         L"Software/Velmorak/Old/PasswordManager"},
        {"path with slash", R"(<Predecessor value="Old" configpath="Software/Velmorak/Old/"/>)",
         L"Software/Velmorak/Old/PasswordManager"},
        {"only the first counts", R"(<Predecessor value="A" configpath=""/><Predecessor value="B" configpath="Software/B"/>)",
         L""},
        {"no configpath", R"(<Predecessor value="Old"/>)", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductFolder folder(ProductXml("T", std::string("<PredecessorIDs>") + row.predecessors + "</PredecessorIDs>"));
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        CProductPasswordManagerHost host(*product, nullptr);
        EXPECT_EQ(host.GetPredecessorSettingsKey(), row.key);
    }
}
