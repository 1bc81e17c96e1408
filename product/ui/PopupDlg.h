// Velmorak::CPopupDlg: a captionless, frameless common dialog that shows a page and slides in
// and out under its owner's control.
#pragma once
#include "product/ui/CommonDlg.h"
#include "product/ui/DlgImpl.h"

namespace Velmorak {

class IPopupDlg : public IDlg {
public:
    // Slides in upwards from its bottom edge and is activated.
    virtual void AnimateShow(DWORD milliseconds) = 0;
    // Slides out downwards and is hidden.
    virtual void AnimateHide(DWORD milliseconds) = 0;
};

class CPopupDlg : public CCommonDlg, public CDlgImpl<CPopupDlg, IPopupDlg> {
public:
    // With ownsPage the popup deletes the page when it is deleted.
    CPopupDlg(Zuli::CWnd* owner, ITask* page, bool ownsPage);
    ~CPopupDlg() override;

    // Creates the window, not yet visible; false when it cannot be created (the popup then
    // shows nothing).
    bool CreateWindowOf();
    DWORD GetDialogStyle() override;

    void AnimateShow(DWORD milliseconds) override;
    void AnimateHide(DWORD milliseconds) override;

private:
    ITask* m_page;
    int m_ownsPage;
};

} // namespace Velmorak
