// The pumps: PeekMessage loops with and without the application object, and the wait of the
// GetMessage loops.
#include "core/threads/MessagePump.h"
#include "core/threads/WinApp.h"
#include <atomic>

namespace Velmorak {

using Zuli::MFC::CWinApp;

namespace {

// Installed once by the window library and read by every pumping thread.
std::atomic<MessagePreTranslator> g_preTranslator{nullptr};

bool PreTranslatedByWindows(MSG* message)
{
    MessagePreTranslator translator = g_preTranslator.load();
    return translator && translator(message);
}

} // namespace

MessagePreTranslator SetMessagePreTranslator(MessagePreTranslator translator)
{
    return g_preTranslator.exchange(translator);
}

void PumpMessages(int flag)
{
    CWinApp* app = CWinApp::GetApp();
    if (!app && flag) {
        (void)PumpThreadMessages();   // the quit message is consumed there by design
        return;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // the thread's main loop still has to see it
            PostQuitMessage(int(message.wParam));
            break;
        }
        if (PreTranslatedByWindows(&message))
            continue;
        // without an application object only the windows filter
        if (app && app->PreTranslateMessage(&message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (app) {
        app->OnIdle(0);
        app->OnIdle(1);
    }
}

int PumpThreadMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return 0;
        if (PreTranslatedByWindows(&message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 1;
}

void SleepWithMessagePump(unsigned milliseconds)
{
    const DWORD start = GetTickCount();
    // unsigned difference: a wrap of the tick count does no harm
    do {
        Sleep(1);
        PumpMessages(0);
    } while (GetTickCount() - start < milliseconds);
}

BOOL WaitForNextMessage(MSG* message, unsigned* failures)
{
    // after this many failures in a row each further try waits a little first
    const unsigned kFailuresBeforePause = 8;
    const DWORD kPauseMilliseconds = 50;
    unsigned failed = 0;
    for (;;) {
        const BOOL got = GetMessageW(message, nullptr, 0, 0);
        if (got != -1) {
            if (failures)
                *failures = failed;
            return got != 0;
        }
        ++failed;
        if (failures)
            *failures = failed;
        if (failed >= kFailuresBeforePause)
            Sleep(kPauseMilliseconds);
    }
}

} // namespace Velmorak
