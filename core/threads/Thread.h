// CThread: the base of worker classes that run their ThreadMain on a thread of their own.
#pragma once
#include <windows.h>
#include <atomic>
#include "core/system/KernelHandle.h"

namespace Velmorak {

// T derives from CThread<T> and supplies ThreadMain(); a body that can be interrupted polls
// IsStopRequested and returns when it is set.
//
// The stop and running flags are read and written by both threads, hence atomic. The owner
// keeps the thread handle until Stop or Close (or destruction) closes it, also when the thread
// ended on its own: the worker never touches the handle, so the owner cannot wait on a handle
// that the worker closed under it.
template <class T>
class CThread {
public:
    CThread() {}
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    ~CThread() { Close(); }

    // Starts ThreadMain at the given priority (as for SetThreadPriority). False when no thread
    // could be created; the running flag then stays clear.
    bool Start(int priority = THREAD_PRIORITY_NORMAL)
    {
        m_stop = 0;
        m_handle.Reset(CreateThread(nullptr, 0, ThreadProc, static_cast<T*>(this), CREATE_SUSPENDED, nullptr));
        if (!m_handle)
            return false;
        SetThreadPriority(m_handle.Get(), priority);
        // set before the thread runs, so an owner that pumps while the flag is set never sees
        // a gap between Start and the thread's first step
        m_running = 1;
        ResumeThread(m_handle.Get());
        return true;
    }

    // Asks the body to stop and waits up to waitMs. 1 when the thread has ended (or none was
    // started), 0 when it has not, 2 when it had not and was terminated. The running flag is
    // cleared at once, so an owner pumping on it stops waiting; the handle is closed in every
    // case, and a thread that did not end goes on running without it.
    [[nodiscard]] int Stop(DWORD waitMs, int terminate)
    {
        m_running = 0;
        m_stop = 1;
        if (!m_handle)
            return 1;
        int result = WaitForSingleObject(m_handle.Get(), waitMs) == WAIT_TIMEOUT ? 0 : 1;
        if (result == 0 && terminate) {
            TerminateThread(m_handle.Get(), 0);
            // TerminateThread only starts the end; wait for it so "gone" holds on return
            WaitForSingleObject(m_handle.Get(), INFINITE);
            result = 2;
        }
        m_handle.Reset();
        return result;
    }

    // Stop with 3000 ms and no termination when a thread was started; else nothing.
    void Close()
    {
        if (m_handle)
            (void)Stop(3000, 0);   // a worker that outlives the wait cannot be helped here
    }

    bool IsRunning() const { return m_running != 0; }
    bool IsStopRequested() const { return m_stop != 0; }

    static DWORD WINAPI ThreadProc(void* object)
    {
        T* worker = static_cast<T*>(object);
        CThread* self = worker;
        self->m_running = 1;
        try {
            worker->ThreadMain();
        } catch (...) {
            // nothing may leave the thread procedure; the owner sees the body as ended
        }
        self->m_running = 0;
        return 0;
    }

private:
    std::atomic<int> m_stop{0};
    std::atomic<int> m_running{0};
    CKernelHandle m_handle;
};

} // namespace Velmorak
