// Test helper: records every notification-area call of the tray instead of handing it to the
// shell, and refuses as many adds as a test asks (a shell without notification area).
#pragma once
#include "ui/tray/SystemTray.h"
#include <vector>

namespace Velmorak::TestWindows {

struct CShellNotifyCall {
    DWORD m_message;
    NOTIFYICONDATAW m_data;
    BOOL m_answer;
};

class CShellNotifyRecorder {
public:
    explicit CShellNotifyRecorder(int refusedAdds = 0)
    {
        Calls().clear();
        RefusedAdds() = refusedAdds;
        m_previous = Zuli::SetShellNotifyIconFunction(&Record);
    }
    ~CShellNotifyRecorder() { Zuli::SetShellNotifyIconFunction(m_previous); }
    CShellNotifyRecorder(const CShellNotifyRecorder&) = delete;
    CShellNotifyRecorder& operator=(const CShellNotifyRecorder&) = delete;

    static std::vector<CShellNotifyCall>& Calls()
    {
        static std::vector<CShellNotifyCall> calls;
        return calls;
    }
    static int& RefusedAdds()
    {
        static int refused = 0;
        return refused;
    }
    // The calls of one kind, in order.
    static std::vector<CShellNotifyCall> Of(DWORD message)
    {
        std::vector<CShellNotifyCall> result;
        for (const CShellNotifyCall& call : Calls())
            if (call.m_message == message)
                result.push_back(call);
        return result;
    }

private:
    static BOOL WINAPI Record(DWORD message, NOTIFYICONDATAW* data)
    {
        BOOL answer = TRUE;
        if (message == NIM_ADD && RefusedAdds() > 0) {
            --RefusedAdds();
            answer = FALSE;
        }
        Calls().push_back({message, *data, answer});
        return answer;
    }

    Zuli::ShellNotifyIconFunc m_previous;
};

// Pumps the thread's messages until done() holds or the time runs out; whether it held.
template <class DONE>
bool PumpUntil(DONE done, DWORD limitMilliseconds = 20000)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMilliseconds)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

} // namespace Velmorak::TestWindows
