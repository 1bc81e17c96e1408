// Test helpers of the erase run: a controller whose groups each test supplies and whose common
// dialogs are scripted (the questions, messages and text inputs are recorded, the answers
// given), and a driver that acts on the open erase dialog from a timer of the test's thread
// while the dialog runs modally.
#pragma once
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/erase/EraseTracesDlg.h"
#include "features/tracedestructor/testing/StepDriver.h"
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

// The erase dialog open on the test's thread, hidden or not; a run that does not get through
// its steps in time is ended.
struct COpenEraseDialog {
    static bool Accept(CTraceDestructorEraseTracesDlg& dialog, HWND) { return dialog.IsOpen(); }
};

class CEraseDialogDriver : public TStepDriver<CTraceDestructorEraseTracesDlg, COpenEraseDialog, 1> {
public:
    explicit CEraseDialogDriver(std::vector<Step> steps, int maxTicks = 1200) : TStepDriver(std::move(steps), maxTicks) {}
    static CTraceDestructorEraseTracesDlg* FindDialog() { return Find(); }
};

} // namespace Velmorak
