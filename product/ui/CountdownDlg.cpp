// The countdown: its page, its timer and the UI service's question that answers itself.
#include "product/ui/CountdownDlg.h"
#include "core/placeholders/TagMap.h"

namespace Velmorak {

namespace {

const wchar_t* const COUNTDOWN_TIMER = L"updateCountdown";
constexpr UINT COUNTDOWN_PERIOD = 100;

} // namespace

int CCountdownDlg::CPage::CreateControls()
{
    (void)CTaskDefault<CPage>::CreateControls(); // the plain page always builds
    AddProgressBarEx(BAR_ID, 0, 100, FORM_PROGRESS_SMOOTH);
    AddLabel(SECONDS_ID, L"");
    return 0;
}

void CCountdownDlg::SetYesIsDefault(bool yes)
{
    m_yesIsDefault = yes ? 1 : 0;
    SetDefaultResult(yes ? RESULT_SUCCESS : RESULT_USER_CANCELED);
}

int CCountdownDlg::Run()
{
    return RunPage(&m_page) == RESULT_SUCCESS ? 1 : 0;
}

void CCountdownDlg::OnDialogReady()
{
    CCommonDlg::OnDialogReady();
    m_start = GetTickCount();
    (void)SetNamedTimer(COUNTDOWN_TIMER, COUNTDOWN_PERIOD, 0); // the id is of no interest here
}

// The bar never reaches 100 and the seconds line never shows the full number: both show what
// is left of a running countdown. The timer dies with the window.
void CCountdownDlg::OnNamedTimer(const wchar_t* name, int count)
{
    if (wcscmp(name, COUNTDOWN_TIMER) != 0) {
        CCommonDlg::OnNamedTimer(name, count);
        return;
    }
    DWORD elapsed = GetTickCount() - m_start;
    if (elapsed >= m_timeout) {
        EndTask(m_yesIsDefault ? IDOK : IDCANCEL);
        return;
    }
    SetProgress(BAR_ID, double(uint64_t(elapsed) * 100 / m_timeout));
    CTagMap tags;
    tags.SetTagNumber(L"SECONDS", int((m_timeout - elapsed) / 1000));
    SetControlText(SECONDS_ID, tags.Expand(GetUI().LoadString(L"IDS_DLG_COUNTDOWN")));
}

int CUI::ShowCountdown(const wchar_t* text, int seconds, int yesIsDefault, const wchar_t* dontShowKey,
                       int dontShowValue)
{
    Zuli::CWnd owner(GetContext().m_owner);
    CCountdownDlg dialog(&owner);
    dialog.AssignContext(this);
    if (text && *text)
        dialog.SetQuestion(text);
    dialog.SetTimeout(DWORD(seconds > 0 ? seconds : 0) * 1000);
    dialog.SetKinds(COMMONDLG_BUTTONS_YESNO, COMMONDLG_ICON_QUESTION, COMMONDLG_LAYOUT_ICON_RIGHT);
    dialog.SetDontShow(dontShowKey, dontShowValue);
    dialog.SetYesIsDefault(yesIsDefault != 0);
    return dialog.Run();
}

} // namespace Velmorak
