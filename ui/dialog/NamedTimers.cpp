// A dialog's timers addressed by name.
#include "ui/dialog/NamedTimers.h"

namespace Velmorak {

UINT_PTR CNamedTimers::Set(HWND window, const wchar_t* name, UINT elapse, int limit)
{
    (void)Kill(window, name); // the number is of no interest here
    return Add(window, name, elapse, limit);
}

UINT_PTR CNamedTimers::Add(HWND window, const wchar_t* name, UINT elapse, int limit)
{
    UINT_PTR id = FIRST_ID;
    for (const CTimer& timer : m_timers)
        if (timer.m_id >= id)
            id = timer.m_id + 1;
    m_timers.push_back({TStrW(name), id, elapse, 0, limit});
    SetTimer(window, id, elapse, nullptr);
    return id;
}

int CNamedTimers::Kill(HWND window, const wchar_t* name)
{
    int before = GetCount();
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->m_name.Compare(name) == 0) {
            KillTimer(window, it->m_id);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    return before;
}

void CNamedTimers::KillAll(HWND window)
{
    for (const CTimer& timer : m_timers)
        KillTimer(window, timer.m_id);
    m_timers.clear();
}

CNamedTimers::CTimer* CNamedTimers::Find(UINT_PTR id)
{
    for (CTimer& timer : m_timers)
        if (timer.m_id == id)
            return &timer;
    return nullptr;
}

} // namespace Velmorak
