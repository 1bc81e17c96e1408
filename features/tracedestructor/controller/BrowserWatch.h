// What the erase on browser exit looks at and acts on: whether a watched browser runs, the
// guard that lets one program instance at a time offer the erase, and the closing of the
// browser processes that keep their files open.
#pragma once
#include "core/system/MemoryMapping.h"
#include <windows.h>

namespace Velmorak {

// A visible top-level "IEFrame", "MozillaWindowClass" or "MozillaUIWindowClass" window, or a
// running "opera.exe" (which may have no window of a class of its own).
BOOL IsBrowserRunning();
// The first top-level window of exactly this class; visible ones only when asked.
HWND FindTopLevelWindow(const wchar_t* className, BOOL visibleOnly);
// True when a process of this program file name runs (any case).
BOOL IsProgramRunning(const wchar_t* programFileName);
// Ends the processes of this program file name that belong to this user and logon session:
// WM_CLOSE to their windows first, then termination, in a bounded number of passes. Processes
// of other users or sessions are left alone. The number of processes that ended.
[[nodiscard]] int EndProgramInThisSession(const wchar_t* programFileName);

// The named word that one program instance at a time takes while it offers or runs the erase
// on browser exit. Taking is one interlocked exchange, so that two instances never both win.
class CBrowserExitGuard {
public:
    CBrowserExitGuard() = default;
    ~CBrowserExitGuard() { Release(); }
    CBrowserExitGuard(const CBrowserExitGuard&) = delete;
    CBrowserExitGuard& operator=(const CBrowserExitGuard&) = delete;

    // True when this object now holds the guard of that name.
    bool Take(const wchar_t* name);
    void Release();

private:
    CMemoryMapping m_mapping;
    bool m_held = false;
};

} // namespace Velmorak
