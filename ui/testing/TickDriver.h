// Test support: the thread timer under the drivers that play a user against code sitting in its
// own message loop (a modal dialog, a wizard, a window's loop). A timer message comes only when
// the thread's queue holds nothing else, and also while the code under test pumps messages
// itself, so each tick finds the windows done with what the tick before posted. Each driver's
// timer reaches that driver, also while another driver lives.
#pragma once
#include <windows.h>
#include <map>

namespace Velmorak::TestWindows {

class CTickDriver {
public:
    CTickDriver(const CTickDriver&) = delete;
    CTickDriver& operator=(const CTickDriver&) = delete;

protected:
    explicit CTickDriver(UINT milliseconds) : m_timer(SetTimer(nullptr, 0, milliseconds, Tick))
    {
        Drivers()[m_timer] = this;
    }
    virtual ~CTickDriver()
    {
        KillTimer(nullptr, m_timer);
        Drivers().erase(m_timer);
    }

    // One tick. A tick that comes while the one before still runs (its step opened a modal
    // window) is passed on as well; a driver that must not act then says so itself.
    virtual void OnTick() = 0;

private:
    static std::map<UINT_PTR, CTickDriver*>& Drivers()
    {
        static std::map<UINT_PTR, CTickDriver*> drivers;
        return drivers;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        const auto found = Drivers().find(timer);
        if (found != Drivers().end())
            found->second->OnTick();
    }

    UINT_PTR m_timer;
};

} // namespace Velmorak::TestWindows
