// The server library's entry and its start-up on first use.
#include "core/com/ServerLibrary.h"

namespace Velmorak::Com {

BOOL CServerLibrary::Attach(HINSTANCE instance)
{
    m_instance = instance;
    return TRUE;
}

void CServerLibrary::EnsureStarted()
{
    for (;;) {
        LONG state = InterlockedCompareExchange(&m_state, 1, 0);
        if (state == 2)
            return;
        if (state == 0)
            break;
        Sleep(1);  // another thread starts it; its start-up is short
    }
    if (m_startUp)
        m_startUp(m_instance);
    InterlockedExchange(&m_state, 2);
}

bool CServerLibrary::IsStarted() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_state), 2, 2) == 2;
}

TStrW CServerLibrary::GetPath() const
{
    wchar_t path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameW(m_instance, path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return TStrW();
    return TStrW(path);
}

} // namespace Velmorak::Com
