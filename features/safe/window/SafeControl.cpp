// The shared state block of the safe window's parts.
#include "features/safe/window/SafeControl.h"
#include "features/safe/window/Safe.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

void CSafeControl::Assign(const CSafeControl& other)
{
    m_tags.RemoveAll();
    m_tags.SetTags(other.m_tags);
    m_safe = other.m_safe;
    if (IMultidriveSafe* collection = m_safe ? m_safe->GetMultidriveSafe() : nullptr) {
        m_collection = collection;
        m_resources = collection->GetResources();
    }
    m_settings.SetPath(other.m_settings.GetPath());
    OnChanged();
}

void CSafeControl::Init(CUI* ui, ISafe* safe)
{
    m_tags.RemoveAll();
    CProduct* product = ui ? ui->GetProductObject() : nullptr;
    CFeature* feature = ui ? ui->GetFeatureObject() : nullptr;
    const TStrW title = product && feature ? product->GetFeatureTitleOf(feature, PRODUCT_NAME_FULL) : TStrW();
    m_tags.SetTag(L"FEATURENAME", title);
    m_tags.SetTag(L"APPNAME", title);
    m_safe = safe;
    if (product && product->GetConfig())
        m_settings.SetPath(product->GetConfig()->GetPath());
    if (IMultidriveSafe* collection = safe ? safe->GetMultidriveSafe() : nullptr) {
        m_collection = collection;
        m_resources = collection->GetResources();
    }
    OnChanged();
}

} // namespace Safe
} // namespace Velmorak
