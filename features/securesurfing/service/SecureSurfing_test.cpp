// Tests of the secure-surfing service and its settings: initialised once, the filters where the
// agent reads them, the defaults, and the surf-check address with the real address.
#include "features/securesurfing/service/SecureSurfing.h"
#include "features/securesurfing/service/SecureSurfingSettings.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "product/feature/FeatureImpl.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfingEngine;

namespace {

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

class CSurfFeature : public TFeature<CSurfFeature> {
public:
    TStrW GetID() override { return TStrW(L"SecureSurfing"); }
    int GetFeatureNumber() override { return 7; }
    int ShowMainUI() override { return 0; }
    int OnInit() override { return 0; }
};

} // namespace

TEST(SecureSurfingService, FiltersLiveWhereTheAgentReadsThem)
{
    CTestRegistryKey agentKey, productKey;
    CSecureSurfingEngineConfig agent;
    agent.SetPath(agentKey.Path());
    CSecureSurfingFilterItems filters;
    filters.Bind(&agent);
    CConfig product(productKey.Path());
    CShowGlobeItem showGlobe(&product);

    // nothing stored: every filter off, no agent text, the globe
    EXPECT_EQ(W(filters.m_strAlternativeAgentID.ReadEffective()), L"");
    EXPECT_EQ(showGlobe.ReadEffective(), 1);
    EXPECT_EQ(showGlobe.GetFlags(), 65567u);

    const struct {
        const char* name;
        IConfigItemBOOL& item;
        const wchar_t* key;
        const wchar_t* value;
    } rows[] = {
        {"agent id", filters.m_bFilterAgentID, L"SecureSurfing/AgentID", L"Change"},
        {"activex", filters.m_bFilterActiveX, L"SecureSurfing/ActiveX", L"BlockAll"},
        {"cookies", filters.m_bFilterCookies, L"SecureSurfing/Cookies", L"BlockAll"},
        {"referer", filters.m_bFilterReferer, L"SecureSurfing/Referer", L"Hide"},
        {"scripts", filters.m_bFilterScripts, L"SecureSurfing/Scripts", L"FilterAll"},
        {"popups", filters.m_bFilterScriptsPopupWindow, L"SecureSurfing/Scripts", L"PopupWindows"},
        {"onclose", filters.m_bFilterScriptsOnClose, L"SecureSurfing/Scripts", L"OnClose"},
        {"mouse", filters.m_bFilterScriptsMouseFunction, L"SecureSurfing/Scripts", L"MouseFunction"},
        {"sound", filters.m_bFilterScriptsBackgroundSound, L"SecureSurfing/Scripts", L"BackgroundSound"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.item.ReadEffective(), 0);
        EXPECT_EQ(row.item.GetFlags(), 31u);
        row.item.WriteUser(1);
        DWORD stored = 0;
        ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, agentKey.Sub(row.key), row.value, stored), 0);
        EXPECT_EQ(stored, 1u);
        EXPECT_EQ(row.item.ReadEffective(), 1);
    }
    filters.m_strAlternativeAgentID.WriteUser(L"Mozilla/4.0 (compatible)");
    TStrW text;
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, agentKey.Sub(L"SecureSurfing/AgentID"), L"AlternativeAgentID", text), 0);
    EXPECT_EQ(W(text), L"Mozilla/4.0 (compatible)");
    showGlobe.WriteUser(0);
    EXPECT_EQ(showGlobe.ReadEffective(), 0);
    DWORD stored = 1;
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, productKey.Sub(L"SecureSurfing"), L"ShowGlobe", stored), 0);
    EXPECT_EQ(stored, 0u);
}

TEST(SecureSurfingService, InitialisedOnceAndTheSurfCheckAddress)
{
    CTestRegistryKey key;
    CSecureSurfingEngine first(L"service.example"), second(L"other.example");
    first.SetRegistryPath(key.Path());
    second.SetRegistryPath(key.Path());
    CSecureSurfing service;
    EXPECT_EQ(service.IsInitialized(), 0);
    EXPECT_EQ(service.GetEngine(), nullptr);

    CLanguageScope language(L"EN");
    CTestProductFolder folder(ProductXml(UniqueProductId("Surf"),
                                         "<Name value=\"Tavrix\"/><Properties><strWebHost value=\"surf.example\"/></Properties>"));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    CFeature* feature = CSurfFeature::Create();
    feature->SetProduct(product.get());

    ASSERT_EQ(service.Init(&first, feature), 0);
    EXPECT_EQ(service.IsInitialized(), 1);
    EXPECT_EQ(service.GetEngine(), &first);
    const TStrW proxy = key.Sub(L"SecureSurfing/Proxy");
    TStrW updateUrl;
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, proxy, L"UpdateURL", updateUrl), 0);
    EXPECT_NE(W(updateUrl).find(L"service.example"), std::wstring::npos);

    // a second Init keeps the first engine and does not write the defaults again
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, proxy, L"UpdateURL", L"kept"), 0);
    EXPECT_EQ(service.Init(&second, nullptr), 0);
    EXPECT_EQ(service.GetEngine(), &first);
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, proxy, L"UpdateURL", updateUrl), 0);
    EXPECT_EQ(W(updateUrl), L"kept");

    // the agent is not installed here: its stored answer is used
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, proxy, L"RealIP", L"127.0.0.1"), 0);
    const std::wstring url = W(service.GetSurfCheckURL());
    EXPECT_EQ(url.rfind(L"http://surf.example/", 0), 0u) << std::string(url.begin(), url.end());
    EXPECT_NE(url.find(L"area=surfcheck"), std::wstring::npos);
    const std::wstring tail = L"&realip=127.0.0.1";
    ASSERT_GE(url.size(), tail.size());
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
    feature->Release();
}
