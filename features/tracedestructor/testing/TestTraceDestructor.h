// Test helpers of the erase run: a controller whose groups each test supplies and whose common
// dialogs are scripted (the questions and messages are recorded, the answers given), and a
// driver that acts on the open erase dialog from a timer of the test's thread while the dialog
// runs modally.
#pragma once
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/erase/EraseTracesDlg.h"
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Velmorak {

class CScriptedTraceDestructor : public CTraceDestructor {
public:
    using Groups = std::function<void(CAllTraceApplicationGroups&)>;
    explicit CScriptedTraceDestructor(Groups groups) : m_makeGroups(std::move(groups)) {}

    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_questions.push_back(text ? text : L"");
        if (m_answers.empty())
            return FALSE;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    int ShowInformation(const wchar_t* text, const wchar_t* dontShowKey, int) override
    {
        m_information.push_back(std::wstring(text ? text : L"") + L"|" + (dontShowKey ? dontShowKey : L""));
        return 0;
    }
    void ErrorDlg(const wchar_t* text, int) override { m_errors.push_back(text ? text : L""); }
    // The text input: records the prompt and the text it proposes, then gives the next scripted
    // entry; Cancel when none is left.
    int GetTextFromUser(const wchar_t* text, TStrW& value, int, const wchar_t*) override
    {
        m_inputs.push_back(std::wstring(text ? text : L"") + L"|" + (value.GetBuffer() ? value.GetBuffer() : L""));
        if (m_entries.empty())
            return RESULT_USER_CANCELED;
        value = m_entries.front().c_str();
        m_entries.pop_front();
        return RESULT_SUCCESS;
    }
    void AutoDestroyOnBrowserExit() override { ++m_browserChecks; }

    std::deque<int> m_answers;
    std::deque<std::wstring> m_entries;
    std::vector<std::wstring> m_inputs;
    std::vector<std::wstring> m_questions;
    std::vector<std::wstring> m_information;
    std::vector<std::wstring> m_errors;
    int m_browserChecks = 0;

protected:
    void CreateBuiltInGroups(CAllTraceApplicationGroups& groups) override { m_makeGroups(groups); }

private:
    Groups m_makeGroups;
};

// Runs its steps in order on a 50 ms timer of the calling thread, each until it answers true,
// against the erase dialog open on that thread. A run that does not get through its steps in
// time is ended (the test then fails instead of hanging).
class CEraseDialogDriver {
public:
    using Step = std::function<bool(CTraceDestructorEraseTracesDlg&)>;
    explicit CEraseDialogDriver(std::vector<Step> steps, int maxTicks = 1200) : m_steps(std::move(steps)), m_maxTicks(maxTicks)
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, &CEraseDialogDriver::Tick);
    }
    ~CEraseDialogDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Done() const { return m_next >= m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    size_t StepsDone() const { return m_next; }

    // The erase dialog open on this thread, hidden or not.
    static CTraceDestructorEraseTracesDlg* FindDialog()
    {
        CTraceDestructorEraseTracesDlg* found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &CEraseDialogDriver::Match, reinterpret_cast<LPARAM>(&found));
        return found;
    }

private:
    static BOOL CALLBACK Match(HWND window, LPARAM found)
    {
        auto* object = static_cast<Zuli::CWnd*>(GetPropW(window, Zuli::PROP_CWND));
        auto* dialog = dynamic_cast<CTraceDestructorEraseTracesDlg*>(object);
        if (dialog && dialog->IsOpen()) {
            *reinterpret_cast<CTraceDestructorEraseTracesDlg**>(found) = dialog;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CEraseDialogDriver* self = s_current;
        if (!self || self->m_busy)
            return;
        self->m_busy = true;
        CTraceDestructorEraseTracesDlg* dialog = FindDialog();
        if (++self->m_ticks > self->m_maxTicks) {
            self->m_timedOut = true;
            if (dialog)
                EndDialog(dialog->GetHandle(), 1);
        } else if (dialog && !self->Done() && self->m_steps[self->m_next](*dialog)) {
            ++self->m_next;
        }
        self->m_busy = false;
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    int m_maxTicks;
    bool m_timedOut = false;
    bool m_busy = false;
    UINT_PTR m_timer = 0;
    static inline CEraseDialogDriver* s_current = nullptr;
};

} // namespace Velmorak
