// Velmorak::CNamedTimers: a dialog's timers addressed by name.
#pragma once
#include "core/text/Str.h"
#include <vector>

namespace Velmorak {

// The timers of one window. Ids start at 500 and a new one is the highest in use plus one.
class CNamedTimers {
public:
    static constexpr UINT_PTR FIRST_ID = 500;

    struct CTimer {
        TStrW m_name;
        UINT_PTR m_id;
        UINT m_elapse;
        int m_count;   // firings so far
        int m_limit;   // 0: unlimited
    };

    // Replaces a timer of the same name and starts the new one on the window; its id.
    UINT_PTR Set(HWND window, const wchar_t* name, UINT elapse, int limit);
    // Starts one more timer of the name, keeping those there are; its id.
    UINT_PTR Add(HWND window, const wchar_t* name, UINT elapse, int limit);
    // Kills and forgets every timer of the name; the number of timers there were before.
    [[nodiscard]] int Kill(HWND window, const wchar_t* name);
    void KillAll(HWND window);
    // The first timer of the id, or null.
    CTimer* Find(UINT_PTR id);
    [[nodiscard]] int GetCount() const { return int(m_timers.size()); }

private:
    std::vector<CTimer> m_timers;
};

} // namespace Velmorak
