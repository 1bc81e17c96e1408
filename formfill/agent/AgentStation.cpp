// The agent's station: opened restricted, sending to the program that started the agent only.
#include "formfill/agent/AgentStation.h"
#include "core/base/Result.h"
#include "formfill/protocol/FormFillNames.h"

namespace Velmorak {
namespace FormFill {

int CAgentStation::Open()
{
    const int result = Create(PWFILLAGENT_STATION, true);
    if (result == RESULT_SUCCESS) {
        // the calls run inside the browser's events: no other event may come in meanwhile
        SetThreadedRemoteCalls(false);
        SetShortTimeoutRemoteCalls(false);
    }
    return result;
}

HWND CAgentStation::FindOwnerStation()
{
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, false);
    for (HWND window : windows) {
        DWORD process = 0;
        if (GetWindowThreadProcessId(window, &process) && process == m_owner)
            return window;
    }
    return nullptr;
}

int CAgentStation::Transport(unsigned char* block, uint32_t size)
{
    HWND target = m_owner ? FindOwnerStation() : nullptr;
    if (!target) {
        m_peerGone = true;
        return RESULT_OBJECT_NOT_INIT;
    }
    return SendTo(target, IPC_REMOTE_CALL, block, size, false, false);
}

} // namespace FormFill
} // namespace Velmorak
