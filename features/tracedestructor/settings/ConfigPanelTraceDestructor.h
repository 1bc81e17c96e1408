// CConfigPanelTraceDestructor: the trace destructor's page of the configuration dialog. It builds
// five check boxes into the form that hosts it and writes them back to the settings on apply.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class IForm;
class CTraceDestructorConfig;

class CConfigPanelTraceDestructor {
public:
    // The boxes' control ids in the hosting form.
    enum : int {
        BOX_HIDE_UNSUPPORTED = 0,
        BOX_PORN_DETECTION = 1,
        BOX_BROWSER_EXIT = 2,
        BOX_BROWSER_EXIT_PORN = 3,
        BOX_SHOW_PROGRESS = 4,
    };

    explicit CConfigPanelTraceDestructor(CTraceDestructorConfig& settings) : m_settings(settings) {}

    TStrW GetName();
    HICON GetIcon();
    HICON GetSmallIcon();
    // Whether the product offers the erase on browser exit; without it boxes 2 to 4 stay hidden.
    void SetBrowserExitAvailable(BOOL available) { m_browserExitAvailable = available ? 1 : 0; }
    BOOL IsBrowserExitAvailable() const { return m_browserExitAvailable; }

    // Builds the controls into the form from the stored settings; the form is kept for the
    // later calls until the next build.
    void Build(IForm* form);
    // Writes the five settings from the boxes, hidden ones too (they keep what was built).
    void Apply();
    // A control event of the hosting form: box 2's clicks enable or disable boxes 3 and 4.
    void OnControlEvent(int id, WORD code);

private:
    void UpdateDependentBoxes();

    CTraceDestructorConfig& m_settings;
    IForm* m_form = nullptr;
    int m_browserExitAvailable = 1;
};

} // namespace Velmorak
