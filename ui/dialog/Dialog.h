// Velmorak::Zuli::MFC::CDialog: a dialog window on the window core, modal or modeless, from a
// numbered template resource or from a template it builds in memory.
#pragma once
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli::MFC {

// The record of a layout pass: two flags and a value that is 1 when the pass starts and that
// the pass may change.
struct CLayoutPass {
    int m_firstFlag;
    int m_secondFlag;
    int m_value;
};

class CDialog : public CWnd {
public:
    // The owner's window becomes the parent when DoModal is given none. Template id 0: the
    // template is built in memory from the style, extended style and initial rectangle.
    explicit CDialog(CWnd* owner = nullptr, int templateId = 0);

    // The dialog procedure behind the dialog manager. It binds the window to the object
    // registered for this thread on its first message; from then on every message reaches the
    // object before the dialog manager, which gets what the object leaves.
    virtual DLGPROC GetDialogProc();
    // Modal: EndDialog with IDOK (IDCANCEL); modeless: DestroyWindow.
    virtual void OnOK();
    virtual void OnCancel();
    [[nodiscard]] virtual int GetTemplateId() const { return m_templateId; }
    // Centres the window, tags it with "Zuli.CWnd"; 1: the system sets the focus.
    virtual BOOL OnInitDialog();
    // In dialog template units; the default leaves position and size to the system.
    virtual void GetInitialRect(RECT& rect);
    virtual DWORD GetDialogStyle();
    virtual DWORD GetDialogExStyle() { return 0; }
    virtual void OnLayout(CLayoutPass& pass) {}
    // The EndDialog result; -1 when the template memory cannot be had or the dialog fails. The
    // system runs the modal loop; while it runs, the windows on each message's way pre-translate
    // it (PreTranslateMessage), as they do in the framework's pumps.
    virtual INT_PTR DoModal(HWND parent = nullptr);
    // Creates the dialog modelessly from the in-memory template; the window, or null.
    HWND Create(HWND parent = nullptr);

    bool IsModal() const { return m_modal != 0; }
    CWnd* GetOwnerObject() const { return m_owner; }

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialogMessage)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_COMMAND_ID_HANDLER(IDOK, OnOKCommand)
    ZULI_COMMAND_ID_HANDLER(IDCANCEL, OnCancelCommand)
    ZULI_END_MSG_MAP()

    LRESULT OnInitDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnOKCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCancelCommand(WORD code, WORD id, HWND control, BOOL& handled);

protected:
    // Records this object as the next window of the thread to bind.
    void RegisterForCreation();

private:
    // A zero-filled global block holding the DLGTEMPLATE of the virtual style and rectangle.
    HGLOBAL BuildTemplate();

    unsigned char m_modal;
    CWnd* m_owner;
    int m_templateId;
    CCreateWndData m_dialogCreateData;
};

} // namespace Velmorak::Zuli::MFC
