// CTaskUIImpl: the dialog that hosts task pages (the wizard and the common dialog). It lends
// the current page its form, passes the form's control events, key presses, mouse movement and
// idle steps to it, and implements the host operations that every such dialog shares.
#pragma once
#include "product/task/Task.h"
#include "ui/form/DialogExForm.h"
#include "ui/window/MessageMap.h"

namespace Velmorak {

// FORM: a form on a dialog base implementing ITaskUI, Zuli::TForm<ITaskUI, CDialogEx>.
template <class FORM>
class CTaskUIImpl : public FORM {
public:
    template <class... ARGS>
    explicit CTaskUIImpl(ARGS&&... args) : FORM(static_cast<ARGS&&>(args)...)
    {
    }

    ITask* GetCurrentTask() const { return m_task; }
    void SetCurrentTask(ITask* task) { m_task = task; }
    // Makes the page the current one and lends it this dialog as its form and host.
    void BindTask(ITask* task)
    {
        m_task = task;
        if (task) {
            task->SetForm(this);
            task->SetHost(this);
        }
    }

    // While set (the default), the dialog's idle step reaches the page's OnIdle.
    bool IsIdleForwarding() const { return m_idleForwarding != 0; }
    void SetIdleForwarding(bool forward) { m_idleForwarding = forward ? 1 : 0; }

    // The UI service GetHostUI answers with (not owned); the dialog that has one sets it.
    void SetHostUI(CUI* ui) { m_hostUI = ui; }

    // Ends the dialog with a result; a modeless one is destroyed.
    void EndTask(INT_PTR result)
    {
        if (this->IsModal())
            ::EndDialog(this->m_hWnd, result);
        else
            ::DestroyWindow(this->m_hWnd);
    }

    // The host operations. The navigation ones concern controls that the derived dialogs
    // have; here they do nothing.
    void EnableBack(BOOL) override {}
    void EnableNext(BOOL) override {}
    void EnableCancel(BOOL) override {}
    void GoNext() override {}
    void GoBack() override {}
    // Asks nobody: neither the Cancel button's state nor the page's VetoCancel is looked at.
    void CancelTask() override
    {
        if (ITask* task = m_task) {
            (void)task->OnDeactivate(); // the page is going whatever it answers
            (void)task->OnCancel();
        }
        EndTask(IDCANCEL);
    }
    void SetTaskTitle(const wchar_t*) override {}
    void SetTaskDetailTitle(const wchar_t*) override {}
    void UpdateButtons() override {}
    void SetWizardBitmap(int, Gdiplus::Bitmap*) override {}
    void ShowTaskHelp() override { this->Help(); }
    CUI* GetHostUI() override { return m_hostUI; }

    // The dialog's help is the current page's.
    void GetHelpTopic(TStrW& topic) override
    {
        if (m_task)
            topic = m_task->GetHelpTopic();
        else
            FORM::GetHelpTopic(topic);
    }

    void OnIdle() override
    {
        if (m_idleForwarding && m_task)
            m_task->OnIdle();
    }

    // The form's control events go to the page; the notification record is the value.
    void OnControlEvent(int id, WORD code) override
    {
        if (m_task)
            m_task->DispatchControlEvent(id, code);
    }
    void OnControlEventEx(int id, int code, NMHDR* record) override
    {
        if (m_task)
            m_task->DispatchControlEventValue(id, code, reinterpret_cast<LPARAM>(record));
    }

    // In front of the dialog base: what the page does not consume goes on to it.
    ZULI_BEGIN_MSG_MAP(FORM)
    ZULI_MESSAGE_HANDLER(WM_KEYDOWN, OnTaskKeyDown)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnTaskMouseMove)
    ZULI_END_MSG_MAP()

    LRESULT OnTaskKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        handled = m_task && m_task->OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    LRESULT OnTaskMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        handled = m_task && m_task->OnMouseMove(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
        return 0;
    }

private:
    ITask* m_task = nullptr;
    int m_idleForwarding = 1;
    CUI* m_hostUI = nullptr;
};

} // namespace Velmorak
