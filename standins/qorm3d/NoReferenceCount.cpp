// A broken build of the 3D stand-in for tests: it exports QormDllObjects but lacks
// QormGetReferenceCount, so a program must refuse it as a whole.
#include "QormInterfaces.h"

extern "C" __declspec(dllexport) int __cdecl QormDllObjects(int, int, const wchar_t*, Qorm::Interface::Unknown** object)
{
    if (object)
        *object = nullptr;
    return Qorm::QORM_E_NOOBJECT;
}
