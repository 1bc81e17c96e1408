// The hook library's station: opened restricted, sending to the installing program only.
#include "formfill/hooklib/HookStation.h"
#include "core/base/Result.h"
#include "formfill/hooklib/HookCells.h"
#include "formfill/protocol/PwHookLib.h"

namespace Velmorak {
namespace HookLib {

int CHookStation::Open()
{
    const int result = Create(PWHOOKLIB_STATION, true);
    if (result == RESULT_SUCCESS) {
        SetThreadedRemoteCalls(false);
        SetShortTimeoutRemoteCalls(false);
    }
    return result;
}

int CHookStation::Transport(unsigned char* block, uint32_t size)
{
    const DWORD installer = m_cells.Read(CELL_INSTALLER);
    if (!installer)
        return RESULT_SUCCESS;
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, true);
    for (HWND window : windows) {
        DWORD owner = 0;
        if (GetWindowThreadProcessId(window, &owner) && owner == installer)
            return SendTo(window, IPC_REMOTE_CALL, block, size, false, false);
    }
    return RESULT_SUCCESS;
}

} // namespace HookLib
} // namespace Velmorak
