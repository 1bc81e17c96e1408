// ITaskUI: what a window that shows task pages offers them: a form for their controls and the
// navigation of the host (buttons, titles, help, the host's UI service). CTaskUIHatch: the
// page's side, which forwards both to the form and the host it is lent.
#pragma once
#include "ui/form/FormHatch.h"

namespace Gdiplus {
class Bitmap;
}

namespace Velmorak {

class CUI;

// Page styles: where the host takes the page's background from. Any value above
// TASK_STYLE_CUSTOM is treated like TASK_STYLE_NONE.
enum : int {
    TASK_STYLE_COVER = 0,
    TASK_STYLE_INTERIOR = 1,
    TASK_STYLE_THANKYOU = 2,
    TASK_STYLE_CUSTOM = 3,  // the page's own bitmap (ITask::GetPageBitmap)
    TASK_STYLE_NONE = 23,   // the host keeps its background
};

// The host operations after those of the form, in this order. A host without the control an
// operation concerns does nothing.
class ITaskUI : public IForm {
public:
    // Back; the forward buttons (Next and Finalize, or OK); Cancel.
    virtual void EnableBack(BOOL enable) = 0;
    virtual void EnableNext(BOOL enable) = 0;
    virtual void EnableCancel(BOOL enable) = 0;
    // Press the forward or Back button; posted, so the move runs after the caller returned.
    virtual void GoNext() = 0;
    virtual void GoBack() = 0;
    // Ends the host as cancelled at once: no question, whatever the state of Cancel and the
    // page's VetoCancel.
    virtual void CancelTask() = 0;
    virtual void SetTaskTitle(const wchar_t* text) = 0;
    virtual void SetTaskDetailTitle(const wchar_t* text) = 0;
    // The navigation buttons again from the current page's links.
    virtual void UpdateButtons() = 0;
    // kind: TASK_STYLE_COVER, _INTERIOR or _THANKYOU; the host keeps a copy of the bitmap.
    virtual void SetWizardBitmap(int kind, Gdiplus::Bitmap* bitmap) = 0;
    virtual void ShowTaskHelp() = 0;
    // The host's UI service; null when it has none.
    virtual CUI* GetHostUI() = 0;
};

// The form and the host a page is lent, neither owned. Every form operation goes to the form
// and every host operation to the host; a page must not use either before a host bound it.
class CTaskUIHatch : public CFormHatchImpl<ITaskUI, IForm> {
    using Hatch = CFormHatchImpl<ITaskUI, IForm>;

public:
    virtual IForm* GetForm() { return Hatch::GetForm(); }
    virtual void SetForm(IForm* form) { Hatch::SetForm(form); }
    ITaskUI* GetHost() const { return m_host; }
    void SetHost(ITaskUI* host) { m_host = host; }

    // A page always lays out automatically, whatever it asks for.
    void SetAutoLayout(BOOL) override { Hatch::SetAutoLayout(TRUE); }

    void EnableBack(BOOL enable) override { m_host->EnableBack(enable); }
    void EnableNext(BOOL enable) override { m_host->EnableNext(enable); }
    void EnableCancel(BOOL enable) override { m_host->EnableCancel(enable); }
    void GoNext() override { m_host->GoNext(); }
    void GoBack() override { m_host->GoBack(); }
    void CancelTask() override { m_host->CancelTask(); }
    void SetTaskTitle(const wchar_t* text) override { m_host->SetTaskTitle(text); }
    void SetTaskDetailTitle(const wchar_t* text) override { m_host->SetTaskDetailTitle(text); }
    void UpdateButtons() override { m_host->UpdateButtons(); }
    void SetWizardBitmap(int kind, Gdiplus::Bitmap* bitmap) override { m_host->SetWizardBitmap(kind, bitmap); }
    void ShowTaskHelp() override { m_host->ShowTaskHelp(); }
    CUI* GetHostUI() override { return m_host ? m_host->GetHostUI() : nullptr; }

private:
    ITaskUI* m_host = nullptr;
};

} // namespace Velmorak
