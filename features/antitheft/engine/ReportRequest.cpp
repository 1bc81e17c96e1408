// The report asked of the service and awaited, on the caller's thread or a worker.
#include "features/antitheft/engine/ReportRequest.h"
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/engine/AntiTheftService.h"

namespace Velmorak {
namespace AntiTheftEngine {

namespace {

class CReportThread : public CThread<CReportThread> {
public:
    explicit CReportThread(IAntiTheftEngine& engine) : m_engine(engine) {}
    void ThreadMain() { m_result = RequestReportAndWait(m_engine); }
    int m_result = 1;

private:
    IAntiTheftEngine& m_engine;
};

} // namespace

int RequestReportAndWait(IAntiTheftEngine& engine)
{
    const int connected = engine.Connect();
    SleepWithMessagePump(kReportStartMs);
    // a report that runs on, or a service that stopped answering, ends the wait at its limit:
    // the caller then reads what the service holds
    (void)WaitWhileServiceState(engine, L"WORKING", kServiceStateWaitMs);
    return connected;
}

int RequestReportOnWorker(IAntiTheftEngine& engine)
{
    CReportThread thread(engine);
    if (!thread.Start(THREAD_PRIORITY_NORMAL))
        return RequestReportAndWait(engine);  // no thread to spare: the wait is bounded
    while (thread.IsRunning()) {
        (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);  // wakes for input or after 50 ms; either way the loop looks again
        PumpMessages();
    }
    thread.Close();
    return thread.m_result;
}

} // namespace AntiTheftEngine
} // namespace Velmorak
