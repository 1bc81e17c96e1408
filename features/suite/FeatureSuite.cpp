#include "features/suite/FeatureSuite.h"
#include "core/resources/ResourceProvider.h"
#include "features/suite/SuiteDlg.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

TStrW CFeatureSuite::GetName(int kind)
{
    CProduct* product = GetProduct();
    return product ? product->GetName(kind) : TStrW(L"");
}

int CFeatureSuite::ShowMainUI()
{
    CSuiteDlg dialog(GetProduct());
    dialog.CopyFrom(GetUI());
    (void)dialog.DoModal();   // Close and Cancel end the window alike
    return RESULT_SUCCESS;
}

int CFeatureSuite::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    TStrW text = product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : TStrW(L"");
    // The tray menu destroys the icons of its entries; the product keeps its own, so the entry
    // gets copies.
    HICON small = GetSmallIcon();
    HICON large = GetIcon();
    if (items.AddItem(TRAY_COMMAND_OPEN, text, small ? CopyIcon(small) : nullptr, large ? CopyIcon(large) : nullptr, 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureSuite::ExecuteTrayCommand(int command)
{
    if (command == TRAY_COMMAND_OPEN)
        (void)ExecuteCommand(L"");   // the launcher's process reports its own failures
    return RESULT_SUCCESS;
}

HICON CFeatureSuite::GetIcon()
{
    CProduct* product = GetProduct();
    return product ? product->GetProductIcon() : nullptr;
}

HICON CFeatureSuite::GetSmallIcon()
{
    CProduct* product = GetProduct();
    return product ? product->GetProductSmallIcon() : nullptr;
}

HICON CFeatureSuite::GetTrayIcon()
{
    return GetResourceProvider().LoadIconSmall(L"IDI_PRODUCT");
}

HICON CFeatureSuite::LoadFeatureIcon(bool large)
{
    HICON icon = large ? GetIcon() : GetSmallIcon();
    return icon ? CopyIcon(icon) : nullptr;
}

int CFeatureSuite::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

} // namespace Velmorak
