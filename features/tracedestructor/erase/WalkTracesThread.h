// CWalkTracesThread: the worker of an erase run. Its thread runs the controller's erase over
// the trace list; as an executor event handler it hears the run and answers the continue
// question from its stop flag.
#pragma once
#include "core/containers/Array.h"
#include "core/threads/Thread.h"
#include "features/tracedestructor/interfaces/TraceServant.h"

namespace Velmorak {

class ITraceDestructor;

class CWalkTracesThread : public CTraceServantEventHandler, public CThread<CWalkTracesThread> {
public:
    explicit CWalkTracesThread(ITraceDestructor* owner) : m_controller(owner) {}
    // Waits for a walk still running; the handlers it calls must outlive it.
    ~CWalkTracesThread() override;

    void OnTotalProgress(ITraceServant* sender, int percent) override { m_lastPercent = percent; }
    [[nodiscard]] int QueryContinue(ITraceServant*) override { return IsStopRequested() ? 0 : 1; }

    // Copies the list, attaches itself to the executor and starts the thread; false when no
    // thread could be started.
    bool StartWalk(ITraceServant* servant, const TArray<ITrace*, ITrace*>& traces);
    // Sets the stop flag and waits until the walk has returned.
    void StopWalk();
    // Between OnStart and OnStop.
    bool IsWalking() const { return m_started != 0; }

    void ThreadMain();

protected:
    // Called on the walk thread.
    virtual void OnStart() {}
    virtual void OnStop() {}
    virtual void OnResult(int result) {}

    ITraceDestructor* m_controller;
    ITraceServant* m_servant = nullptr;
    TArray<ITrace*, ITrace*> m_traces;
    std::atomic<int> m_started{0};
    int m_lastPercent = 0;
};

} // namespace Velmorak
