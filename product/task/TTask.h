// TTask: the defaults of a task page and its registries of control-event handlers. A page class
// T derives from TTask<T> (or a refinement) and registers member functions of its own for the
// notifications of the controls it creates.
#pragma once
#include "core/resources/StringTable.h"
#include "product/task/Task.h"
#include "product/ui/UI.h"
#include "ui/form/ControlHandler.h"

namespace Velmorak {

// A text for the host operations: "" for an empty string, which holds no buffer.
inline const wchar_t* TaskText(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

template <class T, class I = ITask, class BASE = ITask>
class TTask : public BASE {
public:
    using Handler = void (T::*)();

    TTask() = default;
    TTask(const TTask&) = delete;
    TTask& operator=(const TTask&) = delete;

    // Registers a handler for a control and a 16-bit code (TASK_EVENT_ANY: every code); a
    // handler already registered for that pair is not added again.
    void AddHandler(int id, Handler handler, WORD code = TASK_EVENT_ANY)
    {
        m_controlEvents.Add(id, handler, code == TASK_EVENT_ANY ? CONTROL_EVENT_ANY : int(code));
    }
    // The same for value events with 32-bit codes (TASK_VALUE_EVENT_ANY: every code).
    void AddValueHandler(int id, Handler handler, int code = TASK_VALUE_EVENT_ANY)
    {
        m_valueEvents.Add(id, handler, code);
    }
    void RemoveAllHandlers()
    {
        m_controlEvents.RemoveAll();
        m_valueEvents.RemoveAll();
    }
    const CControlHandlerMap<T>& GetControlHandlers() const { return m_controlEvents; }
    const CControlHandlerMap<T>& GetValueHandlers() const { return m_valueEvents; }

    // The event being dispatched, for its handlers: -1, 0 and 0 outside a dispatch.
    [[nodiscard]] int GetCurrentControlId() const { return m_currentId; }
    [[nodiscard]] int GetCurrentCode() const { return m_currentCode; }
    LPARAM GetCurrentValue() const { return m_currentValue; }

    CTaskChain* GetOwnerChain() const { return m_ownerChain; }

    // The task operations.
    [[nodiscard]] int OnBack() override { return 0; }
    [[nodiscard]] int OnNext() override { return 0; }
    [[nodiscard]] int OnCancel() override { return 0; }
    [[nodiscard]] int OnActivate() override { return 0; }
    // The handlers were made for controls the host is about to destroy.
    [[nodiscard]] int OnDeactivate() override
    {
        RemoveAllHandlers();
        return 0;
    }
    void DispatchControlEvent(int id, WORD code) override
    {
        Dispatch(m_controlEvents.HandlersFor(id, code), id, code, m_currentValue);
    }
    void DispatchControlEventValue(int id, int code, LPARAM value) override
    {
        Dispatch(m_valueEvents.HandlersFor(id, code), id, code, value);
    }
    BOOL OnKeyDown(UINT, UINT, UINT) override { return FALSE; }
    // Links the page that follows (which learns of this one) and refreshes the host's
    // buttons, so that a page that branches shows the right ones at once.
    void SetNextTask(ITask* task) override
    {
        m_next = task;
        if (task)
            task->SetPreviousTask(this);
        if (this->GetHost())
            this->GetHost()->UpdateButtons();
    }
    ITask* GetNextTask() override { return m_next; }
    void SetPreviousTask(ITask* task) override { m_previous = task; }
    ITask* GetPreviousTask() override { return m_previous; }
    void SetTaskStyle(int style) override { m_style = style; }
    [[nodiscard]] int GetTaskStyle() override { return m_style; }
    void GetPageBitmap(CBitmapResource&) override {}
    [[nodiscard]] int OnPageShown() override { return 0; }
    [[nodiscard]] int VetoNext() override { return 0; }
    [[nodiscard]] int VetoCancel() override { return 0; }
    [[nodiscard]] int VetoBack() override { return 0; }
    [[nodiscard]] int IsSkipped() override { return 0; }
    TStrW GetHelpTopic() override { return TStrW(L"INDEX"); }
    void OnIdle() override {}
    BOOL OnMouseMove(UINT, int, int) override { return FALSE; }
    void SetOwnerChain(CTaskChain* chain) override { m_ownerChain = chain; }

    // Two operations nobody calls.
    [[nodiscard]] virtual int Reserved1() { return 0; }
    [[nodiscard]] virtual int Reserved2() { return 0; }
    // Asks the cancel question through the host's UI service: 0 when the user confirms (Yes),
    // 1 otherwise; 0 without a UI service, as when nothing is asked. Pages that work answer
    // VetoCancel with it. A template: only the pages that ask reach the UI service's code, so
    // the task library itself does not link it.
    template <class UI = CUI>
    [[nodiscard]] int ConfirmCancel()
    {
        UI* ui = this->GetHostUI();
        if (!ui)
            return 0;
        // No is the default answer: Enter must not throw the page's work away
        return ui->AskYesNo(GetCancelQuestion(), 0, L"", 0) ? 0 : 1;
    }
    virtual TStrW GetCancelQuestion() { return LoadStringTableText(L"IDS_DLG_WIZARD_REALLYQUIT"); }
    // The hint to click Next: a label under a fresh id, moved down so that its bottom edge lies
    // on the bottom edge of the page, whatever the page holds above it. Returns the label's id.
    [[nodiscard]] int AddClickNextLabel()
    {
        const int id = this->AllocateControlId();
        this->AddLabel(id, TaskText(LoadStringTableText(L"IDS_DLG_CLICKNEXT")));
        const RECT page = this->GetClientRect();
        RECT label = this->GetControlRect(id);
        const int height = label.bottom - label.top;
        label.bottom = page.bottom;
        label.top = page.bottom - height;
        this->SetControlRect(id, label);
        return id;
    }

private:
    // The handlers run from a copy (a handler may register others); the event of an outer
    // dispatch is restored afterwards, so dispatches may nest.
    void Dispatch(const TArray<Handler>& handlers, int id, int code, LPARAM value)
    {
        if (!handlers.GetCount())
            return;
        int savedId = m_currentId;
        int savedCode = m_currentCode;
        LPARAM savedValue = m_currentValue;
        m_currentId = id;
        m_currentCode = code;
        m_currentValue = value;
        T* self = static_cast<T*>(this);
        for (const Handler& handler : handlers)
            (self->*handler)();
        m_currentId = savedId;
        m_currentCode = savedCode;
        m_currentValue = savedValue;
    }

    CControlHandlerMap<T> m_controlEvents{false};
    CControlHandlerMap<T> m_valueEvents{true};
    int m_currentId = -1;
    int m_currentCode = 0;
    LPARAM m_currentValue = 0;
    ITask* m_next = nullptr;
    ITask* m_previous = nullptr;
    CTaskChain* m_ownerChain = nullptr;
    int m_style = TASK_STYLE_INTERIOR;
};

// A plain page: a title, a detail title and an optional extra text as a label. Derived pages
// call its CreateControls first and then add their own controls.
template <class T>
class CTaskDefault : public TTask<T, ITask, ITask> {
public:
    const TStrW& GetTitleText() const { return m_title; }
    void SetTitleText(const wchar_t* text) { m_title = text; }
    const TStrW& GetDetailTitleText() const { return m_detailTitle; }
    void SetDetailTitleText(const wchar_t* text) { m_detailTitle = text; }
    const TStrW& GetExtraText() const { return m_extraText; }
    void SetExtraText(const wchar_t* text) { m_extraText = text; }
    // The label of the extra text; -1 when the page has none.
    [[nodiscard]] int GetExtraTextId() const { return m_extraTextId; }

    // Puts the stored titles on the host's header again, after the page showed others there.
    // Empty titles clear the host's labels.
    void ApplyHeaderTexts()
    {
        this->SetTaskTitle(TaskText(m_title));
        this->SetTaskDetailTitle(TaskText(m_detailTitle));
    }

    [[nodiscard]] int CreateControls() override
    {
        ApplyHeaderTexts();
        m_extraTextId = -1;
        if (!m_extraText.IsEmpty()) {
            m_extraTextId = this->AllocateControlId();
            this->AddLabel(m_extraTextId, m_extraText);
        }
        return 0;
    }

private:
    TStrW m_title;
    TStrW m_detailTitle;
    TStrW m_extraText;
    int m_extraTextId = -1;
};

// An empty page that is always passed over: a fixed point in a chain to link or branch to.
class CTaskMarker : public TTask<CTaskMarker, ITask, ITask> {
public:
    [[nodiscard]] int CreateControls() override { return 0; }
    [[nodiscard]] int IsSkipped() override { return 1; }
};

} // namespace Velmorak
