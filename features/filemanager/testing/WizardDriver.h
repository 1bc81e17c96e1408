// Drives the file manager wizard as a user would: a thread timer (ui/testing/TickDriver.h) waits for each step's page to
// be the wizard's shown page, then runs the step, which posts clicks and types into the real
// controls. Every page that was shown is logged by name.
#pragma once
#include "features/filemanager/wizards/DynWizChild.h"
#include "product/ui/Wizard.h"
#include "ui/form/FormCore.h"
#include "ui/testing/ModalDriver.h"
#include <functional>
#include <string>
#include <vector>

namespace Velmorak::FileManager::Testing {

// The shown page's name; "" for the root page, "?" for a page of another kind (the shredder's).
inline std::wstring PageName(ITask* page)
{
    if (!page)
        return L"";
    auto* link = dynamic_cast<CDynWizChild*>(page);
    if (!link)
        return L"?";
    return link->GetPageName().IsEmpty() ? L"" : std::wstring(link->GetPageName().GetBuffer());
}

inline CWizard* WizardOf(HWND dialog)
{
    return dynamic_cast<CWizard*>(Zuli::CWnd::FromHandle(dialog));
}

struct CControlSearch {
    INT_PTR id;   // form id + 1 as the window carries it; 0: any page control
    HWND found;
};

inline BOOL CALLBACK TakeControl(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<CControlSearch*>(param);
    const INT_PTR stored = reinterpret_cast<INT_PTR>(GetPropW(child, Zuli::PROP_CTRLID));
    // the wizard's own buttons keep their windows from page to page: no page control
    if (search->id ? stored != search->id : stored <= 0)
        return TRUE;
    search->found = child;
    return FALSE;
}

// The control of form id on the wizard's page.
inline HWND PageControl(HWND wizard, int id)
{
    CControlSearch search = {INT_PTR(id) + 1, nullptr};
    EnumChildWindows(wizard, TakeControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Some control of the page as it is built now: a page shown again gets new windows.
inline HWND AnyPageControl(HWND wizard)
{
    CControlSearch search = {0, nullptr};
    EnumChildWindows(wizard, TakeControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline void PressButton(HWND wizard, int id)
{
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(wizard, id)));
}

inline void ClickControl(HWND wizard, int id)
{
    if (HWND control = PageControl(wizard, id))
        PostMessageW(control, BM_CLICK, 0, 0);
}

inline void TypeInto(HWND wizard, int id, const wchar_t* text)
{
    if (HWND control = PageControl(wizard, id))
        SendMessageW(control, WM_SETTEXT, 0, LPARAM(text));
}

inline std::wstring ControlText(HWND wizard, int id)
{
    HWND control = PageControl(wizard, id);
    wchar_t text[512] = {};
    if (control)
        GetWindowTextW(control, text, 512);
    return text;
}

class CWizardDriver : public TestWindows::CTickDriver {
public:
    // page: the name of the page the step waits for (a page without controls is never seen).
    struct CStep {
        std::wstring page;
        std::function<void(HWND wizard, ITask* page)> action;
    };

    explicit CWizardDriver(std::vector<CStep> steps) : CTickDriver(30), m_steps(std::move(steps)) {}

    bool RanAllSteps() const { return m_next == m_steps.size(); }
    bool EndedByDriver() const { return m_endedByDriver; }
    // The names of the pages the driver saw shown (pages that work and move on by themselves pass
    // too fast to be seen), separated by blanks.
    const std::wstring& Log() const { return m_log; }

private:
    static constexpr int PATIENCE = 300;

    // A step named "=PAGE" runs on the showing the step before acted on: a page that refused
    // to be left stays as it was.
    bool Matches(const CStep& step, const std::wstring& name) const
    {
        if (!step.page.empty() && step.page[0] == L'=')
            return m_acted && step.page.compare(1, std::wstring::npos, name) == 0;
        return !m_acted && step.page == name;
    }

    void OnTick() override
    {
        HWND dialog = TestWindows::FindThreadDialog();
        if (!dialog)
            return;
        if (Step(dialog))
            m_idle = 0;
        else if (++m_idle > PATIENCE) {
            m_endedByDriver = true;
            EndDialog(dialog, TestWindows::CModalDriver::END_RESULT);
        }
    }

    // True when a step ran.
    bool Step(HWND dialog)
    {
        CWizard* wizard = WizardOf(dialog);
        if (!wizard || !wizard->IsPageShown())
            return false;
        ITask* page = wizard->GetCurrentTask();
        const std::wstring name = PageName(page);
        const HWND showing = AnyPageControl(dialog);
        if (name.empty() || !showing)
            return false;
        if (showing != m_lastShowing) {
            m_log += (m_log.empty() ? L"" : L" ") + name;
            m_lastShowing = showing;
            m_acted = false;
        }
        if (m_next >= m_steps.size() || !Matches(m_steps[m_next], name))
            return false;
        m_acted = true;
        m_steps[m_next++].action(dialog, page);
        return true;
    }

    std::vector<CStep> m_steps;
    size_t m_next = 0;
    int m_idle = 0;
    bool m_endedByDriver = false;
    HWND m_lastShowing = nullptr;
    bool m_acted = false;
    std::wstring m_log;
};

} // namespace Velmorak::FileManager::Testing
