// Runs a long job (the engine's formatting) on a worker thread while the wizard's thread stays
// free: the job's progress reports become messages posted to a hidden window of the owning
// thread, so the worker never touches a window, and a cancel is a flag the job's next report
// answers with RESULT_USER_CANCELED.
#pragma once
#include "core/threads/Thread.h"
#include "crypto/base/Progress.h"
#include <atomic>
#include <functional>

namespace Velmorak {
namespace Safe {

class CPostedProgressWorker : public CThread<CPostedProgressWorker>, public ICBFX {
public:
    // Called on the thread that started the worker, from its message loop.
    class IReceiver {
    public:
        virtual void OnWorkerPercent(int percent) = 0;
        virtual void OnWorkerDone(int result) = 0;

    protected:
        ~IReceiver() {}
    };
    using Job = std::function<int(ICBFX* sink)>;

    explicit CPostedProgressWorker(IReceiver& receiver) : m_receiver(receiver) {}
    // Cancels and waits for a job still running; reports not yet delivered are dropped.
    ~CPostedProgressWorker();

    // false when the window or the thread could not be made (nothing runs then).
    bool Run(Job job);
    // The job's next report answers RESULT_USER_CANCELED.
    void Abort() { m_abort = RESULT_USER_CANCELED_VALUE; }
    bool IsAborted() const { return m_abort != 0; }
    // Blocks until the job has returned: the job needs nothing of this thread to end.
    void WaitForEnd();
    bool IsBusy() const { return m_busy; }

    void ThreadMain();
    // The job's reports, on the worker: a position is posted, every report answers the flag.
    [[nodiscard]] int Notify(int code, CBFXARG argument) override;

private:
    static constexpr int RESULT_USER_CANCELED_VALUE = 40;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DestroyWindow();

    IReceiver& m_receiver;
    Job m_job;
    HWND m_window = nullptr;
    std::atomic<int> m_abort{0};
    int m_lastPercent = -1;   // the worker's own
    bool m_busy = false;      // the owner's: from Run until the done report was delivered
};

} // namespace Safe
} // namespace Velmorak
