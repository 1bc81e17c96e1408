// TavrixSE: the in-process server Explorer loads for its context menus. The entry point only
// remembers the instance; the first export starts what the hosted features need (window
// classes, the window library's module, rich edit, GDI+, the process-wide services) outside the
// loader lock, and leaves COM's apartment to the host.
#include "core/com/ClassFactory.h"
#include "core/com/ServerCounts.h"
#include "core/com/ServerLibrary.h"
#include "core/registry/DeveloperConfig.h"
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "shellext/handler/TavrixShellExtension.h"
#include "shellext/server/HandlerIdentity.h"
#include "shellext/server/ShellExtensionRegistration.h"
#include "shredding/EngineShredder.h"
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
    // stays loaded for the process: the features' rich-edit controls need it
    if (!LoadLibraryW(L"RichEd20.dll"))
        (void)LoadLibraryW(L"RichEd32.dll");  // without either the controls are plain
    Gdiplus::GdiplusStartupInput input;
    input.SuppressBackgroundThread = TRUE;
    Gdiplus::GdiplusStartupOutput output = {};
    ULONG_PTR token = 0, hook = 0;
    // kept for the process: shutting GDI+ down while Explorer may still draw our bitmaps would
    // be worse than leaving it to the process's end
    if (Gdiplus::GdiplusStartup(&token, &input, &output) == Gdiplus::Ok && output.NotificationHook)
        (void)output.NotificationHook(&hook);
    InstallShredEngine();
    InstallPasswordService();
    InstallKeyDeviceService();
}

Com::CServerLibrary s_library(&StartUp);

// Registers or removes the handler under the identity this library's product gives it.
HRESULT ChangeRegistration(HRESULT (*change)(const CHandlerIdentity&, Com::CServerRegistration&))
{
    try {
        s_library.EnsureStarted();
        CHandlerIdentity identity;
        if (LookUpHandlerIdentity(s_library.GetPath(), identity) != 0)
            return E_FAIL;
        Com::CServerRegistration registration;
        return change(identity, registration);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return s_library.Attach(instance);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    try {
        if (out)
            *out = nullptr;
        if (GetDeveloperConfig().IsDisableShellExtension())
            return E_FAIL;
        s_library.EnsureStarted();
        CHandlerIdentity identity;
        if (LookUpHandlerIdentity(s_library.GetPath(), identity) != 0)
            return E_NOINTERFACE;
        if (!out)
            return E_POINTER;
        if (!IsEqualCLSID(clsid, identity.clsid))
            return CLASS_E_CLASSNOTAVAILABLE;
        return Com::TClassFactory<CTavrixShellExtension>::Create(iid, out);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return Com::CanUnloadServer();
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer()
{
    return ChangeRegistration(&WriteShellExtensionRegistration);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return ChangeRegistration(&RemoveShellExtensionRegistration);
}
