// ITask: a task page. It owns no window: a host (the wizard or the common dialog) lends it a
// form for its controls and drives it through these operations; the page drives the host's
// buttons through the host operations of its hatch.
#pragma once
#include "core/resources/BitmapResource.h"
#include "product/task/TaskUI.h"

namespace Velmorak {

class CTaskChain;

// The control-event code that matches every code of a control.
constexpr WORD TASK_EVENT_ANY = 0xFFFF;
// The value-event code that matches every code of a control.
constexpr int TASK_VALUE_EVENT_ANY = -1;

// The task operations after the host operations and the hatch's GetForm and SetForm, in this
// order. Moves and vetoes answer 0 to allow and non-zero to refuse.
class ITask : public CTaskUIHatch {
public:
    // Builds the page's controls into an empty page area.
    [[nodiscard]] virtual int CreateControls() = 0;
    // The user leaves the page backwards or forwards; a chain moves only on 0.
    [[nodiscard]] virtual int OnBack() = 0;
    [[nodiscard]] virtual int OnNext() = 0;
    // The host is being cancelled.
    [[nodiscard]] virtual int OnCancel() = 0;
    // The page is about to be shown: before the skip test and before CreateControls.
    [[nodiscard]] virtual int OnActivate() = 0;
    // The page stops being shown: before any move, before cancelling and finishing.
    [[nodiscard]] virtual int OnDeactivate() = 0;
    // A notification of a control of the form, with a 16-bit code.
    virtual void DispatchControlEvent(int id, WORD code) = 0;
    // A notification with a 32-bit code and a value (the form's notification record).
    virtual void DispatchControlEventValue(int id, int code, LPARAM value) = 0;
    // A key went down in the host (repeat count and flags as WM_KEYDOWN gives them); TRUE when
    // the page consumed it.
    virtual BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) = 0;
    virtual void SetNextTask(ITask* task) = 0;
    // The page that follows; null on the last page.
    virtual ITask* GetNextTask() = 0;
    virtual void SetPreviousTask(ITask* task) = 0;
    // The page before; null on the first page.
    virtual ITask* GetPreviousTask() = 0;
    // TASK_STYLE_*.
    virtual void SetTaskStyle(int style) = 0;
    [[nodiscard]] virtual int GetTaskStyle() = 0;
    // The background of a TASK_STYLE_CUSTOM page; left empty when the page has none.
    virtual void GetPageBitmap(CBitmapResource& bitmap) = 0;
    // Once per showing, after the page is visible: working pages start their work here.
    [[nodiscard]] virtual int OnPageShown() = 0;
    // Asked before the host leaves the page forwards, cancels, or leaves backwards; non-zero
    // keeps the page as it is.
    [[nodiscard]] virtual int VetoNext() = 0;
    [[nodiscard]] virtual int VetoCancel() = 0;
    [[nodiscard]] virtual int VetoBack() = 0;
    // Asked after OnActivate; non-zero passes over the page in the direction of travel.
    [[nodiscard]] virtual int IsSkipped() = 0;
    virtual TStrW GetHelpTopic() = 0;
    // The host's idle step (every 100 ms and on mouse movement over the host).
    virtual void OnIdle() = 0;
    // The mouse moved over the host (client coordinates); TRUE when the page consumed it.
    virtual BOOL OnMouseMove(UINT keys, int x, int y) = 0;
    virtual void SetOwnerChain(CTaskChain* chain) = 0;
};

} // namespace Velmorak
