// Zuli::CSystemTray: one icon in the taskbar's notification area, with click and double-click
// detection, and the shell function it goes through (tests record the calls there).
#pragma once
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"
#include <shellapi.h>

namespace Velmorak::Zuli {

// Tray event codes.
enum : int {
    TRAY_LEFT_CLICK = 200,
    TRAY_LEFT_DOUBLECLICK = 201,
    TRAY_RIGHT_CLICK = 210,
    TRAY_RIGHT_DOUBLECLICK = 211,
};

// Timers on the tray's own window.
enum : UINT_PTR {
    TRAY_TIMER_LEFT = 666,          // a left click, after the double-click time
    TRAY_TIMER_RIGHT = 777,
    TRAY_TIMER_LEFT_DOUBLE = 888,   // end of a left double click
    TRAY_TIMER_RIGHT_DOUBLE = 999,
    TRAY_TIMER_WATCH = 4000,        // taskbar watch and the paced re-adds
};
constexpr UINT TRAY_WATCH_PERIOD = 2000;
// Adds the tray tries for one taskbar window: the first in Create, the others one per watch
// period with the next id, so a refusing shell holds neither the thread nor the timer forever.
// A new taskbar window starts a fresh round.
constexpr int TRAY_ADD_ATTEMPTS = 30;

class ITrayEventHandler {
public:
    virtual ~ITrayEventHandler() = default;
    virtual void OnTrayEvent(int code) = 0;
};

class CSystemTray : public CWnd {
public:
    CSystemTray(bool leftDoubleClicks = false, bool rightDoubleClicks = false);
    // Removes the icon and destroys the tray's window.
    ~CSystemTray() override;

    // Creates the tray's hidden window and adds the icon (tip cut to 63 characters) with the id
    // firstId + 1, or later ones on the watch timer while the shell refuses. False when there is
    // no notification area or the window cannot be made; a refused add still returns true.
    bool Create(HWND owner, UINT callbackMessage, const wchar_t* tip, HICON icon, UINT firstId,
                ITrayEventHandler* handler);
    // NIM_DELETE when added, the watch stopped, the window destroyed.
    void Remove();
    // NIM_MODIFY of the icon; false when the icon is not added or the shell refused.
    bool ModifyIcon(HICON icon);

    bool IsIconAdded() const { return m_added != 0; }
    const NOTIFYICONDATAW& GetNotifyData() const { return m_data; }
    [[nodiscard]] int GetAddAttempts() const { return m_addAttempts; }
    // Tests shorten the watch period; the product keeps TRAY_WATCH_PERIOD.
    void SetWatchPeriod(UINT milliseconds) { m_watchPeriod = milliseconds; }

    // The general message hook: the callback message goes to OnTrayNotify.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnTrayNotify(UINT id, UINT mouseMessage);
    virtual void OnTrayEvent(int code);

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_END_MSG_MAP()

    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    // A button's release and second press: the single click at once without detection, else
    // after the double-click time unless the second press came.
    void OnButtonUp(bool detectDouble, int inDouble, UINT_PTR singleTimer, UINT_PTR& timer, int event);
    void OnButtonDoubleClick(bool detectDouble, int& inDouble, UINT_PTR doubleTimer, UINT_PTR& timer, int event);
    bool TryAdd();
    void WatchTaskbar();

    int m_leftDouble = 0;
    int m_rightDouble = 0;
    UINT_PTR m_timerLeft = 0;
    UINT_PTR m_timerRight = 0;
    UINT_PTR m_timerLeftDouble = 0;
    UINT_PTR m_timerRightDouble = 0;
    ITrayEventHandler* m_handler = nullptr;
    int m_added = 0;
    NOTIFYICONDATAW m_data;
    UINT_PTR m_watchTimer = 0;
    HWND m_taskbar = nullptr;
    int m_detectLeftDouble;
    int m_detectRightDouble;
    int m_addAttempts = 0;
    UINT m_watchPeriod = TRAY_WATCH_PERIOD;
};

// The function every tray call goes through: Shell_NotifyIconW unless a test put its own.
using ShellNotifyIconFunc = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);
// Returns the previous one; null puts Shell_NotifyIconW back.
ShellNotifyIconFunc SetShellNotifyIconFunction(ShellNotifyIconFunc function);
BOOL CallShellNotifyIcon(DWORD message, NOTIFYICONDATAW* data);

} // namespace Velmorak::Zuli
