// The wait dialog, its page and dispatcher, and the UI service's operation that opens it.
#include "product/ui/WaitDlg.h"
#include "core/threads/MessagePump.h"
#include "product/ui/TaskProgress.h"

namespace Velmorak {

CWaitDlg::CWaitDlg(const wchar_t* text, bool waitBar)
    : m_page(*this), m_dispatcher(*this), m_waitBar(waitBar ? 1 : 0)
{
    m_page.SetText(text);
}

// The owner comes back before the window goes, so that the system activates it and not
// another program's window.
CWaitDlg::~CWaitDlg()
{
    if (m_disabledOwner)
        EnableWindow(m_disabledOwner, TRUE);
    DestroyDialogWindow();
}

bool CWaitDlg::CreateWindowOf()
{
    if (!CreatePage(&m_page))
        return false;
    HWND owner = GetUI().GetContext().m_owner;
    if (owner && IsWindow(owner)) {
        EnableWindow(owner, FALSE);
        m_disabledOwner = owner;
    }
    return true;
}

void CWaitDlg::SetText(const wchar_t* text)
{
    m_page.SetSecondText(text);
    if (!GetHandle())
        return;
    if (m_page.GetMainLabelId() != -1)
        SetControlText(m_page.GetMainLabelId(), m_page.GetMainText());
    if (m_page.GetSecondLabelId() != -1)
        SetControlText(m_page.GetSecondLabelId(), m_page.GetSecondText());
}

int CWaitDlg::CPage::CreateControls()
{
    (void)CTaskCommonMessageImpl::CreateControls(); // the message page always builds
    m_waitBarId = -1;
    if (!m_dialog.m_waitBar)
        return 0;
    m_waitBarId = AllocateControlId();
    AddWaitBar(m_waitBarId);
    (void)PlaceAtContentBottom(*this, m_waitBarId); // the rectangle is only for a status line; none here
    return 0;
}

int CWaitDlg::CPage::OnCancel()
{
    m_dialog.m_cancelled = 1;
    return CTaskCommonMessageImpl::OnCancel();
}

void CWaitDlg::CDispatcher::SetText(const wchar_t* text)
{
    m_dialog.SetText(text);
    PumpMessages();
}

void CWaitDlg::CDispatcher::SetPercent(int)
{
    PumpMessages();
}

IWaitDlg* CUI::CreateWaitDlg(const wchar_t* text, int cancellable, int waitBar)
{
    // the context's owner window becomes the parent when the window is created
    CWaitDlg* dialog = new CWaitDlg(text && *text ? text : LoadString(L"IDS_DLG_WAIT").GetBuffer(), waitBar != 0);
    dialog->AssignContext(this);
    dialog->SetKinds(cancellable ? COMMONDLG_BUTTONS_WAIT : COMMONDLG_BUTTONS_PROGRESS, COMMONDLG_ICON_PICTURE,
                     COMMONDLG_LAYOUT_ICON_RIGHT);
    // a dialog without window still goes back: its caller deletes it as any other
    if (dialog->CreateWindowOf())
        dialog->Show();
    return dialog;
}

} // namespace Velmorak
