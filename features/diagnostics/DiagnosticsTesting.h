// Test helpers of the diagnostics report and dialog: a sink that records the report's events
// and may stop the run, and a driver that plays the user against the open dialog.
#pragma once
#include "features/diagnostics/DiagnosticsReport.h"
#include "features/diagnostics/DlgDiags.h"
#include "features/tracedestructor/testing/StepDriver.h"
#include <string>
#include <vector>

namespace Velmorak::Testing {

struct CReportEvent {
    int code;
    std::wstring text;
};

// Records every status text, line and poll; answers polls with RESULT_USER_CANCELED once stopAt
// says so for an event seen so far.
class CReportRecorder : public CBFXCONTEXT {
public:
    std::vector<CReportEvent> events;
    std::function<bool(const CReportEvent&)> stopAt;

    CReportRecorder() : CBFXCONTEXT(&CReportRecorder::Record, 0, 0) { m_userA = reinterpret_cast<uintptr_t>(this); }
    CReportRecorder(const CReportRecorder&) = delete;
    CReportRecorder& operator=(const CReportRecorder&) = delete;

    // The texts of the events of one code, in order.
    std::vector<std::wstring> Texts(int code) const
    {
        std::vector<std::wstring> texts;
        for (const CReportEvent& event : events)
            if (event.code == code)
                texts.push_back(event.text);
        return texts;
    }
    std::vector<std::wstring> Lines() const { return Texts(DIAG_LINE); }
    std::vector<std::wstring> Statuses() const { return Texts(DIAG_STATUS); }
    // Status texts and lines as "S text" and "L text", polls left out.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> shown;
        for (const CReportEvent& event : events)
            if (event.code != DIAG_POLL)
                shown.push_back((event.code == DIAG_STATUS ? L"S " : L"L ") + event.text);
        return shown;
    }

private:
    static int Record(int code, CBFXARG argument, uintptr_t user, uintptr_t)
    {
        CReportRecorder& self = *reinterpret_cast<CReportRecorder*>(user);
        self.events.push_back({code, code == DIAG_POLL || !argument.text ? std::wstring() : argument.text});
        if (code != DIAG_POLL)
            return 0;
        if (!self.m_stopped && self.stopAt)
            for (const CReportEvent& event : self.events)
                if (self.stopAt(event)) {
                    self.m_stopped = true;
                    break;
                }
        return self.m_stopped ? 40 : 0;
    }
    bool m_stopped = false;
};

// The steps that play the user against the open dialog, on the test's timer; the report's own
// message pumping lets them act while it runs. A run that does not get through its steps within
// five minutes ends the dialog, so that a test fails instead of hanging.
using CDiagsDriver = TStepDriver<CDlgDiags, CVisibleDialog, IDABORT>;
constexpr int DRIVER_TICKS = 6000;

struct CMessageBoxSearch {
    HWND dialog;
    HWND box;
};

inline BOOL CALLBACK TakeMessageBox(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<CMessageBoxSearch*>(data);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (window == search->dialog || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    search->box = window;
    return FALSE;
}

// A message box of this thread other than the dialog: its text, and its OK pressed. Empty when
// none is open.
inline std::wstring AnswerMessageBox(HWND dialog)
{
    CMessageBoxSearch search = {dialog, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &TakeMessageBox, reinterpret_cast<LPARAM>(&search));
    if (!search.box)
        return std::wstring();
    wchar_t text[1024] = {};
    GetDlgItemTextW(search.box, 0xFFFF, text, 1024);
    PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    return text[0] ? std::wstring(text) : std::wstring(L"?");
}

// A click on one of the dialog's buttons, posted, so that the step returns before the click's
// work (a whole report) runs.
inline void Click(CDlgDiags& dialog, int id)
{
    PostMessageW(dialog.GetControlWindow(id), BM_CLICK, 0, 0);
}

// A text of the system's strings; empty for one in its null state.
inline std::wstring Str(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

inline std::wstring WindowText(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

} // namespace Velmorak::Testing
