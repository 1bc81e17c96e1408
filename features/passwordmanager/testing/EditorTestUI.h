// Test support for the entry editor: a UI service that records what the editor asks and shows,
// answers from a script, and notes the parent its dialogs would have; and a record opener that
// records the addresses it was handed instead of starting a browser.
#pragma once
#include "core/base/Result.h"
#include "crypto/keys/Password.h"
#include "product/ui/UI.h"
#include <deque>
#include <string>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

// What was asked, in order: "info:<text>", "warning:<text>", "ask:<text>", "generate",
// "badpw:<type>" (the password itself is never logged).
class CEditorTestUI : public CUI {
public:
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override { return Log(L"info:", text); }
    int ShowWarning(const wchar_t* text, const wchar_t*, int) override { return Log(L"warning:", text); }
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        Log(L"ask:", text);
        const int yes = m_answers.empty() ? 0 : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        return yes;
    }
    int GeneratePasswordDlg(TStrW& password) override
    {
        Log(L"generate", L"");
        password = m_generated.c_str();
        return RESULT_SUCCESS;
    }
    int AskUseBadPassword(const CPassword& password) override
    {
        Log(L"badpw:", password.GetType());
        m_checked.push_back(std::wstring(password.GetPassword().GetBuffer() ? password.GetPassword().GetBuffer() : L""));
        return m_badPasswordAnswer;
    }

    std::vector<std::wstring> m_log;
    std::vector<HWND> m_parents;      // the owner window at each call
    std::deque<int> m_answers;        // Yes (1) or No (0), one per question
    std::wstring m_generated;
    std::vector<std::wstring> m_checked;
    int m_badPasswordAnswer = 0;

private:
    int Log(const wchar_t* kind, const wchar_t* text)
    {
        m_log.push_back(std::wstring(kind) + (text ? text : L""));
        m_parents.push_back(GetContext().m_owner);
        return RESULT_SUCCESS;
    }
};

} // namespace PasswordManager
} // namespace Velmorak
