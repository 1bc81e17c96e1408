// The table of hooked dialogs, under its lock.
#include "formfill/hooklib/HookedDialogs.h"
#include "core/threads/CriticalSection.h"

namespace Velmorak {
namespace HookLib {

uint32_t CHookedDialogs::Add(HWND dialog)
{
    CCriticalSectionLock lock(m_lock);
    const uint32_t serial = m_nextSerial++;
    m_records[dialog] = CRecord{TStrW(), serial};
    return serial;
}

bool CHookedDialogs::GetSerial(HWND dialog, uint32_t& serial)
{
    CCriticalSectionLock lock(m_lock);
    auto found = m_records.find(dialog);
    if (found == m_records.end())
        return false;
    serial = found->second.m_serial;
    return true;
}

bool CHookedDialogs::IsCurrent(HWND dialog, uint32_t serial)
{
    CCriticalSectionLock lock(m_lock);
    auto found = m_records.find(dialog);
    return found != m_records.end() && found->second.m_serial == serial;
}

void CHookedDialogs::Remove(HWND dialog)
{
    CCriticalSectionLock lock(m_lock);
    m_records.erase(dialog);
}

void CHookedDialogs::Clear()
{
    CCriticalSectionLock lock(m_lock);
    m_records.clear();
}

bool CHookedDialogs::Contains(HWND dialog)
{
    CCriticalSectionLock lock(m_lock);
    return m_records.count(dialog) != 0;
}

bool CHookedDialogs::GetHash(HWND dialog, TStrW& hash)
{
    CCriticalSectionLock lock(m_lock);
    auto found = m_records.find(dialog);
    if (found == m_records.end())
        return false;
    hash = found->second.m_hash;
    return true;
}

bool CHookedDialogs::SetHash(HWND dialog, const TStrW& hash)
{
    CCriticalSectionLock lock(m_lock);
    auto found = m_records.find(dialog);
    if (found == m_records.end())
        return false;
    found->second.m_hash = hash;
    return true;
}

int CHookedDialogs::GetCount()
{
    CCriticalSectionLock lock(m_lock);
    return int(m_records.size());
}

} // namespace HookLib
} // namespace Velmorak
