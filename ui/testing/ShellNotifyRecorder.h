// Test helper: records every notification-area call of the tray instead of handing it to the
// shell, and refuses as many adds as a test asks (a shell without notification area).
#pragma once
#include "ui/testing/TestWindows.h"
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

} // namespace Velmorak::TestWindows
