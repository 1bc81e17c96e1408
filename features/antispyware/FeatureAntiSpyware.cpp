#include "features/antispyware/FeatureAntiSpyware.h"
#include "core/resources/ResourceProvider.h"
#include "features/antispyware/AntiSpywareDlg.h"
#include "features/antispyware/AntiSpywareProgram.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

namespace {
const wchar_t* const ICON_NAME = L"IDI_FEATURE_ANTISPYWARE";
}

TStrW CFeatureAntiSpyware::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
        return GetStringTableText(L"IDS_ANTISPYWARE_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetStringTableText(L"IDS_ANTISPYWARE_NAME_SUITE");
    default:
        return GetStringTableText(L"IDS_ANTISPYWARE_NAME");
    }
}

int CFeatureAntiSpyware::ShowMainUI()
{
    CAntiSpywareDlg start;
    start.CopyFrom(GetUI());
    (void)start.Run();   // the user has been told; the feature process ends normally either way
    return RESULT_SUCCESS;
}

int CFeatureAntiSpyware::AddTrayMenuItems(CEZMenuItemArray& items)
{
    if (IsAntiSpywareProgramInstalled())
        if (items.AddItem(TRAY_COMMAND_OPEN, GetStringTableText(L"IDS_ANTISPYWARE_TRAY_NAME"), GetSmallIcon(), GetIcon(), 0) < 0)
            return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureAntiSpyware::ExecuteTrayCommand(int command)
{
    if (command == TRAY_COMMAND_OPEN)
        (void)ExecuteCommand(L"");   // the feature process reports its own failures
    return RESULT_SUCCESS;
}

const CBitmapResource* CFeatureAntiSpyware::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_ANTISPYWARE");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeatureAntiSpyware::GetIcon()
{
    return GetResourceProvider().LoadIcon(ICON_NAME);
}

HICON CFeatureAntiSpyware::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(ICON_NAME);
}

int CFeatureAntiSpyware::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

} // namespace Velmorak
