// Velmorak::CProgressDlg: the modeless common dialog that shows a long operation's progress: a
// message, a bar with a status line and, when the operation can stop, a Cancel button. The
// operation reports to the dialog's dispatcher; Cancel turns every later report into
// RESULT_USER_CANCELED. The dialog stays until its caller deletes it.
#pragma once
#include "product/ui/CommonDlg.h"
#include "product/ui/DlgImpl.h"
#include "product/ui/TaskProgress.h"

namespace Velmorak {

class IProgressDlg : public IDlg {
public:
    // 1 until the user cancelled, then 0.
    [[nodiscard]] virtual int CanContinue() = 0;
    // Lets the operation go on after a cancel its caller chose to ignore.
    virtual void ResetCancel() = 0;
    virtual void SetProgress(int percent) = 0;
    // The status line (at most every 500 ms, unless at 100 percent).
    virtual void SetText(const wchar_t* text) = 0;
    // The sink to hand to the operation.
    virtual CCBFXProcessDispatcher* GetDispatcher() = 0;
};

class CProgressDlg : public CCommonDlg, public CDlgImpl<CProgressDlg, IProgressDlg> {
public:
    class CPage : public CTaskCommonMessageProgress<CPage> {};

    CProgressDlg() = default;
    ~CProgressDlg() override;

    // Creates the window for the page, not yet visible; false when it cannot be created.
    bool CreateWindowOf() { return CreatePage(&m_page) != nullptr; }
    CPage& GetPage() { return m_page; }

    [[nodiscard]] int CanContinue() override { return m_page.GetAbortState() == 0 ? 1 : 0; }
    void ResetCancel() override { m_page.SetAbortState(0); }
    void SetProgress(int percent) override { m_page.ShowPercent(percent); }
    void SetText(const wchar_t* text) override { m_page.ShowStatus(text); }
    CCBFXProcessDispatcher* GetDispatcher() override { return &m_page.GetDispatcher(); }

private:
    CPage m_page;
};

} // namespace Velmorak
