// The erase run's worker.
#include "features/tracedestructor/erase/WalkTracesThread.h"
#include "core/system/ComScope.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"

namespace Velmorak {

CWalkTracesThread::~CWalkTracesThread()
{
    StopWalk();
}

bool CWalkTracesThread::StartWalk(ITraceServant* servant, const TArray<ITrace*, ITrace*>& traces)
{
    m_traces.RemoveAll();
    for (int i = 0; i < traces.GetCount(); ++i)
        (void)m_traces.Add(traces[i]); // the index is not needed
    m_servant = servant;
    (void)servant->AddHandler(this); // already attached: nothing to do
    return Start(0);
}

void CWalkTracesThread::StopWalk()
{
    // the walk notices the flag at its next action and returns soon; it must not outlive the
    // executor and the handlers it calls, so no time limit
    (void)Stop(INFINITE, 0);
}

void CWalkTracesThread::ThreadMain()
{
    // traces reach COM objects (the URL history, Office): the walk thread is their apartment
    CComScope com;
    if (!m_started.exchange(1))
        OnStart();
    const int result = m_controller->EraseTraces(m_servant, m_traces);
    if (m_started.exchange(0))
        OnStop();
    OnResult(result);
}

} // namespace Velmorak
