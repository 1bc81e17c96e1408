// The secure-surfing service: initialisation and the surf-check address.
#include "features/securesurfing/service/SecureSurfing.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/placeholders/UrlQuery.h"
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/service/DlgSecureSurfing.h"
#include "features/securesurfing/toolbar/SecureSurfingIEPToolbar.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"

namespace Velmorak {
namespace SecureSurfing {

CSecureSurfing::~CSecureSurfing()
{
    for (int i = 0; i < m_toolbars.GetCount(); ++i)
        delete m_toolbars[i];
    m_toolbars.RemoveAll();
}

int CSecureSurfing::Init(SecureSurfingEngine::ISecureSurfingEngine* engine, CFeature* feature)
{
    if (m_initialized)
        return RESULT_SUCCESS;
    m_engine = engine;
    m_feature = feature;
    m_initialized = 1;
    return m_engine ? m_engine->InitializeDefaults() : RESULT_SUCCESS;
}

int CSecureSurfing::RunMainDialog(HWND parent, int panel)
{
    CUI* ui = m_feature ? m_feature->GetUI() : nullptr;
    if (!ui || !m_engine)
        return RESULT_OBJECT_NOT_INIT;
    return CDlgSecureSurfing::Run(*ui, *this, parent, panel);
}

int CSecureSurfing::ShowMainDialog(HWND parent)
{
    return RunMainDialog(parent, 0);
}

int CSecureSurfing::ShowMainDialogSecondPanel(HWND parent)
{
    return RunMainDialog(parent, 1);
}

TStrW CSecureSurfing::GetSurfCheckURL()
{
    const TStrW realIp = m_engine ? m_engine->QueryRealIP() : TStrW();
    CTagMap parameters;
    parameters.SetTag(L"realip", realIp);
    CProduct* product = m_feature ? m_feature->GetProduct() : nullptr;
    const TStrW address = product ? product->GetWebUrl(L"surfcheck") : TStrW();
    return AppendUrlParameters(address, parameters);
}

HWND CSecureSurfing::CreateToolbar(CUI* ui, HWND parent, IWebBrowser2* browser)
{
    auto* toolbar = new CSecureSurfingIEPToolbar(this, m_engine, browser, ui);
    m_toolbars.Add(toolbar);
    return toolbar->CreateToolbar(parent);
}

} // namespace SecureSurfing
} // namespace Velmorak
