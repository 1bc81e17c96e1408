// The safe feature's service: the collection and the safe window.
#include "features/safe/feature/SafeService.h"
#include "core/base/Result.h"
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/config/SafeSettings.h"
#include "features/safe/window/DlgSafe.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"

namespace Velmorak {
namespace Safe {

CSafe::~CSafe()
{
    delete m_collection;
    m_collection = nullptr;
}

int CSafe::Initialize(CFeature* feature, LiveEncryptionEngine::ILiveEncryptionEngine* engine,
                      CSafeResources* resources)
{
    if (m_initialized)
        return RESULT_SUCCESS;
    if (!engine)
        return RESULT_OBJECT_NOT_INIT;
    m_feature = feature;
    m_product = feature ? feature->GetProduct() : nullptr;
    m_collection = new CMultidriveSafe(m_product, engine, resources);
    m_initialized = 1;
    return RESULT_SUCCESS;
}

IMultidriveSafe* CSafe::GetMultidriveSafe()
{
    return m_collection;
}

int CSafe::ShowSafeWindow(CUI* ui, int startHidden)
{
    CDlgSafe window;
    window.CopyFrom(ui);
    window.GetUI().CopyFrom(ui);
    window.Init(ui, this);
    window.SetStartHidden(startHidden != 0);
    (void)window.DoModal(nullptr);   // the window's result says nothing the feature acts on
    return RESULT_SUCCESS;
}

int CSafe::MaintainSafe(CUI* ui, TStrW id)
{
    return Safe::MaintainSafe(ui, m_collection, id);
}

int CSafe::IsConfigPanelShown()
{
    return m_product ? m_product->IsFeatureConfigPanelShown(m_feature) : 0;
}

int CSafe::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    if (IsConfigPanelShown())
        panels.Add(&m_rootPanel);
    return RESULT_SUCCESS;
}

} // namespace Safe
} // namespace Velmorak
