// Test helper: a UI service that shows nothing and records every message it was asked for, as
// "info:<text>", "error:<text>|<code>", "ask:<text>" and "locked".
#pragma once
#include "core/resources/StringTable.h"
#include "product/ui/UI.h"
#include <string>
#include <vector>

namespace Velmorak::Shredder {

class CRecordingShredderUI : public CUI {
public:
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        shown.push_back(L"info:" + std::wstring(text ? text : L""));
        return 0;
    }
    void ErrorDlg(const wchar_t* text, int code) override
    {
        shown.push_back(L"error:" + std::wstring(text ? text : L"") + L"|" + std::to_wstring(code));
    }
    int ShowLockedByAdmin(int) override
    {
        shown.push_back(L"locked");
        return 0;
    }
    int AskYesNo(const wchar_t* text, int yesIsDefault, const wchar_t*, int) override
    {
        shown.push_back(L"ask:" + std::wstring(text ? text : L""));
        askedYesIsDefault = yesIsDefault;
        return answerYes ? 1 : 0;
    }

    std::vector<std::wstring> shown;
    bool answerYes = true;
    int askedYesIsDefault = -1;
};

// The message lines a test expects, from string-table keys.
inline std::wstring Info(const wchar_t* key)
{
    return L"info:" + std::wstring(LoadStringTableText(key));
}
inline std::wstring Error(const wchar_t* key, int code)
{
    return L"error:" + std::wstring(LoadStringTableText(key)) + L"|" + std::to_wstring(code);
}

} // namespace Velmorak::Shredder
