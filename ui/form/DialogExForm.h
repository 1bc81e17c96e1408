// TDialogExForm: the dialog that is a form: a CDialogEx whose controls are built by code or
// from a description and whose control events reach the member functions T registered.
#pragma once
#include "ui/form/ControlHandler.h"
#include "ui/dialog/DialogEx.h"
#include "ui/form/FormBase.h"

namespace Velmorak {

namespace Zuli {
// The name derived forms use for the form base.
template <class I, class BASE>
using TForm = TFormBase<I, BASE>;
} // namespace Zuli

// Grows the window downward by a height in layout units (its position and width kept). A
// top-level window is measured on the screen, a child in its parent's client area.
void GrowWindowBottom(HWND window, int height);

template <class T, class I>
class TDialogExForm : public CControlHandlerImpl<T, Zuli::TForm<I, CDialogEx>> {
    using Base = CControlHandlerImpl<T, Zuli::TForm<I, CDialogEx>>;

public:
    explicit TDialogExForm(Zuli::CWnd* owner = nullptr, int templateId = 0) : Base(owner, templateId) {}

    // The controls take the font of the UI context (the dialog's own when the context has
    // none) and the layout starts at the top of the client area; then the dialog base.
    BOOL OnInitDialog() override
    {
        HFONT font = this->GetContext().m_font;
        if (!font)
            font = reinterpret_cast<HFONT>(SendMessageW(this->m_hWnd, WM_GETFONT, 0, 0));
        this->BeginForm(font);
        CDialogEx::OnInitDialog();
        return TRUE;
    }

    // The status bar of a described dialog. Docked (resize): it aligns itself to the bottom,
    // and the window grows by the bar's height so that the controls keep their room. Note the
    // argument order, which differs from the form builder's.
    void CreateStatusBar(int id, BOOL resize, BOOL sizeGrip)
    {
        Base::CreateStatusBar(id, sizeGrip, resize);
        m_statusBarId = id;
        HWND window = this->GetControlWindow(id);
        if (!resize) {
            // a status bar moves itself back to its parent's bottom edge on every size change
            // unless it may not resize itself: then it keeps the place the layout gives it
            if (window)
                SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | CCS_NORESIZE);
            return;
        }
        RECT bar = this->GetControlRect(id);
        GrowWindowBottom(this->m_hWnd, bar.bottom - bar.top);
        // a parent-aligned bar finds its place when it hears of a size change
        if (window)
            SendMessageW(window, WM_SIZE, 0, 0);
    }
    [[nodiscard]] int GetStatusBarId() const { return m_statusBarId; }

    // The window's end takes its controls (the form base) and what was made for them: the
    // handler registrations and the status bar. The next showing builds them all again.
    void OnFinalDestroy() override
    {
        Base::OnFinalDestroy();
        this->RemoveAllHandlers();
        m_statusBarId = -1;
    }

    // After the tool bar's configuration button ran the product's configuration: its result.
    virtual void OnAfterConfiguration(int result) {}

private:
    int m_statusBarId = -1;
};

} // namespace Velmorak
