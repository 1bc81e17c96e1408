// Tests of the password policies the product hands to its features: which types each allows,
// that each is made once, and that they outlive the features at shutdown.
#include "passwords/policy/PasswordPolicy.h"
#include "product/feature/FeatureImpl.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

std::vector<std::wstring> TypesOf(IPasswordPolicy* policy)
{
    TArray<TStrW> types;
    policy->GetSupportedTypes(types);
    std::vector<std::wstring> out;
    for (const TStrW& type : types)
        out.push_back(type.GetBuffer());
    return out;
}

// Keeps the policy it was given and reads it again while the product releases it.
template <int N>
class CPolicyFeature : public TFeature<CPolicyFeature<N>> {
public:
    ~CPolicyFeature() override
    {
        if (s_policy)
            s_typesAtRelease = TypesOf(s_policy);
    }
    TStrW GetID() override { return TStrW(N == 1 ? L"Safe" : L"Shredder"); }
    int GetFeatureNumber() override { return N; }
    int ShowMainUI() override { return 0; }
    static IPasswordPolicy* s_policy;
    static std::vector<std::wstring> s_typesAtRelease;
};
template <int N>
IPasswordPolicy* CPolicyFeature<N>::s_policy = nullptr;
template <int N>
std::vector<std::wstring> CPolicyFeature<N>::s_typesAtRelease;

const char kFeatures[] = R"(<FeatureIDs><Feature value="Safe" supportkeydevice="yes"/><Feature value="Shredder"/></FeatureIDs>)";

// An initialised product of the description with its two features created: the safe, listed
// with key devices, and the shredder.
struct CPolicyProduct {
    explicit CPolicyProduct(const std::string& body) : folder(ProductXml(UniqueProductId("Policy"), kFeatures + body))
    {
        product.reset(folder.NewProduct());
        if (!product || product->Init(false) != RESULT_SUCCESS)
            return;
        product->RegisterFeatureFactory(L"Safe", &CPolicyFeature<1>::Create);
        product->RegisterFeatureFactory(L"Shredder", &CPolicyFeature<2>::Create);
        safe = product->FindFeatureObject(L"Safe");
        shredder = product->FindFeatureObject(L"Shredder");
    }
    CTestProductFolder folder;
    CProductHolder product;
    CFeature* safe = nullptr;
    CFeature* shredder = nullptr;
};

} // namespace

TEST(ProductPasswordPolicy, KeyDeviceFeaturesGetTheKeyDevicePolicy)
{
    const struct {
        const char* name;
        const char* properties;
        std::vector<std::wstring> keyDeviceTypes;
    } rows[] = {
        {"typed and key devices", "", {L"TEXT", L"KEY_DEVICE"}},
        {"key devices enforced", R"(<Properties><bEnforceKeyDevice value="1"/></Properties>)", {L"KEY_DEVICE"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CPolicyProduct f(row.properties);
        ASSERT_TRUE(f.safe && f.shredder);
        CXMLProduct* product = f.product.get();
        CFeature* safe = f.safe;
        CFeature* shredder = f.shredder;

        IPasswordPolicy* text = product->GetPasswordPolicy();
        IPasswordPolicy* keyDevice = product->GetPasswordPolicyForFeature(safe);
        ASSERT_TRUE(text && keyDevice);
        EXPECT_NE(text, keyDevice);
        EXPECT_EQ(TypesOf(text), std::vector<std::wstring>{L"TEXT"});
        EXPECT_EQ(TypesOf(keyDevice), row.keyDeviceTypes);
        // each is made once and kept
        EXPECT_EQ(product->GetPasswordPolicyForFeature(shredder), text);
        EXPECT_EQ(product->GetPasswordPolicyForFeature(nullptr), text);
        EXPECT_EQ(product->GetPasswordPolicyForFeature(safe), keyDevice);
        EXPECT_EQ(product->GetPasswordPolicy(), text);
    }
}

TEST(ProductPasswordPolicy, FeaturesStillReadTheirPolicyWhileTheProductReleasesThem)
{
    CPolicyProduct f("");
    ASSERT_TRUE(f.safe && f.shredder);
    CXMLProduct* product = f.product.get();
    CFeature* safe = f.safe;
    CFeature* shredder = f.shredder;
    CPolicyFeature<1>::s_policy = product->GetPasswordPolicyForFeature(safe);
    CPolicyFeature<2>::s_policy = product->GetPasswordPolicyForFeature(shredder);
    CPolicyFeature<1>::s_typesAtRelease.clear();
    CPolicyFeature<2>::s_typesAtRelease.clear();

    EXPECT_EQ(product->Shutdown(), RESULT_SUCCESS);
    EXPECT_EQ(CPolicyFeature<1>::s_typesAtRelease, (std::vector<std::wstring>{L"TEXT", L"KEY_DEVICE"}));
    EXPECT_EQ(CPolicyFeature<2>::s_typesAtRelease, std::vector<std::wstring>{L"TEXT"});
    CPolicyFeature<1>::s_policy = nullptr;
    CPolicyFeature<2>::s_policy = nullptr;
}

TEST(ProductPasswordPolicy, PredecessorConfigurationPaths)
{
    CTestProductFolder folder(ProductXml(
        "T", R"(<PredecessorIDs><Predecessor value="Old" configpath="Software/Velmorak/Old"/><Predecessor value="Bare"/></PredecessorIDs>)"));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    TStrW path(L"stale");
    EXPECT_EQ(product->GetPredecessorConfigPath(L"Old", path), RESULT_SUCCESS);
    EXPECT_STREQ(path.GetBuffer(), L"Software/Velmorak/Old");
    EXPECT_EQ(product->GetPredecessorConfigPath(L"Bare", path), RESULT_SUCCESS);
    EXPECT_TRUE(path.IsEmpty());
    path = L"stale";
    EXPECT_EQ(product->GetPredecessorConfigPath(L"old", path), RESULT_ERROR);
    EXPECT_TRUE(path.IsEmpty());
}
