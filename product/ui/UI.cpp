// The UI service: context copies, the product and feature it serves, texts and resources. The
// dialogs behind the other operations come with their own classes.
#include "product/ui/UI.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "product/feature/Feature.h"
#include "product/ui/ErrorMessage.h"
#include "product/ui/LocalizedText.h"
#include "product/framework/Product.h"

namespace Velmorak {

namespace {

const wchar_t kVersionMismatch[] = L"UI.DLL: interface versions do not match. Please rebuild.";

HINSTANCE ProgramModule()
{
    return GetModuleHandleW(nullptr);
}

} // namespace

void CUI::CopyFrom(const CUIHost* other)
{
    CUIHost::CopyFrom(other);
    const CUI* service = dynamic_cast<const CUI*>(other);
    m_productObject = service ? service->m_productObject : nullptr;
    m_featureObject = service ? service->m_featureObject : nullptr;
}

int CUI::SetProduct(CProduct* product)
{
    int version = product ? product->GetInterfaceVersion() : 0;
    if (product && version != UI_INTERFACE_VERSION)
        ShowInternalMessage(kVersionMismatch);
    m_productObject = product;
    CUIHost::SetProduct(product);
    return version;
}

int CUI::SetFeature(CFeature* feature)
{
    int version = feature ? feature->GetInterfaceVersion() : 0;
    if (feature && version != UI_INTERFACE_VERSION)
        ShowInternalMessage(kVersionMismatch);
    m_featureObject = feature;
    CUIHost::SetFeature(feature);
    return version;
}

int CUI::LocalizeChildWindows(HWND window)
{
    LocalizeChildWindowTexts(window);
    return RESULT_SUCCESS;
}

TStrW CUI::LoadString(const wchar_t* id)
{
    return LoadStringTableText(id);
}

HBITMAP CUI::LoadBitmapFromModule(int id)
{
    return LoadBitmapW(ProgramModule(), MAKEINTRESOURCEW(id));
}

HICON CUI::LoadIconFromResources(const wchar_t* name)
{
    return GetResourceProvider().LoadIcon(name);
}

HICON CUI::LoadIconFromModule(int id)
{
    return static_cast<HICON>(LoadImageW(ProgramModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0));
}

HICON CUI::LoadSmallIconFromResources(const wchar_t* name)
{
    return GetResourceProvider().LoadIconSmall(name);
}

HICON CUI::LoadSmallIconFromModule(int id)
{
    return static_cast<HICON>(LoadImageW(ProgramModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
}

HCURSOR CUI::LoadCursorFromResources(const wchar_t* name)
{
    return GetResourceProvider().LoadCursor(name);
}

HCURSOR CUI::LoadCursorFromModule(int id)
{
    return LoadCursorW(ProgramModule(), MAKEINTRESOURCEW(id));
}

std::unique_ptr<CBitmapResource> CUI::LoadBitmapFromResources(const wchar_t* name)
{
    return GetResourceProvider().LoadBitmapResource(name);
}

// An error dialog has only OK: what it answers changes nothing.
void CUI::ErrorDlg(const wchar_t* message, int code)
{
    // only OK to press: the answer changes nothing
    (void)ShowMessage(ComposeErrorMessage(message, code, LoadString(L"IDS_ERROR_DLG"), IsShowErrorString()), 0, 3, 1,
                      L"", 0, 0);
}

} // namespace Velmorak
