// The private favorites feature: names, pictures, help, setup files, the window and the panels.
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"
#include "core/resources/ResourceProvider.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <memory>

namespace Velmorak {

namespace {
const wchar_t kIconName[] = L"IDI_FEATURE_PRIVATEFAVORITES";
} // namespace

void CFeaturePrivateFavorites::MakeContext(CUI& ui)
{
    ui.CopyFrom(GetUI());
    // the window's mapping, its placement and the store are the product's
    if (!ui.GetProductObject() && GetProduct())
        (void)ui.SetProduct(GetProduct()); // without it the window uses the context's own settings
}

TStrW CFeaturePrivateFavorites::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
    case PRODUCT_NAME_TOOLBAR:
        return GetStringTableText(L"IDS_PRIVATEFAVORITES_NAME_SHORT");
    default:
        return GetStringTableText(L"IDS_PRIVATEFAVORITES_NAME");
    }
}

int CFeaturePrivateFavorites::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_PRIVATEFAVORITES_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                              : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_PRIVATEFAVORITES_INDEX", GetText(L"IDS_HELP_PRIVATEFAVORITES_INDEX")));
    return RESULT_SUCCESS;
}

int CFeaturePrivateFavorites::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    sources.Add(TStrW(L"[RELEASEDIR]badpasswordlist.bpl"));
    targets.Add(TStrW(L"[INSTALLDIR]"));
    return RESULT_SUCCESS;
}

int CFeaturePrivateFavorites::ShowMainUI()
{
    CUI ui;
    MakeContext(ui);
    return m_service.Show(&ui);
}

int CFeaturePrivateFavorites::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    const TStrW title = product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL);
    if (items.AddItem(TRAY_OPEN, title, GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeaturePrivateFavorites::ExecuteTrayCommand(int command)
{
    if (command == TRAY_OPEN)
        (void)ExecuteCommand(L"");   // the feature's process reports its own failures
    return RESULT_SUCCESS;
}

const CBitmapResource* CFeaturePrivateFavorites::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded =
            GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_PRIVATEFAVORITES");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeaturePrivateFavorites::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIconName);
}

HICON CFeaturePrivateFavorites::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIconName);
}

HWND CFeaturePrivateFavorites::CreateBandWindow(HWND parent, IWebBrowser2* browser)
{
    CProduct* product = GetProduct();
    if (!product)
        return nullptr;
    const TStrW store = product->GetUserApplicationDataDirectory() + L"favorites.zub";
    CUI ui;
    MakeContext(ui);
    return m_service.CreatePanel(&ui, parent, store, browser);
}

} // namespace Velmorak
