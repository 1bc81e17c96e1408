// The pages of the safe resize wizard and the chain that links them: welcome, the password that
// opens the safe, the new size, the run, and the finish page in its two forms.
#pragma once
#include "features/safe/resize/ResizeContext.h"
#include "features/safe/wizard/TaskSafe.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "product/ui/TaskProgress.h"

namespace Velmorak {
namespace Safe {

// Control ids of the size page beside the setup wizard's slider ids.
enum : int {
    SAFE_RESIZE_WARNING_ICON = 14,
    SAFE_RESIZE_WARNING_TEXT = 15,
    SAFE_RESIZE_ERROR_ICON = 16,   // never shown: the warning line has no error form
};

template <class T, class BASE>
class CTaskSafeResizeImpl : public CTaskSafeImpl<T, BASE, CSafeResizeContext> {
public:
    using CTaskSafeImpl<T, BASE, CSafeResizeContext>::CTaskSafeImpl;
    TStrW GetWizardKind() override { return TStrW(L"RESIZE"); }
};

template <class T>
using CTaskSafeResize = CTaskSafeResizeImpl<T, CTaskDefault<T>>;

class CTaskSafeResizeWelcome : public CTaskSafeResize<CTaskSafeResizeWelcome> {
public:
    CTaskSafeResizeWelcome() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"WELCOME"); }
    [[nodiscard]] int CreateControls() override;
};

// The key-device pages' password page with its own layout; the wizard's texts go
// on top of it.
class CTaskSafeResizeGetPassword : public CTaskGetPassword {
public:
    // The context checks the password on the old container; the prompt names the safe.
    CTaskSafeResizeGetPassword(CSafeResizeContext* context, const TStrW& prompt);
    void SetContext(CSafeResizeContext* context, CUI* ui)
    {
        m_context = context;
        m_ui = ui;
    }
    [[nodiscard]] int CreateControls() override;
    // Checks the password, opens the safe and looks for room: the size page, or the failed
    // finish page when the safe did not open or its content leaves no size to choose.
    [[nodiscard]] int VetoNext() override;
    void SetPages(ITask* sizePage, ITask* failurePage)
    {
        m_sizePage = sizePage;
        m_failurePage = failurePage;
    }

private:
    CSafeResizeContext* m_context = nullptr;
    CUI* m_ui = nullptr;
    ITask* m_sizePage = nullptr;
    ITask* m_failurePage = nullptr;
};

class CTaskSafeResizeSize : public CTaskSafeResize<CTaskSafeResizeSize> {
public:
    TStrW GetPageName() override { return TStrW(L"SIZE"); }
    TStrW GetContent() override { return TStrW(); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnNext() override;
    void OnSliderMoved();
    uint32_t GetSelectedSize() const { return m_selected; }

private:
    // Layout units: room left of the indent for the warning icon, and the gap after it.
    static constexpr int WARNING_ICON_ROOM = 24;
    static constexpr int WARNING_ICON_GAP = 6;
    void AddWarningLine();
    void UpdateDisplay();

    uint32_t m_current = 0;
    uint32_t m_selected = 0;
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;
    int m_noRoom = 0;
};

class CTaskSafeResizeResizing
    : public CTaskSafeResizeImpl<CTaskSafeResizeResizing,
                                 CTaskProgressImpl<CTaskSafeResizeResizing, CTaskDefault<CTaskSafeResizeResizing>>>,
      public ICBFX {
public:
    // The page is painted and can be cancelled this long before anything is made.
    static constexpr DWORD START_DELAY = 1000;
    TStrW GetPageName() override { return TStrW(L"RESIZING"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    // The run's progress: 106 the phase, 102 the whole percent.
    [[nodiscard]] int Notify(int code, CBFXARG argument) override;
    bool IsRunning() const { return m_running != 0; }
    // A confirmed cancel during the run: it stops at its next report and cleans up.
    void AbortRun();

private:
    void ShowPhaseStatus();

    int m_percent = -1;
    TStrW m_phase;
    int m_running = 0;
};

class CTaskSafeResizeFinish : public CTaskSafeResize<CTaskSafeResizeFinish> {
public:
    CTaskSafeResizeFinish() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override;
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnNext() override;
};

class CSafeResizeTaskChain : public CTaskChain {
public:
    CSafeResizeTaskChain(CSafeResizeContext* context, CUI* ui);
    [[nodiscard]] int VetoCancel() override;

    CSafeResizeContext* m_context;
    CUI* m_ui;
    CTaskSafeResizeWelcome m_welcome;
    CTaskSafeResizeGetPassword m_password;
    CTaskSafeResizeSize m_size;
    CTaskSafeResizeResizing m_resizing;
    CTaskSafeResizeFinish m_finish;
};

} // namespace Safe
} // namespace Velmorak
