// The window-hook library in one process: attach and detach, installing and removing the hooks,
// the hook procedures, and the fill and capture of log-in dialogs.
//
// The fill does not run inside the hook procedure: a hook runs in the middle of another
// program's message processing, where dispatching its queue would re-enter the dialog before
// its initialisation has finished. The hook arms a one-shot timer on the dialog whose callback,
// dispatched by the program's own message loop once the initialisation is over, asks the
// manager and writes the answer. The capture must read the fields before the dialog procedure
// sees the OK, so it runs in the hook, and only sends its call. Sends wait on the calling
// thread (serving the messages other threads send it, as any SendMessage does) and dispatch
// nothing of its queue.
#include "formfill/hooklib/WindowHook.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/ipc/IPCMessage.h"
#include "core/threads/CriticalSection.h"
#include "formfill/hooklib/DialogIdentity.h"
#include "formfill/hooklib/HookCells.h"
#include "formfill/hooklib/HookEvents.h"
#include "formfill/hooklib/HookStation.h"
#include "formfill/hooklib/HookedDialogs.h"

namespace Velmorak {
namespace HookLib {

const wchar_t IGNORE_DIALOG_PROPERTY[] = L"0AC11C53-5EE9-4660-BADA-C860061FFB0D-IgnoreDialog";

namespace {

// The dialog's one-shot fill timer: an id no dialog of a program is likely to use itself.
constexpr UINT_PTR kFillTimer = 0x5077484B;
constexpr unsigned long kFieldUnits = 1024;

// The station and the sends through it: one thread at a time, since a station is not shared.
class CStationAccess {
public:
    CStationAccess() { InitializeCriticalSection(&m_lock); }
    ~CStationAccess() { DeleteCriticalSection(&m_lock); }
    CStationAccess(const CStationAccess&) = delete;
    CStationAccess& operator=(const CStationAccess&) = delete;
    CRITICAL_SECTION& Lock() { return m_lock; }

    CHookStation* m_station = nullptr;
    bool m_open = false;

private:
    CRITICAL_SECTION m_lock;
};

HINSTANCE s_instance = nullptr;
// This process's copies of the hook handles.
HHOOK s_callWndProc = nullptr;
HHOOK s_callWndRetProc = nullptr;
bool s_installedHere = false;
CHookCells s_cells;
CHookedDialogs s_dialogs;
CPwHookLibRPC s_events;
CStationAccess s_access;

// The library stays in a hooked program once it left a timer or a station window there: both
// call back into it.
void PinLibrary()
{
    static bool s_pinned = false;
    if (s_pinned || s_installedHere)
        return;
    HMODULE module = nullptr;
    s_pinned = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                  reinterpret_cast<LPCWSTR>(&PinLibrary), &module) != FALSE;
}

// Opens the station when it is not (or its window went with the thread that made it). Under
// the station lock.
CHookStation* OpenStation()
{
    if (!s_access.m_station)
        s_access.m_station = new CHookStation(s_cells);
    CHookStation* station = s_access.m_station;
    if (!s_access.m_open || !IsWindow(station->GetWindow())) {
        PinLibrary();
        s_access.m_open = true;
        if (station->IsOpen())
            (void)station->Close();  // closed only to be opened again below, whose answer counts
        if (station->Open() != RESULT_SUCCESS)
            return nullptr;
    }
    return station;
}

bool IsIgnored(HWND dialog) { return GetPropW(dialog, IGNORE_DIALOG_PROPERTY) != nullptr; }

// The hooks of this process are the installed ones: a process that loaded the library while
// they were installed keeps their handles, but once they are removed (or installed anew) its
// records belong to dialogs it may never see end.
bool HooksCurrent()
{
    const uint32_t installed = s_cells.Read(CELL_CALLWNDPROC);
    if (installed && installed == HookToCell(s_callWndProc))
        return true;
    if (!s_installedHere)
        s_dialogs.Clear();
    return false;
}

void PutText(HWND dialog, unsigned long id, const wchar_t* text)
{
    if (!text[0])
        return;
    CWipedBuffer<char> narrow(4 * kFieldUnits);
    if (narrow.Get() &&
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.Get(), int(narrow.Size()), nullptr, nullptr) > 0)
        SetDlgItemTextA(dialog, int(id), narrow.Get());
    SetDlgItemTextW(dialog, int(id), text);
}

void Fill(HWND dialog)
{
    uint32_t serial = 0;
    if (!HooksCurrent() || IsIgnored(dialog) || !s_dialogs.GetSerial(dialog, serial))
        return;
    CDialogFields fields;
    CollectDialogFields(dialog, fields);
    if (!fields.m_passwords.GetCount())
        return;
    const TStrW hash = DialogIdentityHash(dialog, OwnProgramName());
    if (!s_dialogs.SetHash(dialog, hash))
        return;
    unsigned long nameId = 0, passwordId = 0;
    CWipedBuffer<wchar_t> user(kFieldUnits), password(kFieldUnits);
    if (!user.Get() || !password.Get())
        return;
    {
        CCriticalSectionLock lock(s_access.Lock());
        CHookStation* station = OpenStation();
        if (!station)
            return;
        CIPCMessage call(PWHOOKLIB_CALL_GET, station);
        call.AddText(hash);
        call.AddOut(nameId);
        call.AddTextBuffer(user.Get(), 2 * kFieldUnits);
        call.AddOut(passwordId);
        call.AddTextBuffer(password.Get(), 2 * kFieldUnits);
        (void)call.Send(); // no answer leaves the buffers empty: nothing is filled
    }
    user.Get()[kFieldUnits - 1] = 0;
    password.Get()[kFieldUnits - 1] = 0;
    // the dialog may have ended while the call waited (its messages are served meanwhile)
    if (!IsWindow(dialog) || !s_dialogs.IsCurrent(dialog, serial))
        return;
    PutText(dialog, nameId, user.Get());
    PutText(dialog, passwordId, password.Get());
}

void CALLBACK FillTimerProc(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    KillTimer(dialog, id);
    try {
        Fill(dialog);
    } catch (...) {
        // a program's dialog is left as it is
    }
}

void Capture(HWND dialog)
{
    TStrW hash;
    if (IsIgnored(dialog) || !s_dialogs.GetHash(dialog, hash) || hash.IsEmpty())
        return;
    CDialogFields fields;
    CollectDialogFields(dialog, fields);
    if (fields.m_passwords.GetCount() != 1)
        return;
    TStrW userName;
    unsigned long nameId = 0;
    if (fields.m_userNames.GetCount()) {
        userName = ReadWindowText(fields.m_userNames[0]);
        nameId = static_cast<unsigned long>(GetDlgCtrlID(fields.m_userNames[0]));
    }
    const TStrW password = ReadWindowText(fields.m_passwords[0]);
    if (password.IsEmpty())
        return;
    const unsigned long passwordId = static_cast<unsigned long>(GetDlgCtrlID(fields.m_passwords[0]));
    const TStrW title = ReadWindowText(dialog);
    CCriticalSectionLock lock(s_access.Lock());
    CHookStation* station = OpenStation();
    if (!station)
        return;
    CIPCMessage call(PWHOOKLIB_CALL_SET, station);
    call.AddText(hash);
    call.AddText(title);
    call.AddIn(nameId);
    call.AddText(userName);
    call.AddIn(passwordId);
    call.AddText(password);
    (void)call.Send(); // a capture nobody takes is lost
}

void CloseStation()
{
    CCriticalSectionLock lock(s_access.Lock());
    if (s_access.m_station && s_access.m_open) {
        s_access.m_open = false;
        (void)s_access.m_station->Close();  // the hook goes away whatever the station answers
    }
}

} // namespace

void AttachProcess(HINSTANCE instance)
{
    s_instance = instance;
    s_callWndProc = HookFromCell(s_cells.Read(CELL_CALLWNDPROC));
    s_callWndRetProc = HookFromCell(s_cells.Read(CELL_CALLWNDPROCRET));
}

void DetachProcess(bool processEnding)
{
    if (!processEnding && s_installedHere)
        (void)Remove(); // hooks must not outlive the code they call
    s_callWndProc = nullptr;
    s_callWndRetProc = nullptr;
    s_dialogs.Clear();
    if (processEnding)
        return; // the process's windows and threads are going anyway
    CloseStation();
    CCriticalSectionLock lock(s_access.Lock());
    delete s_access.m_station;
    s_access.m_station = nullptr;
}

int Install(HOOKPROC callWndProc, HOOKPROC callWndRetProc)
{
    if (s_callWndProc && s_installedHere)
        return int(HookToCell(s_callWndProc));
    {
        CCriticalSectionLock lock(s_access.Lock());
        if (!s_access.m_station)
            s_access.m_station = new CHookStation(s_cells);
        if (!s_access.m_open) {
            s_access.m_open = true;
            (void)s_access.m_station->Open(); // without it the calls go unserved
        }
        s_access.m_station->UnregisterObject(&s_events);
        s_access.m_station->RegisterMethod(PWHOOKLIB_CALL_GET, &s_events, &CPwHookLibRPC::OnGet);
        s_access.m_station->RegisterMethod(PWHOOKLIB_CALL_SET, &s_events, &CPwHookLibRPC::OnSet);
    }
    // the calls of hooked programs find this process's station from the moment the hooks run
    s_cells.Write(CELL_INSTALLER, GetCurrentProcessId());
    HHOOK first = SetWindowsHookExW(WH_CALLWNDPROC, callWndProc, s_instance, 0);
    HHOOK second = first ? SetWindowsHookExW(WH_CALLWNDPROCRET, callWndRetProc, s_instance, 0) : nullptr;
    if (!second) {
        if (first)
            UnhookWindowsHookEx(first);
        s_cells.Write(CELL_INSTALLER, 0);
        {
            CCriticalSectionLock lock(s_access.Lock());
            s_access.m_station->UnregisterObject(&s_events);
        }
        CloseStation();
        return 0;
    }
    s_installedHere = true;
    s_callWndProc = first;
    s_callWndRetProc = second;
    s_cells.Write(CELL_CALLWNDPROC, HookToCell(first));
    s_cells.Write(CELL_CALLWNDPROCRET, HookToCell(second));
    return int(HookToCell(first));
}

int Remove()
{
    if (!s_callWndProc || !s_installedHere)
        return 0;
    UnhookWindowsHookEx(s_callWndProc);
    s_callWndProc = nullptr;
    s_cells.Write(CELL_CALLWNDPROC, 0);
    UnhookWindowsHookEx(s_callWndRetProc);
    s_callWndRetProc = nullptr;
    s_cells.Write(CELL_CALLWNDPROCRET, 0);
    if (s_cells.Read(CELL_INSTALLER) == GetCurrentProcessId())
        s_cells.Write(CELL_INSTALLER, 0);
    s_installedHere = false;
    s_dialogs.Clear();
    CCriticalSectionLock lock(s_access.Lock());
    if (!s_access.m_station)
        return 0;
    s_access.m_station->UnregisterObject(&s_events);
    if (!s_access.m_open)
        return 0;
    s_access.m_open = false;
    return s_access.m_station->Close();
}

IPwHookLibEventSender* GetEventSender() { return &s_events; }

int CheckMessages()
{
    if (!s_callWndProc)
        return 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(0);
            return 0;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 1;
}

LRESULT OnCallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (!s_callWndProc)
        return 0;
    HHOOK next = s_callWndProc;
    try {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code >= 0 && message && HooksCurrent()) {
            switch (message->message) {
            case WM_COMMAND:
                // OK itself (a BN_CLICKED or the dialog's Enter), not a notification that an
                // edit control with the id 1 sends
                if (LOWORD(message->wParam) == IDOK && HIWORD(message->wParam) == 0 &&
                    s_dialogs.Contains(message->hwnd))
                    Capture(message->hwnd);
                break;
            case WM_INITDIALOG: (void)s_dialogs.Add(message->hwnd); break;  // a full list leaves that dialog unserved
            case WM_DESTROY: s_dialogs.Remove(message->hwnd); break;
            default: break;
            }
        }
    } catch (...) {
        // nothing leaves a hook procedure that runs inside another program
    }
    return CallNextHookEx(next, code, wParam, lParam);
}

LRESULT OnCallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (!s_callWndRetProc)
        return 0;
    HHOOK next = s_callWndRetProc;
    try {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code >= 0 && message && message->message == WM_INITDIALOG && HooksCurrent() &&
            s_dialogs.Contains(message->hwnd) && !IsIgnored(message->hwnd)) {
            PinLibrary();
            SetTimer(message->hwnd, kFillTimer, USER_TIMER_MINIMUM, FillTimerProc);
        }
    } catch (...) {
        // as above
    }
    return CallNextHookEx(next, code, wParam, lParam);
}

int HookedDialogCount() { return s_dialogs.GetCount(); }

} // namespace HookLib
} // namespace Velmorak
