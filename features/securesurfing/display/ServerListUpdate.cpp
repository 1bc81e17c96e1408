// The server-list update: the due rule, the polling wait and the run.
#include "features/securesurfing/display/ServerListUpdate.h"
#include "core/resources/StringTable.h"
#include "core/threads/MessagePump.h"
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "features/securesurfing/display/ServerPlaces.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <ctime>
#include <memory>

namespace Velmorak {
namespace SecureSurfing {

bool IsServerListUpdateDue(DWORD now, DWORD lastUpdate, int updateRequired)
{
    const DWORD elapsed = now >= lastUpdate ? now - lastUpdate : lastUpdate - now;
    if (elapsed >= 86400)
        return true;
    return updateRequired && elapsed >= 600;
}

int WaitWhileRunning(const std::function<int()>& isRunning, const std::function<bool()>& cancelled, DWORD interval)
{
    DWORD asked = GetTickCount() - interval;
    for (;;) {
        if (cancelled())
            return 1;
        const DWORD since = GetTickCount() - asked;
        if (since >= interval) {
            asked = GetTickCount();
            if (!isRunning())
                return 0;
            continue;
        }
        PumpMessages();
        // sleeps until a message comes or the next question is due
        (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, interval - since, QS_ALLINPUT);
    }
}

int CServerListUpdate::Run(SecureSurfingEngine::ISecureSurfingEngine& engine, CUI* ui, int forced,
                           const std::function<void(int add)>& place)
{
    if (m_busy)
        return 0;
    if (!forced && !IsServerListUpdateDue(DWORD(time(nullptr)), engine.GetLastUpdate(),
                                          engine.IsUpdateRequired(kMapProtocol)))
        return 0;
    m_busy = true;
    CSecureSurfingEngineConfig& config = engine.GetConfig();
    config.WriteDWORD(HKEY_CURRENT_USER, CSecureSurfingEngineConfig::GetProtocolKey(kMapProtocol), L"UpdateRequired", 0);
    std::unique_ptr<IWaitDlg> wait(
        ui ? ui->CreateWaitDlg(LoadStringTableText(L"IDS_SECURESURFING_UPDATINGLIST"), 1, 1) : nullptr);
    if (wait)
        wait->Show();
    (void)engine.Update();   // a run that did not start ends the wait at the first question
    SleepWithMessagePump(kUpdateStartPause);
    // a cancel ends as a finished run does: the agent is told to stop and the list placed as it is
    (void)WaitWhileRunning([&] { return engine.IsUpdateRunning(); },
                           [&] { return wait && !wait->CanContinue(); });
    (void)engine.UpdateStop();   // also after a cancel: the agent ends the download
    place(1);
    wait.reset();
    m_busy = false;
    return 1;
}

} // namespace SecureSurfing
} // namespace Velmorak
