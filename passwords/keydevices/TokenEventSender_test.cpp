// Tests of the token events that the handheld and stick watchers fire on threads of their own
// while the UI thread adds and removes listeners as pages come and go.
#include "passwords/keydevices/TokenEventSender.h"
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

using namespace Velmorak;

namespace {

std::atomic<long> g_calls{0};
std::atomic<long> g_late{0};

// A listener as a page has one: once its removal returned the page may be gone, so a call that
// is still running then (or starts later) is counted as late.
class CProbe : public CTokenEventHandler {
public:
    void OnTokenInserted(ITokenEventSender*) override { Work(); }
    void OnTokenRemoved(ITokenEventSender*) override { Work(); }
    std::atomic<bool> m_removed{false};

private:
    void Work()
    {
        if (m_removed)
            ++g_late;
        // a little work, so that removals meet calls under way
        for (volatile int i = 0; i < 200; ++i) {
        }
        ++g_calls;
        if (m_removed)
            ++g_late;
    }
};

struct CFiring {
    CTokenEventSender* sender;
    std::atomic<bool> stop{false};
    std::atomic<long> rounds{0};
};

DWORD WINAPI FireUntilStopped(void* parameter)
{
    auto* firing = static_cast<CFiring*>(parameter);
    while (!firing->stop) {
        firing->sender->FireTokenInserted();
        firing->sender->FireTokenRemoved();
        ++firing->rounds;
    }
    return 0;
}

// Removes itself from within its own call, as a page that closes on an event does.
class CSelfRemover : public CTokenEventHandler {
public:
    explicit CSelfRemover(CTokenEventSender& sender) : m_sender(sender) {}
    void OnTokenInserted(ITokenEventSender*) override
    {
        ++m_calls;
        m_sender.RemoveHandler(this);
    }
    int m_calls = 0;

private:
    CTokenEventSender& m_sender;
};

} // namespace

// Events fired from a thread while listeners come and go: no crash, and no listener is called
// after its removal returned.
TEST(TokenEventSender, ListenersComeAndGoWhileAThreadFires)
{
    CTokenEventSender sender;
    CProbe resident;
    (void)sender.AddHandler(&resident);
    CFiring firing;
    firing.sender = &sender;
    HANDLE thread = CreateThread(nullptr, 0, FireUntilStopped, &firing, 0, nullptr);
    ASSERT_TRUE(thread);
    for (int round = 0; round < 10000; ++round) {
        std::unique_ptr<CProbe> probes[3];
        for (auto& probe : probes) {
            probe.reset(new CProbe());
            (void)sender.AddHandler(probe.get());
        }
        for (auto& probe : probes) {
            sender.RemoveHandler(probe.get());
            probe->m_removed = true;
            probe.reset();
        }
    }
    // the thread has fired meanwhile, at least once more from here
    const long seen = firing.rounds;
    while (firing.rounds < seen + 2)
        SwitchToThread();
    firing.stop = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(g_late, 0);
    EXPECT_GT(g_calls, 0);
    sender.RemoveHandler(&resident);
}

// A listener that leaves from within its own call on the firing thread does not wait for itself,
// and is not called again.
TEST(TokenEventSender, AListenerMayLeaveFromWithinItsCall)
{
    CTokenEventSender sender;
    CSelfRemover remover(sender);
    (void)sender.AddHandler(&remover);
    sender.FireTokenInserted();
    sender.FireTokenInserted();
    EXPECT_EQ(remover.m_calls, 1);
    EXPECT_EQ(sender.GetHandlerCount(), 0);
    EXPECT_EQ(remover.GetSenderCount(), 0);
}
