// When the agent's server list is downloaded again, and the run that does it behind the wait
// dialog.
#pragma once
#include <windows.h>
#include <functional>

namespace Velmorak {

class CUI;

namespace SecureSurfingEngine {
class ISecureSurfingEngine;
}

namespace SecureSurfing {

// The least time between two questions to the agent whether its update still runs: each
// question starts an agent process.
constexpr DWORD kUpdatePollInterval = 250;
// What the agent is given after the start of an update before it is first asked.
constexpr DWORD kUpdateStartPause = 3000;

// An unforced update is due a day after the last one, or earlier when the agent marks the list
// as outdated and at least 600 seconds have passed. Times in seconds since 1970; the difference
// counts either way, so a clock set back does not hold the list for ever.
bool IsServerListUpdateDue(DWORD now, DWORD lastUpdate, int updateRequired);

// Pumps the calling thread's messages while isRunning answers non-zero, asking it at once and
// then at most every interval milliseconds. 1 when cancelled answered true first, else 0.
[[nodiscard]] int WaitWhileRunning(const std::function<int()>& isRunning, const std::function<bool()>& cancelled,
                     DWORD interval = kUpdatePollInterval);

// One update of the server list at a time. place(1) gives the maps the new list.
class CServerListUpdate {
public:
    // Unless forced, returns at once when no update is due. Otherwise clears the agent's HTTP
    // mark, shows the wait dialog (through ui, when given), starts the update, waits for it to
    // end or for a cancel, stops it and places the servers. A call during a run returns at once.
    // 1 when an update ran, else 0.
    [[nodiscard]] int Run(SecureSurfingEngine::ISecureSurfingEngine& engine, CUI* ui, int forced,
            const std::function<void(int add)>& place);
    bool IsBusy() const { return m_busy; }

private:
    bool m_busy = false;
};

} // namespace SecureSurfing
} // namespace Velmorak
