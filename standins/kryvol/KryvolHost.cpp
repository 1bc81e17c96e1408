// Stand-in for kryvol.dll, the engine's second library. Its engine process only has to live:
// keys stay sealed in the mount records and every process does its own work.
#include "standins/kryvol/KryvolHost.h"
#include "standins/kryvol/EngineNames.h"
#include "standins/kryvol/Handle.h"
#include "standins/kryvol/include/kryvolapi.h"
#include <string>

using namespace Velmorak::Kryvol;

extern "C" {

int __cdecl KryvolEngineVersion(void) { return KRYVOL_DRIVER_VERSION; }

void CALLBACK EngineHostW(HWND, HINSTANCE, LPWSTR commandLine, int)
{
    std::wstring tag = commandLine ? commandLine : L"";
    while (!tag.empty() && tag.back() == L' ')
        tag.pop_back();
    if (tag.empty())
        return;
    CScopedHandle mutex(CreateMutexW(nullptr, FALSE, EngineObjectName(L"Engine", tag).c_str()));
    CScopedHandle quit(CreateEventW(nullptr, FALSE, FALSE, EngineObjectName(L"Quit", tag).c_str()));
    if (!mutex || !quit)
        return;
    const DWORD owned = WaitForSingleObject(mutex.Get(), 0);
    if (owned != WAIT_OBJECT_0 && owned != WAIT_ABANDONED)
        return;   // another engine process serves this area
    ResetEvent(quit.Get());
    CScopedHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, EngineObjectName(L"Ready", tag).c_str()));
    if (ready)
        SetEvent(ready.Get());
    WaitForSingleObject(quit.Get(), INFINITE);
    ReleaseMutex(mutex.Get());
}

} // extern "C"
