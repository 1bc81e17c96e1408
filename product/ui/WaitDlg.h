// Velmorak::CWaitDlg: the modeless common dialog shown while the program waits: a message, an
// optional animated wait bar and, when the wait can be given up, a Cancel button. While it is
// open its owner window is disabled.
#pragma once
#include "crypto/base/ProgressDispatcher.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/DlgImpl.h"

namespace Velmorak {

class IWaitDlg : public IDlg {
public:
    // Replaces the second text of the message (the part after its blank line).
    virtual void SetText(const wchar_t* text) = 0;
    // A sink that keeps the window alive while an operation reports to it; it never stops the
    // operation: CanContinue tells of a cancel.
    virtual CCBFXProcessDispatcher* GetDispatcher() = 0;
    // 1 until the user cancelled, then 0.
    [[nodiscard]] virtual int CanContinue() = 0;
    virtual void ResetCancel() = 0;
};

class CWaitDlg : public CCommonDlg, public CDlgImpl<CWaitDlg, IWaitDlg> {
public:
    CWaitDlg(const wchar_t* text, bool waitBar);
    ~CWaitDlg() override;

    // Creates the window for the page, not yet visible, and disables the owner window; false
    // when it cannot be created.
    bool CreateWindowOf();
    [[nodiscard]] int GetWaitBarId() const { return m_page.m_waitBarId; }
    // The message's labels; -1 for a text the message does not have.
    [[nodiscard]] int GetMainLabelId() const { return m_page.GetMainLabelId(); }
    [[nodiscard]] int GetSecondLabelId() const { return m_page.GetSecondLabelId(); }

    void SetText(const wchar_t* text) override;
    CCBFXProcessDispatcher* GetDispatcher() override { return &m_dispatcher; }
    [[nodiscard]] int CanContinue() override { return m_cancelled ? 0 : 1; }
    void ResetCancel() override { m_cancelled = 0; }

private:
    class CPage : public CTaskCommonMessageImpl<TTask<CPage, ITask, ITask>> {
    public:
        explicit CPage(CWaitDlg& dialog) : m_dialog(dialog) {}
        [[nodiscard]] int CreateControls() override;
        [[nodiscard]] int OnCancel() override;
        int m_waitBarId = -1;

    private:
        CWaitDlg& m_dialog;
    };
    class CDispatcher : public CCBFXProcessDispatcher {
    public:
        explicit CDispatcher(CWaitDlg& dialog) : m_dialog(dialog) {}

    protected:
        void SetText(const wchar_t* text) override;
        void SetPercent(int percent) override;

    private:
        CWaitDlg& m_dialog;
    };

    CPage m_page;
    CDispatcher m_dispatcher;
    int m_cancelled = 0;
    int m_waitBar;
    HWND m_disabledOwner = nullptr;
};

} // namespace Velmorak
