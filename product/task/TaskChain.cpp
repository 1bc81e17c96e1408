// CTaskChain: links, moves and the operations passed to the current page.
#include "product/task/TaskChain.h"

namespace Velmorak {

void CTaskChain::AddTask(ITask* task)
{
    if (!m_current)
        m_current = task;
    if (m_last)
        m_last->SetNextTask(task);
    m_last = task;
}

// A chain answers for its inner pages as long as there is one on that side; past them, the
// chain's own links lead on. So a host asking the outermost chain only learns whether there
// is somewhere to go, and an outer chain walks an inner one page by page.
ITask* CTaskChain::GetNextTask()
{
    if (m_current && m_current->GetNextTask())
        return this;
    return m_next;
}

ITask* CTaskChain::GetPreviousTask()
{
    if (m_current && m_current->GetPreviousTask())
        return this;
    return m_previous;
}

void CTaskChain::SetNextTask(ITask* task)
{
    if (task == this)
        return;
    m_next = task;
    if (task)
        task->SetPreviousTask(this);
    if (GetHost())
        GetHost()->UpdateButtons();
}

void CTaskChain::SetPreviousTask(ITask* task)
{
    if (task != this)
        m_previous = task;
}

int CTaskChain::OnNext()
{
    if (!m_current)
        return 0;
    ITask* next = m_current->GetNextTask();
    int result = m_current->OnNext();
    // The last page is asked too: a finishing page validates its input here, and its refusal
    // must keep the host on it rather than report the chain as done.
    if (!next || result != 0)
        return result;
    FireEvent(&ITaskChainEventHandler::OnMovedForward, m_current);
    m_current = next;
    return 0;
}

int CTaskChain::OnBack()
{
    if (!m_current)
        return 0;
    ITask* previous = m_current->GetPreviousTask();
    if (!previous)
        return 0;
    int result = m_current->OnBack();
    if (result != 0)
        return result;
    FireEvent(&ITaskChainEventHandler::OnMovedBack, m_current);
    m_current = previous;
    return 0;
}

int CTaskChain::OnCancel()
{
    if (!m_current)
        return 0;
    FireEvent(&ITaskChainEventHandler::OnCancelling, m_current);
    return m_current->OnCancel();
}

int CTaskChain::OnActivate()
{
    m_active = 1;
    if (!m_current)
        return 0;
    m_current->SetForm(GetHost());
    m_current->SetHost(GetHost());
    return m_current->OnActivate();
}

int CTaskChain::OnDeactivate()
{
    m_active = 0;
    return m_current ? m_current->OnDeactivate() : 0;
}

int CTaskChain::OnPageShown()
{
    if (!m_current)
        return 0;
    FireEvent(&ITaskChainEventHandler::OnBeforePageShown, m_current);
    int result = m_current->OnPageShown();
    FireEvent(&ITaskChainEventHandler::OnAfterPageShown, m_current);
    return result;
}

int CTaskChain::CreateControls()
{
    return m_current ? m_current->CreateControls() : 0;
}

void CTaskChain::DispatchControlEvent(int id, WORD code)
{
    if (m_current)
        m_current->DispatchControlEvent(id, code);
}

void CTaskChain::DispatchControlEventValue(int id, int code, LPARAM value)
{
    if (m_current)
        m_current->DispatchControlEventValue(id, code, value);
}

BOOL CTaskChain::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    return m_current ? m_current->OnKeyDown(key, repeat, flags) : FALSE;
}

void CTaskChain::SetTaskStyle(int style)
{
    if (m_current)
        m_current->SetTaskStyle(style);
}

int CTaskChain::GetTaskStyle()
{
    return m_current ? m_current->GetTaskStyle() : TASK_STYLE_INTERIOR;
}

void CTaskChain::GetPageBitmap(CBitmapResource& bitmap)
{
    if (m_current)
        m_current->GetPageBitmap(bitmap);
}

int CTaskChain::VetoNext()
{
    return m_current ? m_current->VetoNext() : 0;
}

int CTaskChain::VetoCancel()
{
    return m_current ? m_current->VetoCancel() : 0;
}

int CTaskChain::VetoBack()
{
    return m_current ? m_current->VetoBack() : 0;
}

int CTaskChain::IsSkipped()
{
    return m_current ? m_current->IsSkipped() : 0;
}

TStrW CTaskChain::GetHelpTopic()
{
    return m_current ? m_current->GetHelpTopic() : TStrW(L"INDEX");
}

void CTaskChain::OnIdle()
{
    if (m_current)
        m_current->OnIdle();
}

BOOL CTaskChain::OnMouseMove(UINT keys, int x, int y)
{
    return m_current ? m_current->OnMouseMove(keys, x, y) : FALSE;
}

} // namespace Velmorak
