// Tests of CThread: the flags as the owner sees them, stopping, termination and the handle.
#include "core/threads/Thread.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// Waits until the condition holds or about five seconds have passed.
template <class F>
bool WaitFor(F condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
        Sleep(1);
    return condition();
}

// A body that counts its steps until released (or, when polling, until asked to stop).
struct Worker : CThread<Worker> {
    explicit Worker(bool polls = false) : m_polls(polls), m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Worker() { Close(); CloseHandle(m_release); }
    void ThreadMain()
    {
        m_id = GetCurrentThreadId();
        while (WaitForSingleObject(m_release, 1) == WAIT_TIMEOUT && !(m_polls && IsStopRequested()))
            ++m_steps;
        m_finished = 1;
    }
    void Release() { SetEvent(m_release); }

    bool m_polls;
    HANDLE m_release;
    std::atomic<DWORD> m_id{0};
    std::atomic<int> m_steps{0};
    std::atomic<int> m_finished{0};
};

// A thread object lives as long as a handle to it is open, and only a living thread object can
// be opened by its id: so a thread that has ended can be opened exactly while a handle leaks.
bool ThreadObjectExists(DWORD id)
{
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
    if (thread)
        CloseHandle(thread);
    return thread != nullptr;
}

DWORD WINAPI EndAtOnce(void*)
{
    return 0;
}

} // namespace

TEST(Thread, RunningFlagFollowsTheBody)
{
    Worker worker;
    EXPECT_FALSE(worker.IsRunning());
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.IsRunning()) << "set before the thread gets to run";
    EXPECT_TRUE(WaitFor([&] { return worker.m_steps > 2; }));
    EXPECT_TRUE(worker.IsRunning());
    worker.Release();
    EXPECT_TRUE(WaitFor([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(worker.m_finished, 1);
    EXPECT_EQ(worker.Stop(5000, 0), 1) << "a thread that ended by itself";
}

TEST(Thread, StopResults)
{
    // Stop(0, 0) on a busy worker returns at once and the worker goes on; with terminate the
    // worker is gone when Stop returns
    const struct { int terminate, result; bool goesOn; } rows[] = {{0, 0, true}, {1, 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.terminate);
        Worker worker;
        ASSERT_TRUE(worker.Start(THREAD_PRIORITY_BELOW_NORMAL));
        ASSERT_TRUE(WaitFor([&] { return worker.m_steps > 0; }));
        EXPECT_EQ(worker.Stop(0, row.terminate), row.result);
        EXPECT_FALSE(worker.IsRunning()) << "cleared by Stop, so a pumping owner stops waiting";
        EXPECT_TRUE(worker.IsStopRequested());
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, worker.m_id);
        if (!row.goesOn) {
            EXPECT_TRUE(!thread || WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) << "the worker is gone";
            EXPECT_EQ(worker.m_finished, 0);
            if (thread)
                CloseHandle(thread);
            continue;
        }
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT));
        int steps = worker.m_steps;
        EXPECT_TRUE(WaitFor([&] { return worker.m_steps > steps; })) << "the worker goes on";
        worker.Release();
        EXPECT_EQ(WaitForSingleObject(thread, 5000), DWORD(WAIT_OBJECT_0));
        EXPECT_EQ(worker.m_finished, 1);
        CloseHandle(thread);
    }
}

TEST(Thread, BodyThatPollsEndsWithinTheWait)
{
    Worker worker(true);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitFor([&] { return worker.m_steps > 0; }));
    EXPECT_EQ(worker.Stop(5000, 0), 1);
    EXPECT_EQ(worker.m_finished, 1);
    EXPECT_EQ(worker.Stop(0, 1), 1) << "nothing left to stop";
}

TEST(Thread, HandleIsClosedAlsoWhenTheThreadEndedByItself)
{
    // first show that the probe sees a leaked handle
    DWORD id = 0;
    HANDLE raw = CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, &id);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(WaitForSingleObject(raw, 5000), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ThreadObjectExists(id));
    CloseHandle(raw);
    EXPECT_FALSE(ThreadObjectExists(id));

    for (bool closeExplicitly : {true, false}) {
        SCOPED_TRACE(closeExplicitly ? "Close" : "destructor");
        DWORD first, second;
        {
            Worker worker;
            worker.Release();
            ASSERT_TRUE(worker.Start());
            ASSERT_TRUE(WaitFor([&] { return !worker.IsRunning(); }));
            first = worker.m_id;
            if (closeExplicitly)
                worker.Close();
            ASSERT_TRUE(worker.Start()) << "a worker starts again after it ended";
            ASSERT_TRUE(WaitFor([&] { return !worker.IsRunning() && worker.m_id != first; }));
            second = worker.m_id;
            // the running flag clears just before the thread leaves; a leaked handle keeps the
            // object for good, so waiting cannot hide one
            EXPECT_TRUE(WaitFor([&] { return !ThreadObjectExists(first); })) << "a new Start releases the old handle";
        }
        EXPECT_FALSE(ThreadObjectExists(second));
    }
}
