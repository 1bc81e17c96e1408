// The start-up and the product of a library that hosts the product inside another program.
#include "product/program/HostedLibrary.h"
#include "core/base/Result.h"
#include "core/registry/DeveloperConfig.h"
#include "product/framework/XMLProduct.h"
#include "ui/window/AppModule.h"
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <gdiplus.h>

namespace Velmorak {

void StartHostedLibrary(HINSTANCE instance)
{
    // makes the Unicode layer of Windows 98/ME load before any window exists
    DefWindowProcW(nullptr, WM_NULL, 0, 0);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    Zuli::GetAppModule().Init(instance);
    // stays loaded for the process: the features' rich-edit controls need it
    if (!LoadLibraryW(L"RichEd20.dll"))
        (void)LoadLibraryW(L"RichEd32.dll");  // without either the controls are plain
    Gdiplus::GdiplusStartupInput input;
    input.SuppressBackgroundThread = TRUE;
    Gdiplus::GdiplusStartupOutput output = {};
    ULONG_PTR token = 0, hook = 0;
    // kept for the process: shutting GDI+ down while the host may still draw our bitmaps would
    // be worse than leaving it to the process's end
    if (Gdiplus::GdiplusStartup(&token, &input, &output) == Gdiplus::Ok && output.NotificationHook)
        (void)output.NotificationHook(&hook); // unhooked, GDI+ only misses the thread's idle work
}

CXMLProduct* CreateHostedProduct(const std::function<void(CProduct&)>& registerFeatures)
{
    CXMLProduct* product = CreateProductFromDescription();
    if (!product)
        return nullptr;
    if (registerFeatures)
        registerFeatures(*product);
    int result = RESULT_SUCCESS;
    if (product->GetState() == 0)
        result = product->Init(true);
    // a product the process already had may not have made its features for the host yet
    if (result == RESULT_SUCCESS && product->GetRunMode() != RUNMODE_SHELL_EXTENSION)
        result = product->PrepareRunMode2();
    if (result != RESULT_SUCCESS && result != RESULT_EXPECTED_ERROR && result != RESULT_OBJECT_ALREADY_ACTIVE)
        ShowInternalMessage(L"Could not initialize product.");
    return product;
}

} // namespace Velmorak
