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
    // The library that started this process has put a handle of the event into it already.
    CScopedHandle engine(OpenEventW(SYNCHRONIZE, FALSE, EngineObjectName(L"Engine", tag).c_str()));
    if (!engine)
        return;
    // rundll32 gave this thread a window: it answers its messages while it waits, or every
    // broadcast that waits for the windows' answers (a drive's arrival or removal) would wait
    // for it in vain and end there, before the programs that look for key devices heard of it.
    const HANDLE handles[] = {engine.Get()};
    while (MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

} // extern "C"
