// The secure surfing feature in its product: names, numbers, setup files and entries, the help
// tree the product property trims, the agent text of the first-time set-up (also from a
// translation whose placeholders do not fit) and the filters bound to the agent's settings.
#include "features/securesurfing/feature/FeatureSecureSurfing.h"
#include "core/registry/Registry.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "product/feature/HelpTopic.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Velmorak {
namespace {

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The agent's registry root as the feature's client has it (the product's program never moves it).
void DeleteAgentRoot()
{
    (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSecureSurfingEngineBasePath);   // may be missing
}

class FeatureSecureSurfing : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteAgentRoot();
        m_product = MakeProduct("");
        ASSERT_TRUE(m_product);
        m_feature = static_cast<CFeatureSecureSurfing*>(CFeatureSecureSurfing::Create());
        m_feature->SetProduct(m_product);
    }
    void TearDown() override
    {
        (void)m_feature->ReleaseLast();
        for (CRecordingProduct* product : m_products)
            product->Release();
        DeleteAgentRoot();
    }
    CRecordingProduct* MakeProduct(const std::string& body)
    {
        m_folders.emplace_back(new CTestProductFolder(
            ProductXml(UniqueProductId("surffeature"), "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                                          std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>" +
                                                          body)));
        CRecordingProduct* product = m_folders.back()->NewProduct();
        if (product)
            m_products.push_back(product);
        return product;
    }
    std::wstring AgentText()
    {
        TStrW text;
        (void)RegistryReadString(HKEY_CURRENT_USER, TStrW(kSecureSurfingEngineBasePath) + L"/SecureSurfing/AgentID",
                                 L"AlternativeAgentID", text);   // missing: empty
        return W(text);
    }

    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    std::vector<std::unique_ptr<CTestProductFolder>> m_folders;
    std::vector<CRecordingProduct*> m_products;
    CRecordingProduct* m_product = nullptr;
    CFeatureSecureSurfing* m_feature = nullptr;
};

TEST_F(FeatureSecureSurfing, NamesNumbersFilesAndEntries)
{
    EXPECT_EQ(W(m_feature->GetID()), L"SecureSurfing");
    EXPECT_EQ(m_feature->GetFeatureNumber(), 8);
    EXPECT_EQ(m_feature->RunsInOwnProcess(), 1);
    EXPECT_EQ(W(m_feature->GetName(0)), L"Secure Surfing");
    const std::wstring shortName = W(m_feature->GetName(1)), fullName = W(m_feature->GetName(2));
    EXPECT_EQ(W(m_feature->GetName(0)), shortName);
    for (int kind : {-1, 3, 4, 5, 6, 7})
        EXPECT_EQ(W(m_feature->GetName(kind)), fullName) << kind;
    EXPECT_EQ(m_feature->HasCapability(FEATURE_CAPABILITY_BROWSER_PLUGIN), 1);
    EXPECT_EQ(m_feature->HasCapability(FEATURE_CAPABILITY_SHELL_EXTENSION), 0);
    EXPECT_EQ(m_feature->HasCapability(FEATURE_CAPABILITY_MAIL_OPERATIONS), 0);
    EXPECT_NE(m_feature->GetIcon(), nullptr);
    EXPECT_NE(m_feature->GetSmallIcon(), nullptr);

    TArray<TStrW> targets, sources;
    ASSERT_EQ(m_feature->GetAdditionalFiles(targets, sources), RESULT_SUCCESS);
    const wchar_t* const globe[] = {L"3d.dll",       L"background.dat", L"background.png",
                                    L"crosshair.dat", L"crosshair.png",  L"earth.dat",
                                    L"earth.png",     L"server.dat",     L"server.png"};
    ASSERT_EQ(sources.GetCount(), 9);
    ASSERT_EQ(targets.GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(W(sources[i]), std::wstring(L"[RELEASEDIR]") + globe[i]);
        EXPECT_EQ(W(targets[i]), L"[INSTALLDIR]");
    }
    TArray<TStrW> modules, entries, identifiers;
    ASSERT_EQ(m_feature->GetMergeModules(modules), RESULT_SUCCESS);
    ASSERT_EQ(modules.GetCount(), 1);
    EXPECT_EQ(W(modules[0]).rfind(L"[RELEASEDIR]", 0), 0u);
    ASSERT_EQ(m_feature->GetEntries(entries), RESULT_SUCCESS);
    ASSERT_EQ(entries.GetCount(), 1);
    EXPECT_EQ(W(entries[0]), L"comfortandsecurity");
    EXPECT_EQ(m_feature->RunEntry(L"x"), RESULT_NOT_IMPLEMENTED);
    ASSERT_EQ(m_feature->GetIdentifiers(identifiers), RESULT_SUCCESS);
    ASSERT_EQ(identifiers.GetCount(), 1);
    EXPECT_EQ(W(identifiers[0]), L"FeatureSecureSurfing");

    // the logo is read once and kept
    const CBitmapResource* logo = m_feature->GetLogoBitmap();
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->IsEmpty());
    EXPECT_EQ(m_feature->GetLogoBitmap(), logo);

    // the settings pages: the agent's, the excluded sites, the display
    TArray<IConfigPanel*, IConfigPanel*> panels;
    ASSERT_EQ(m_feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 3);
    EXPECT_NE(dynamic_cast<SecureSurfing::CConfigPanelSecureSurfing*>(panels[0]), nullptr);
    EXPECT_NE(dynamic_cast<SecureSurfing::CConfigPanelSecureSurfingBlacklist*>(panels[1]), nullptr);
    EXPECT_NE(dynamic_cast<SecureSurfing::CConfigPanelSecureSurfingDisplay*>(panels[2]), nullptr);

    // the factory keeps its one object and counts the second caller
    CFeature* again = CFeatureSecureSurfing::Create();
    EXPECT_EQ(again, static_cast<CFeature*>(m_feature));
    EXPECT_EQ(again->Release(), 1);
}

TEST_F(FeatureSecureSurfing, HelpTreeFollowsTheComfortProperty)
{
    const struct {
        const char* name;
        const char* body;
        std::vector<std::wstring> children;
    } rows[] = {
        {"property missing", "",
         {L"IDH_SECURESURFING_FILTER", L"IDH_SECURESURFING_CONFIG", L"IDH_SECURESURFING_TROUBLESHOOTING"}},
        {"comfort and security off",
         "<Properties><SecureSurfing_bIsComfortAndSecurityActivated value=\"0\"/></Properties>",
         {L"IDH_SECURESURFING_CONFIG", L"IDH_SECURESURFING_TROUBLESHOOTING"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordingProduct* product = MakeProduct(row.body);
        ASSERT_TRUE(product);
        m_feature->SetProduct(product);
        CHelpTopic topic;
        TArray<TStrW> files;
        ASSERT_EQ(m_feature->GetHelpTopics(topic, files), RESULT_SUCCESS);
        EXPECT_EQ(W(topic.GetId()), L"IDH_SECURESURFING_INDEX");
        EXPECT_FALSE(topic.GetTitle().IsEmpty());
        std::vector<std::wstring> children;
        for (int i = 0; i < topic.GetChildCount(); ++i) {
            children.push_back(W(topic.GetChild(i).GetId()));
            EXPECT_FALSE(topic.GetChild(i).GetTitle().IsEmpty()) << i;
        }
        EXPECT_EQ(children, row.children);
    }
    m_feature->SetProduct(m_product);
}

// The agent text is a format from a string table: a translation with other placeholders is
// written as it stands, never read as a format (a "%n" there would write through the stack).
TEST_F(FeatureSecureSurfing, FirstTimeSetUpWritesTheAgentText)
{
    const std::wstring verbose = W(m_product->GetVerboseName(1));
    ASSERT_FALSE(verbose.empty());
    ASSERT_EQ(m_feature->OnFirstTimeInit(), RESULT_SUCCESS);
    EXPECT_EQ(AgentText(), L"Mozilla/4.0 (compatible; " + verbose + L")");

    CLanguageScope translated(L"XX");
    ASSERT_EQ(m_feature->OnFirstTimeInit(), RESULT_SUCCESS);
    EXPECT_EQ(AgentText(), L"Agent %s of %s at %n");
}

TEST_F(FeatureSecureSurfing, InitBindsTheFiltersToTheAgentsSettings)
{
    EXPECT_EQ(m_feature->GetEngine(), nullptr);
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    SecureSurfingEngine::ISecureSurfingEngine* engine = m_feature->GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(m_feature->GetService().GetEngine(), engine);
    EXPECT_EQ(m_feature->GetService().IsInitialized(), 1);
    // the agent's pages edit the same agent
    TArray<IConfigPanel*, IConfigPanel*> panels;
    ASSERT_EQ(m_feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 3);
    EXPECT_EQ(dynamic_cast<SecureSurfing::CConfigPanelSecureSurfing&>(*panels[0]).GetEngine(), engine);
    EXPECT_EQ(dynamic_cast<SecureSurfing::CConfigPanelSecureSurfingBlacklist&>(*panels[1]).GetEngine(), engine);
    // the service's defaults went to the agent's root
    DWORD active = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, TStrW(kSecureSurfingEngineBasePath) + L"/SecureSurfing/Proxy/HTTP",
                                L"Active", active),
              RESULT_SUCCESS);
    EXPECT_EQ(active, 1u);

    // the items follow the agent's settings wherever they are
    CTestRegistryKey agentKey;
    engine->SetRegistryPath(agentKey.Path());
    SecureSurfingEngine::CSecureSurfingFilterItems& filters = m_feature->GetFilterItems();
    const struct {
        IConfigItemBOOL& item;
        const wchar_t* key;
        const wchar_t* value;
    } rows[] = {
        {filters.m_bFilterAgentID, L"SecureSurfing/AgentID", L"Change"},
        {filters.m_bFilterActiveX, L"SecureSurfing/ActiveX", L"BlockAll"},
        {filters.m_bFilterCookies, L"SecureSurfing/Cookies", L"BlockAll"},
        {filters.m_bFilterReferer, L"SecureSurfing/Referer", L"Hide"},
        {filters.m_bFilterScripts, L"SecureSurfing/Scripts", L"FilterAll"},
        {filters.m_bFilterScriptsPopupWindow, L"SecureSurfing/Scripts", L"PopupWindows"},
        {filters.m_bFilterScriptsOnClose, L"SecureSurfing/Scripts", L"OnClose"},
        {filters.m_bFilterScriptsMouseFunction, L"SecureSurfing/Scripts", L"MouseFunction"},
        {filters.m_bFilterScriptsBackgroundSound, L"SecureSurfing/Scripts", L"BackgroundSound"},
    };
    for (const auto& row : rows) {
        row.item.WriteUser(1);
        DWORD value = 0;
        EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, agentKey.Sub(row.key), row.value, value), RESULT_SUCCESS)
            << TStrA(row.value).GetBuffer();
        EXPECT_EQ(value, 1u);
    }
    filters.m_strAlternativeAgentID.WriteUser(L"Agent");
    TStrW text;
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, agentKey.Sub(L"SecureSurfing/AgentID"), L"AlternativeAgentID", text),
              RESULT_SUCCESS);
    EXPECT_EQ(W(text), L"Agent");
}

} // namespace
} // namespace Velmorak
