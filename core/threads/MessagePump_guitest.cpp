// Tests of the message pumps with a real window, with and without an application object.
#include "core/threads/MessagePump.h"
#include "core/threads/WinApp.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>

using namespace Velmorak;

namespace {

std::vector<UINT> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message >= WM_APP || message == WM_TIMER)
        g_received.push_back(message);
    return DefWindowProcW(window, message, w, l);
}

// A hidden top-level window that records the messages it gets; the queue starts empty.
class PumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Velmorak.PumpTest";
        RegisterClassW(&wc);
        m_window = CreateWindowW(wc.lpszClassName, L"pump", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr);
        Drain();
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        Drain();
    }
    static void Drain()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ;
        g_received.clear();
    }
    void Post(UINT message) { ASSERT_TRUE(PostMessageW(m_window, message, 0, 0)); }

    HWND m_window = nullptr;
};

// Swallows WM_APP + 1, records what it is offered and its idle calls.
struct TestApp : Zuli::MFC::CWinApp {
    BOOL PreTranslateMessage(MSG* message) override
    {
        m_offered.push_back(message->message);
        return message->message == WM_APP + 1;
    }
    BOOL OnIdle(LONG count) override
    {
        m_idle.push_back(count);
        return FALSE;
    }
    std::vector<UINT> m_offered;
    std::vector<LONG> m_idle;
};

// The windows' pre-translation as the window library installs it: records what it is offered
// and swallows WM_APP + 2.
std::vector<UINT> g_preTranslated;
BOOL SwallowSecond(MSG* message)
{
    g_preTranslated.push_back(message->message);
    return message->message == WM_APP + 2;
}

} // namespace

TEST_F(PumpTest, WithoutAnApplicationObjectEveryMessageIsDispatched)
{
    ASSERT_EQ(Zuli::MFC::CWinApp::GetApp(), nullptr);
    Post(WM_APP);
    Post(WM_APP + 1);
    Post(WM_APP + 2);
    PumpMessages(0);
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_APP, WM_APP + 1, WM_APP + 2}));
}

TEST_F(PumpTest, ApplicationObjectFiltersAndIdles)
{
    {
        TestApp app;
        EXPECT_EQ(Zuli::MFC::CWinApp::GetApp(), &app);
        Post(WM_APP);
        Post(WM_APP + 1);
        PumpMessages(0);
        EXPECT_EQ(g_received, (std::vector<UINT>{WM_APP}));
        EXPECT_EQ(app.m_idle, (std::vector<LONG>{0, 1}));
    }
    EXPECT_EQ(Zuli::MFC::CWinApp::GetApp(), nullptr);
}

TEST_F(PumpTest, QuitMessageIsPostedAgainForTheMainLoop)
{
    const struct { const char* name; bool app; int flag; bool quitLeft; } rows[] = {
        {"no application object", false, 0, true},
        {"application object", true, 0, true},
        {"flag without application object pumps the thread way", false, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Drain();
        TestApp* app = row.app ? new TestApp : nullptr;
        Post(WM_APP);
        PostQuitMessage(7);
        PumpMessages(row.flag);
        delete app;
        EXPECT_EQ(g_received, (std::vector<UINT>{WM_APP}));
        MSG message;
        bool quit = PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(quit, row.quitLeft);
        if (quit) {
            EXPECT_EQ(message.wParam, 7u) << "the exit code survives";
        }
    }
}

TEST_F(PumpTest, ThreadPumpConsumesTheQuitMessage)
{
    Post(WM_APP);
    EXPECT_EQ(PumpThreadMessages(), 1);
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_APP}));
    PostQuitMessage(0);
    EXPECT_EQ(PumpThreadMessages(), 0);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(PumpTest, SleepKeepsDispatching)
{
    Post(WM_APP);
    SleepWithMessagePump(0);
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_APP})) << "pumps at least once";

    g_received.clear();
    ASSERT_NE(SetTimer(m_window, 1, 10, nullptr), 0u);
    DWORD start = GetTickCount();
    SleepWithMessagePump(200);
    EXPECT_GE(GetTickCount() - start, 200u);
    KillTimer(m_window, 1);
    EXPECT_GE(g_received.size(), 3u) << "the window's timer kept firing while we waited";
}

// Every pump offers each message to the windows' pre-translation first: what it takes reaches
// neither the application object nor the window; the rest goes on as before.
TEST_F(PumpTest, WindowsPreTranslateInEveryPump)
{
    const struct {
        const char* name;
        bool app;
        bool threadPump;
        std::vector<UINT> appOffered;
        std::vector<UINT> dispatched;
    } rows[] = {
        {"with an application object", true, false, {WM_APP, WM_APP + 1, WM_APP + 3}, {WM_APP, WM_APP + 3}},
        {"without one", false, false, {}, {WM_APP, WM_APP + 1, WM_APP + 3}},
        {"the thread pump", true, true, {}, {WM_APP, WM_APP + 1, WM_APP + 3}},
    };
    MessagePreTranslator before = SetMessagePreTranslator(SwallowSecond);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Drain();
        g_preTranslated.clear();
        TestApp* app = row.app ? new TestApp : nullptr;
        for (UINT message : {WM_APP, WM_APP + 1, WM_APP + 2, WM_APP + 3})
            Post(message);
        if (row.threadPump)
            EXPECT_EQ(PumpThreadMessages(), 1);
        else
            PumpMessages(0);
        EXPECT_EQ(g_preTranslated, (std::vector<UINT>{WM_APP, WM_APP + 1, WM_APP + 2, WM_APP + 3}));
        if (app) {
            EXPECT_EQ(app->m_offered, row.appOffered);
        }
        EXPECT_EQ(g_received, row.dispatched);
        delete app;
    }
    EXPECT_EQ(SetMessagePreTranslator(before), SwallowSecond);
}
