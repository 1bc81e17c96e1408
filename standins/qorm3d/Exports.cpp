// Stand-in for the outside 3D component library "3d.dll" of the secure-surfing globe: the
// two exports, the four classes by name, and a call log for tests (CallLog.h).
#include "QormInterfaces.h"
#include "standins/qorm3d/CallLog.h"
#include "standins/qorm3d/Scene.h"
#include <cwchar>

using namespace Qorm;
using namespace Qorm::Standin;

extern "C" __declspec(dllexport) int __cdecl QormDllObjects(int reserved, int flags, const wchar_t* className,
                                                            Qorm::Interface::Unknown** object)
{
    if (!object || !className)
        return QORM_E_ARGUMENT;
    *object = nullptr;
    CRefCounted* made = nullptr;
    if (wcscmp(className, L"Qorm.Tirvok.View") == 0)
        made = new CView();
    else if (wcscmp(className, L"Qorm.Tirvok.ModelFactory") == 0)
        made = new CModelFactory();
    else if (wcscmp(className, L"Qorm.Tirvok.Widget.Eclectic") == 0)
        made = new CWidget();
    else if (wcscmp(className, L"Qorm.Tirvok.Animation.Linear") == 0)
        made = new CAnimation();
    char narrow[128] = {};
    for (int i = 0; i < 127 && className[i]; ++i)
        narrow[i] = className[i] < 128 ? char(className[i]) : '?';
    LogCall("QormDllObjects %d %d %s = %d #%d", reserved, flags, narrow, made ? 0 : QORM_E_NOOBJECT,
            made ? made->Id() : 0);
    if (!made)
        return QORM_E_NOOBJECT;
    *object = made;
    return QORM_OK;
}

extern "C" __declspec(dllexport) int __cdecl QormGetReferenceCount()
{
    return LiveObjects();
}

// The log file must not stay open (and locked) once the library is gone; closing a handle is
// allowed while the loader lock is held.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && !reserved)
        CloseCallLog();
    return TRUE;
}
