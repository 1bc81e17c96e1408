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
#include "product/program/HostedLibrary.h"
#include "shellext/handler/TavrixShellExtension.h"
#include "shellext/server/HandlerIdentity.h"
#include "shellext/server/ShellExtensionRegistration.h"
#include "shredding/EngineShredder.h"
#include <windows.h>

using namespace Velmorak;

namespace {

void StartUp(HINSTANCE instance)
{
    StartHostedLibrary(instance);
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
