// kryvol.dll, the engine's second library: its version and the entry that rundll32 runs as the
// per-user engine process, which keeps the mounts of one working area alive.
#pragma once
#include <windows.h>

#ifdef KRYVOL_HOST_BUILDING
#define KRYVOL_HOST   // kryvol.def names the exports (the rundll32 entry without its @16)
#else
#define KRYVOL_HOST __declspec(dllimport)
#endif

extern "C" {

// The engine's version, 0x1325.
KRYVOL_HOST int __cdecl KryvolEngineVersion(void);

// rundll32 entry: "rundll32 kryvol.dll,EngineHost <area tag>". Holds the engine event of the area
// until it is set, so that mounts outlive the process that made them.
KRYVOL_HOST void CALLBACK EngineHostW(HWND window, HINSTANCE instance, LPWSTR commandLine, int show);

}
