// TavrixIEP: the in-process server Internet Explorer loads for the suite's bands. The entry
// point only remembers the instance; the first export starts what the hosted feature needs
// (window classes, the window library's module, rich edit, GDI+) outside the loader lock, and
// leaves COM's apartment to the browser.
#include "browserband/band/BandRegistration.h"
#include "browserband/band/BandServer.h"
#include "browserband/band/TavrixInternetExplorerPlugin.h"
#include "core/com/ServerCounts.h"
#include "core/com/ServerLibrary.h"
#include "product/program/HostedLibrary.h"
#include <windows.h>

using namespace Velmorak;

namespace {

void StartUp(HINSTANCE instance)
{
    StartHostedLibrary(instance);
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
        (void)Server().Build();   // without a description no class is served: the counts decide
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
