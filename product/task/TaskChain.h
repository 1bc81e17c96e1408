// CTaskChain: an ordered list of task pages that is a task page itself. It passes every page
// operation to its current page and moves that page forward and backward; chains nest. A
// wizard is a class derived from it whose constructor adds its pages (AddTask).
#pragma once
#include "core/containers/Event.h"
#include "product/task/Task.h"

namespace Velmorak {

class ITaskChainEventHandler;

class ITaskChainEventSender : public TIEventSender<ITaskChainEventHandler> {
};

// What a chain tells its handlers, each with the page concerned.
class ITaskChainEventHandler : public TIEventHandler<ITaskChainEventSender> {
public:
    // The page that was left.
    virtual void OnMovedBack(ITaskChainEventSender* chain, ITask* page) = 0;
    virtual void OnMovedForward(ITaskChainEventSender* chain, ITask* page) = 0;
    // The current page.
    virtual void OnCancelling(ITaskChainEventSender* chain, ITask* page) = 0;
    virtual void OnBeforePageShown(ITaskChainEventSender* chain, ITask* page) = 0;
    virtual void OnAfterPageShown(ITaskChainEventSender* chain, ITask* page) = 0;
};

// The pages are not owned: the derived chain holds them as members.
class CTaskChain : public ITask, public CEventSenderImpl<ITaskChainEventSender, ITaskChainEventHandler> {
public:
    CTaskChain() = default;
    CTaskChain(const CTaskChain&) = delete;
    CTaskChain& operator=(const CTaskChain&) = delete;

    ITask* GetCurrentTask() const { return m_current; }
    void SetCurrentTask(ITask* task) { m_current = task; }
    ITask* GetLastTask() const { return m_last; }
    bool IsActive() const { return m_active != 0; }
    // Appends a page: the first becomes the current page, every later one follows the page
    // added before it.
    void AddTask(ITask* task);

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnBack() override;
    [[nodiscard]] int OnNext() override;
    [[nodiscard]] int OnCancel() override;
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int OnDeactivate() override;
    void DispatchControlEvent(int id, WORD code) override;
    void DispatchControlEventValue(int id, int code, LPARAM value) override;
    BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void SetNextTask(ITask* task) override;
    ITask* GetNextTask() override;
    void SetPreviousTask(ITask* task) override;
    ITask* GetPreviousTask() override;
    void SetTaskStyle(int style) override;
    [[nodiscard]] int GetTaskStyle() override;
    void GetPageBitmap(CBitmapResource& bitmap) override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int VetoCancel() override;
    [[nodiscard]] int VetoBack() override;
    [[nodiscard]] int IsSkipped() override;
    TStrW GetHelpTopic() override;
    void OnIdle() override;
    BOOL OnMouseMove(UINT keys, int x, int y) override;
    // A chain belongs to no chain of its own.
    void SetOwnerChain(CTaskChain*) override {}

private:
    ITask* m_current = nullptr;
    ITask* m_last = nullptr;
    ITask* m_next = nullptr;
    ITask* m_previous = nullptr;
    int m_active = 0;
};

} // namespace Velmorak
