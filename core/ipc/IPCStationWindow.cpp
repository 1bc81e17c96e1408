// The station's window class, its window procedure and the window-to-station binding.
#include "core/ipc/IPCStationWindow.h"
#include "core/containers/Array.h"
#include "core/system/Guid.h"
#include "core/ipc/IPCStation.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Velmorak {

LRESULT CALLBACK IPCStationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// The station windows of the process. Stations of several threads use it, hence the lock.
class CStationBindings {
public:
    CStationBindings() { InitializeCriticalSection(&m_lock); }
    CStationBindings(const CStationBindings&) = delete;
    CStationBindings& operator=(const CStationBindings&) = delete;

    bool Bind(HWND window, CIPCStation* station)
    {
        EnterCriticalSection(&m_lock);
        bool bound = m_items.Add(CBinding{window, station}) >= 0;
        LeaveCriticalSection(&m_lock);
        return bound;
    }
    CIPCStation* Find(HWND window)
    {
        CIPCStation* station = nullptr;
        EnterCriticalSection(&m_lock);
        for (int i = 0; i < m_items.GetCount() && !station; ++i)
            if (m_items[i].m_window == window)
                station = m_items[i].m_station;
        LeaveCriticalSection(&m_lock);
        return station;
    }
    void Unbind(HWND window)
    {
        EnterCriticalSection(&m_lock);
        for (int i = m_items.GetCount() - 1; i >= 0; --i)
            if (m_items[i].m_window == window)
                m_items.RemoveAt(i);
        LeaveCriticalSection(&m_lock);
    }

private:
    struct CBinding {
        HWND m_window;
        CIPCStation* m_station;
    };
    CRITICAL_SECTION m_lock;
    TArray<CBinding> m_items;
};

// Never destroyed: a station that is a process object (the product's) goes after the ordinary
// statics, and its destructor still unbinds its window.
CStationBindings& Bindings()
{
    static CStationBindings* s_bindings = new CStationBindings;
    return *s_bindings;
}

// The window class of every station of the process, registered once.
ATOM StationClass()
{
    static const ATOM s_atom = [] {
        static TStrW s_name = L"Zuli:" + NewGuidString(false);
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = IPCStationWindowProc;
        wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
        wc.lpszClassName = s_name;
        return RegisterClassExW(&wc);
    }();
    return s_atom;
}

} // namespace

HWND CreateStationWindow(CIPCStation* station)
{
    ATOM atom = StationClass();
    if (!atom)
        return nullptr;
    // messages before the binding (those of the creation itself) get default processing
    HWND window = CreateWindowExW(0, MAKEINTATOM(atom), nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
    if (window && !Bindings().Bind(window, station)) {
        DestroyWindow(window);
        window = nullptr;
    }
    return window;
}

CIPCStation* FindBoundStation(HWND window)
{
    return Bindings().Find(window);
}

void UnbindStationWindow(HWND window)
{
    Bindings().Unbind(window);
}

void DestroyStationWindow(HWND window)
{
    UnbindStationWindow(window);
    DestroyWindow(window);
}

LRESULT CALLBACK IPCStationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        CIPCStation* station = FindBoundStation(hwnd);
        if (!station)
            return 0;
        try {
            return station->OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        } catch (...) {
            // nothing may unwind through the system's window procedure
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace Velmorak
