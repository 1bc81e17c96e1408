// CTaskDefaultFM: the base of the file manager wizard's pages: a task page with its link to the
// run, whose leave checks become three operations a page replaces, and handlers with a parameter.
#pragma once
#include "features/filemanager/wizards/DynWizChild.h"
#include "product/task/TTask.h"
#include "product/task/TaskParamHandlers.h"

namespace Velmorak::FileManager {

// Any task page BASE with its link. The three operations answer 0 to let the wizard move; a
// non-zero answer keeps the page as it is (its controls and what the user typed stay).
template <class BASE>
class CTaskDefaultFMImpl : public BASE, public CDynWizChild {
public:
    using BASE::BASE;

    [[nodiscard]] int VetoNext() override { return OnWizardNext(); }
    [[nodiscard]] int VetoBack() override { return OnWizardBack(); }
    [[nodiscard]] int VetoCancel() override { return OnWizardCancel(); }

    // Forwards, backwards, cancel. They run before the wizard reads the page's links, so a page
    // may choose its next page here.
    [[nodiscard]] virtual int OnWizardNext() { return 0; }
    [[nodiscard]] virtual int OnWizardBack() { return 0; }
    [[nodiscard]] virtual int OnWizardCancel() { return 0; }

    // The first page of this page's chain, where a failed run sends the user back to.
    void SetFirstPage(ITask* page) { m_firstPage = page; }
    ITask* GetFirstPage() const { return m_firstPage; }

protected:
    void ApplyPageTexts(const TStrW& title, const TStrW& subtitle, const TStrW& extra) override
    {
        if (!title.IsEmpty())
            this->SetTitleText(title);
        if (!subtitle.IsEmpty())
            this->SetDetailTitleText(subtitle);
        if (!extra.IsEmpty())
            this->SetExtraText(extra);
    }

private:
    ITask* m_firstPage = nullptr;
};

class CTaskDefaultFM;
using CTaskDefaultFMBase = CTaskDefaultFMImpl<TTaskParamHandlers<CTaskDefaultFM, CTaskDefault<CTaskDefaultFM>>>;

class CTaskDefaultFM : public CTaskDefaultFMBase {
public:
    // Registers handler with param for a control's code (TASK_EVENT_ANY: every code); the
    // registrations go when the page is left.
    template <class PAGE>
    void AddControlHandler(int id, void (PAGE::*handler)(LPARAM), LPARAM param, WORD code = TASK_EVENT_ANY)
    {
        AddHandlerWithParam(id, code, static_cast<ParamHandler>(handler), param);
    }
};

} // namespace Velmorak::FileManager
