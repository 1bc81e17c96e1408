// Tests of the feature template: one object per class, initialisation, help topics, station and
// the policy source.
#include "product/feature/FeatureImpl.h"
#include "product/feature/HelpTopic.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CSafeFeature : public TFeature<CSafeFeature> {
public:
    TStrW GetID() override { return TStrW(L"Safe"); }
    int GetFeatureNumber() override { return 3; }
    TStrW GetName(int kind) override { return TStrW().Format(L"Safe %i", kind); }
    int ShowMainUI() override { return 0; }
    int OnInit() override { return ++m_onInit, 0; }
    int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override
    {
        (void)topic.AddChild(CHelpTopic(L"IDH_SAFE_A", L"A")); // the index is not needed
        (void)topic.GetChild(-1).AddChild(CHelpTopic(L"IDH_SAFE_B", L"B")); // the index is not needed
        files.Add(TStrW(L"safe.chm"));
        return 0;
    }
    int m_onInit = 0;
};

} // namespace

TEST(FeatureTemplate, OneObjectPerClassInitialisedOnce)
{
    CLanguageScope language(L"EN");
    std::string id = UniqueProductId("Feat");
    CTestProductFolder folder(ProductXml(id, R"(<Name value="P"/><FeatureIDs><Feature value="Safe"/></FeatureIDs>)"));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    product->RegisterFeatureFactory(L"Safe", &CSafeFeature::Create);

    CFeature* feature = CSafeFeature::Create();
    CFeature* again = CSafeFeature::Create();
    EXPECT_EQ(feature, again);
    EXPECT_EQ(feature->GetRefCount(), 2);
    EXPECT_EQ(feature->Release(), 1);   // the object outlives the first release
    EXPECT_EQ(feature->GetRunMode(), RUNMODE_NO_PRODUCT);
    EXPECT_EQ(feature->HasCapability(4), 0);
    EXPECT_EQ(feature->HasCapability(FEATURE_CAPABILITY_RESIDENT), 1);
    EXPECT_EQ(std::wstring(feature->GetDescription(1)), L"");
    EXPECT_EQ(std::wstring(feature->GetShortName()), L"Safe 2");

    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    feature->SetProduct(product.get());
    product->SetRunMode(RUNMODE_PROGRAM);
    EXPECT_EQ(feature->Init(), RESULT_SUCCESS);
    EXPECT_EQ(feature->Init(), RESULT_OBJECT_ALREADY_ACTIVE);
    EXPECT_EQ(static_cast<CSafeFeature*>(feature)->m_onInit, 1);
    EXPECT_EQ(feature->GetState(), 1);
    EXPECT_EQ(feature->GetUI()->GetFeatureObject(), feature);
    EXPECT_EQ(feature->GetUI()->GetProductObject(), product.get());
    EXPECT_EQ(std::wstring(feature->GetUI()->GetContext().m_text), L"Safe 7");
    EXPECT_EQ(std::wstring(static_cast<CIPCStation*>(feature->GetIPCStation())->GetFullName()),
              L"Velmorak.IPCWindow." + Wide(id) + L".Safe");
    EXPECT_EQ(feature->FindOpenWindow(), nullptr);   // no other process runs the feature
    GUID guid = feature->GetGuid(0);
    GUID expected = CreateGuidFromName(Wide(id).c_str(), 0, 3);
    EXPECT_EQ(memcmp(&guid, &expected, sizeof(GUID)), 0);

    // help topics of the feature's own are prefixed with its identifier
    CRecordingUI ui;
    EXPECT_EQ(feature->ShowHelpTopic(&ui, L"Index"), RESULT_SUCCESS);
    EXPECT_EQ(feature->ShowHelpTopic(&ui, L"IDH_X"), RESULT_SUCCESS);
    const std::vector<std::wstring> topics = {L"SAFE_Index", L"IDH_X"};
    EXPECT_EQ(product->m_helpTopics, topics);
    const std::vector<std::wstring> shown = {L"IDH_SAFE_Index", L"IDH_X"};
    EXPECT_EQ(ui.m_help, shown);

    // the product's help-topic tree: the feature's topic takes its first child's id
    ASSERT_EQ(product->FindFeatureObject(L"Safe"), feature);
    CHelpTopic root(L"", L"root");
    TArray<TStrW> files;
    ASSERT_EQ(product->GetHelpTopics(root, files), RESULT_SUCCESS);
    ASSERT_EQ(root.GetChildCount(), 1);
    CHelpTopic& safe = root.GetChild(0);
    EXPECT_EQ(std::wstring(safe.GetId()), L"IDH_SAFE_A");
    EXPECT_EQ(std::wstring(safe.GetTitle()), L"Safe 2");
    EXPECT_EQ(safe.GetChild(-1).GetChild(0).GetOwner(), feature);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(std::wstring(files[0]), L"safe.chm");

    // the product holds the same object and releases it at shutdown
    EXPECT_EQ(feature->GetRefCount(), 2);
    feature->Release();
}

// A policy source named like the feature's in the current folder must not replace the one the
// program ships.
TEST(FeatureTemplate, PolicySourceComesFromTheProgramOnly)
{
    std::string id = UniqueProductId("Adm");
    CTestProductFolder folder(ProductXml(id, ""), {{"res/XMLADM/ADM_SAFE.qya", "<shipped/>", true}});
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    CTestFolder current;
    ASSERT_TRUE(current.WriteFile(L"ADM_SAFE", "<current/>", 10));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(TStrW(current.Path()).Replace(L'/', L'\\')));
    CFeature* feature = CSafeFeature::Create();
    feature->SetProduct(product.get());
    EXPECT_EQ(std::wstring(feature->GetAdmTemplateSource()), L"<shipped/>");
    SetCurrentDirectoryW(previous);
    feature->Release();
}
