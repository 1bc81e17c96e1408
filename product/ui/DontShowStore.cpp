// The don't-show store below the product's configuration.
#include "product/ui/DontShowStore.h"
#include "core/registry/Config.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

CConfig* ConfigOf(CUI& ui, const wchar_t* key)
{
    CProduct* product = ui.GetProductObject();
    if (!product || !key || !*key)
        return nullptr;
    return product->GetConfig();
}

} // namespace

DWORD ReadDontShowValue(CUI& ui, const wchar_t* key)
{
    CConfig* config = ConfigOf(ui, key);
    return config ? ReadDontShowDialogs(*config, key) : 0;
}

void WriteDontShowValue(CUI& ui, const wchar_t* key, DWORD value)
{
    if (CConfig* config = ConfigOf(ui, key))
        WriteDontShowDialogs(*config, key, value);
}

} // namespace Velmorak
