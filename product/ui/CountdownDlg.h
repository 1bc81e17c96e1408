// Velmorak::CCountdownDlg: a Yes/No question that answers itself. A bar fills up and a line
// counts the seconds down; when the time is over the dialog ends with the default answer.
#pragma once
#include "product/ui/CommonDlg.h"

namespace Velmorak {

class CCountdownDlg : public CCommonDlg {
public:
    // The control ids of the bar and of the seconds line on the page.
    static constexpr int BAR_ID = 0;
    static constexpr int SECONDS_ID = 1;

    explicit CCountdownDlg(Zuli::CWnd* owner = nullptr) : CCommonDlg(owner) {}

    void SetQuestion(const wchar_t* text) { m_page.SetExtraText(text ? text : L""); }
    void SetTimeout(DWORD milliseconds) { m_timeout = milliseconds; }
    // The answer when the time is over; the dialog's default result follows it.
    void SetYesIsDefault(bool yes);
    // 1 for Yes, given by the user or by the time with Yes as default; 0 otherwise.
    [[nodiscard]] int Run();

    void OnDialogReady() override;
    void OnNamedTimer(const wchar_t* name, int count) override;

private:
    // The question, the bar and the seconds line.
    class CPage : public CTaskDefault<CPage> {
    public:
        [[nodiscard]] int CreateControls() override;
    };

    CPage m_page;
    DWORD m_timeout = 10000;
    DWORD m_start = 0;
    int m_yesIsDefault = 1;
};

} // namespace Velmorak
