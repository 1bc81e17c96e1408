// TavrixIEP: the in-process server Internet Explorer loads for the suite's bands. The entry
// point only remembers the instance; the first export starts what the hosted feature needs
// (window classes, the window library's module, rich edit, GDI+) outside the loader lock, and
// leaves COM's apartment to the browser.
#include "browserband/band/BandRegistration.h"
#include "browserband/band/BandServer.h"
#include "browserband/band/TavrixInternetExplorerPlugin.h"
#include "core/com/ServerCounts.h"
#include "core/com/ServerLibrary.h"
#include "ui/window/AppModule.h"
#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>

using namespace Velmorak;

namespace {

void StartUp(HINSTANCE instance)
{
    // makes the Unicode layer of Windows 98/ME load before any window exists
    DefWindowProcW(nullptr, WM_NULL, 0, 0);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    Zuli::GetAppModule().Init(instance);
    // stays loaded for the process: the feature's rich-edit controls need it
    if (!LoadLibraryW(L"RichEd20.dll"))
        (void)LoadLibraryW(L"RichEd32.dll");  // without either the controls are plain
    Gdiplus::GdiplusStartupInput input;
    input.SuppressBackgroundThread = TRUE;
    Gdiplus::GdiplusStartupOutput output = {};
    ULONG_PTR token = 0, hook = 0;
    // kept for the process: the browser may still draw the band's pictures while it unloads us
    if (Gdiplus::GdiplusStartup(&token, &input, &output) == Gdiplus::Ok && output.NotificationHook)
        (void)output.NotificationHook(&hook);
}

Com::CServerLibrary s_library(&StartUp);

// The library's product with its band features.
CXMLProduct* MakeBandProduct()
{
    CXMLProduct* product = CreateProductFromDescription();
    if (product)
        CTavrixInternetExplorerPlugin::RegisterBandFeatures(*product);
    return product;
}

CBandServer& Server()
{
    static CBandServer server(&MakeBandProduct, &CreateBand<CTavrixInternetExplorerPlugin>);
    return server;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return s_library.Attach(instance);
    }
    // the factories go with the process that made them; the table is not touched under the
    // loader lock
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    try {
        if (out)
            *out = nullptr;
        s_library.EnsureStarted();
        return Server().GetClassObject(clsid, iid, out);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    try {
        s_library.EnsureStarted();
        (void)Server().Build();
    } catch (...) {
        // the counts still answer
    }
    return Com::CanUnloadServer();
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer()
{
    try {
        s_library.EnsureStarted();
        return RegisterBandClasses(Server(), s_library.GetPath(), GetSystemBandRegistrationHost());
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    try {
        s_library.EnsureStarted();
        return UnregisterBandClasses(Server(), GetSystemBandRegistrationHost());
    } catch (...) {
        return E_UNEXPECTED;
    }
}
