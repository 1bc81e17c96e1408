// The programs that pictures are taken of tell the picture script when their window is up and
// painted, so that a loaded machine gets no picture of a half-drawn window: the script names a
// file in VELMORAK_SHOT_READY, and the window creates it once it has drawn itself.
//   OnInitDialog: ArmShotReady(m_hWnd);   OnMessage: if (IsShotReadyTimer(message, wParam)) ...
#pragma once

#include <windows.h>

namespace Velmorak {

constexpr UINT_PTR SHOT_READY_TIMER = 0x5EF;

// The timer fires once the modal loop runs, that is after the window was shown.
inline void ArmShotReady(HWND window)
{
    if (GetEnvironmentVariableW(L"VELMORAK_SHOT_READY", nullptr, 0))
        SetTimer(window, SHOT_READY_TIMER, 200, nullptr);
}

// Handles the timer of ArmShotReady: draws everything still due, then creates the file.
inline bool IsShotReadyTimer(HWND window, UINT message, WPARAM id)
{
    if (message != WM_TIMER || id != SHOT_READY_TIMER)
        return false;
    KillTimer(window, SHOT_READY_TIMER);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"VELMORAK_SHOT_READY", path, MAX_PATH);
    if (length && length < MAX_PATH) {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    return true;
}

} // namespace Velmorak
