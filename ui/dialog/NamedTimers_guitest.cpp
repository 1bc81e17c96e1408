// Tests of named timers: replacing by name, ids from 500, killing every timer of a name.
#include "ui/dialog/NamedTimers.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(NamedTimers, IdsFollowTheHighestInUse)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CNamedTimers timers;
    EXPECT_EQ(timers.Set(window, L"blink", 1000, 0), 500u);
    EXPECT_EQ(timers.Set(window, L"poll", 1000, 3), 501u);
    // the same name replaces the timer: one "blink", with a new id
    EXPECT_EQ(timers.Set(window, L"blink", 500, 0), 502u);
    EXPECT_EQ(timers.GetCount(), 2);
    ASSERT_NE(timers.Find(502), nullptr);
    EXPECT_EQ(timers.Find(502)->m_elapse, 500u);
    EXPECT_EQ(timers.Find(500), nullptr);
    EXPECT_EQ(timers.Find(501)->m_limit, 3);
    timers.KillAll(window);
    EXPECT_EQ(timers.GetCount(), 0);
    EXPECT_EQ(timers.Set(window, L"again", 10, 0), 500u);
    DestroyWindow(window);
}

TEST(NamedTimers, KillRemovesEveryTimerOfTheName)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CNamedTimers timers;
    UINT_PTR first = timers.Add(window, L"tick", 1000, 0);
    timers.Add(window, L"other", 1000, 0);
    UINT_PTR second = timers.Add(window, L"tick", 1000, 0);
    EXPECT_EQ(timers.Kill(window, L"tick"), 3); // the number there were before
    EXPECT_EQ(timers.GetCount(), 1);
    EXPECT_EQ(timers.Find(first), nullptr);
    EXPECT_EQ(timers.Find(second), nullptr);
    // killed for the system as well: the ids may be set again without a stray firing
    EXPECT_FALSE(KillTimer(window, first));
    EXPECT_FALSE(KillTimer(window, second));
    EXPECT_EQ(timers.Kill(window, L"TICK"), 1); // names compare exactly
    EXPECT_EQ(timers.GetCount(), 1);
    DestroyWindow(window);
}
