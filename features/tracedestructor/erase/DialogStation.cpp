// Published dialog windows.
#include "features/tracedestructor/erase/DialogStation.h"
#include "core/base/Result.h"
#include "core/system/MemoryMapping.h"
#include "product/feature/Feature.h"
#include "product/ui/UI.h"
#include "ui/host/ProductHost.h"
#include <cstdint>

namespace Velmorak {

TStrW MakeDialogStationName(CUI* ui, const wchar_t* dialog)
{
    IProductHost* product = ui ? ui->GetProduct() : nullptr;
    CFeature* feature = ui ? ui->GetFeatureObject() : nullptr;
    return TStrW(L"VelmorakDialogEx.") + (product ? product->GetName(PRODUCT_NAME_PLAIN) : TStrW()) + L"." +
           (feature ? feature->GetName(0) : TStrW()) + L"." + dialog;
}

HWND ReadPublishedWindow(const wchar_t* name)
{
    CMemoryMapping mapping;
    if (mapping.Create(name, sizeof(uint32_t)) != RESULT_SUCCESS)
        return nullptr;
    return reinterpret_cast<HWND>(uintptr_t(*static_cast<const uint32_t*>(mapping.Data())));
}

} // namespace Velmorak
