// app.exe: a small program playing an application with a log-in dialog, for the tests of the
// window-hook library, and a second station of the hook library's name.
//
//   app.exe <variant> <result file> <user> <password>
//       shows the variant's dialog (a modeless dialog from an in-memory template titled
//       "Logon"), waits until the hook had its turn (its fill timer runs before ours), writes
//       "filled\t<user field>\t<password field>" to the result file and then confirms the
//       dialog: OK with an empty password, a WM_COMMAND of id 1 from an edit, and OK with the
//       given user name and password. Exit code 7 when its initialisation was re-entered (a
//       message it posted there was dispatched before the dialog's creation returned). With APP_HOLD set in the environment it waits for a
//       posted WM_APP+3 before confirming. Exit code 0 when the dialog ran to its end.
//       Variants: logon (static "User:", a user-name edit 1001, a password edit 1002, OK),
//       ignore (logon marked IgnoreDialog), readonly (the password edit read-only), twopasswords
//       (a second password edit 1003), twousers (a second user-name edit 1004 after the
//       first), hostile (logon with 2,000 more statics and a 100,000-character title, which
//       ends when the manager sends WM_APP+2 during the fill).
//   app.exe repeat <result file> <count>
//       opens and closes the logon dialog count times, each after the hook had its turn, and
//       writes the seconds it took (for the benchmark).
//   app.exe peer <result file> <hash> <ready event> <finish event>
//       opens a station of the hook library's name that records every call it gets, sends a
//       Hook.Get for hash, sets the ready event, serves until the finish event and writes
//       "get\t<name id>\t<user>\t<password id>\t<password>" and one line per received call.
#include "core/ipc/IPCMessage.h"
#include "core/ipc/IPCStation.h"
#include "formfill/protocol/PwHookLib.h"
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

constexpr UINT WM_APP_ARM = WM_APP + 1;
constexpr UINT WM_APP_DESTROY = WM_APP + 2;
constexpr UINT WM_APP_GO = WM_APP + 3;
constexpr UINT_PTR kAppTimer = 7;

std::wstring g_variant;
std::wstring g_result;
std::wstring g_user;
std::wstring g_password;
bool g_ended = false;
// Set while the dialog is being created: a posted message of ours dispatched meanwhile was
// dispatched by somebody inside the creation (a hook pumping this thread's queue).
bool g_creating = false;
bool g_reentered = false;
int g_repeatLeft = 0;   // dialogs still to open and close (the benchmark)

HWND CreateLogonDialog();

std::string ToUtf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(n), '\0');
    if (n)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

void WriteResult(const std::wstring& path, const std::wstring& text)
{
    const std::wstring temp = path + L".tmp";
    FILE* file = _wfopen(temp.c_str(), L"wb");
    if (!file)
        return;
    const std::string bytes = ToUtf8(text);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::wstring ItemText(HWND dialog, int id)
{
    wchar_t text[1100] = {};
    GetDlgItemTextW(dialog, id, text, 1100);
    return text;
}

// An in-memory dialog template: DLGTEMPLATE, then DLGITEMTEMPLATEs on DWORD boundaries.
class CTemplate {
public:
    CTemplate(const wchar_t* title, int items)
    {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;
        Add32(style);
        Add32(0);
        Add16(WORD(items));
        Add16(10), Add16(10), Add16(180), Add16(90);
        Add16(0), Add16(0);
        AddText(title);
        Add16(8);
        AddText(L"MS Shell Dlg");
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const wchar_t* text)
    {
        while (m_words.size() % 2)
            Add16(0);
        Add32(style | WS_CHILD | WS_VISIBLE);
        Add32(0);
        Add16(WORD(x)), Add16(WORD(y)), Add16(WORD(cx)), Add16(WORD(cy));
        Add16(id);
        Add16(0xFFFF), Add16(atom);
        AddText(text);
        Add16(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Add16(WORD w) { m_words.push_back(w); }
    void Add32(DWORD d) { Add16(LOWORD(d)), Add16(HIWORD(d)); }
    void AddText(const wchar_t* text)
    {
        for (; *text; ++text)
            Add16(*text);
        Add16(0);
    }
    std::vector<WORD> m_words;
};

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

void Confirm(HWND dialog)
{
    // a notification of an edit that has the id 1 is no confirmation
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1001)));
    SetDlgItemTextW(dialog, 1002, L"");
    SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0);
    SetDlgItemTextW(dialog, 1001, g_user.c_str());
    if (GetDlgItem(dialog, 1004))
        SetDlgItemTextW(dialog, 1004, L"second-user");
    SetDlgItemTextW(dialog, 1002, g_password.c_str());
    SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0);
}

void Finish(HWND dialog)
{
    DestroyWindow(dialog);
    g_ended = true;
    PostQuitMessage(0);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        if (g_variant == L"ignore")
            SetPropW(dialog, L"0AC11C53-5EE9-4660-BADA-C860061FFB0D-IgnoreDialog", reinterpret_cast<HANDLE>(1));
        if (g_variant == L"hostile") {
            for (int i = 0; i < 2000; ++i)
                CreateWindowExW(0, L"STATIC", L"s", WS_CHILD, 0, 0, 4, 4, dialog, nullptr, nullptr, nullptr);
            SetWindowTextW(dialog, std::wstring(100000, L'T').c_str());
        }
        PostMessageW(dialog, WM_APP_ARM, 0, 0);
        return TRUE;
    case WM_APP_ARM:
        if (g_creating)
            g_reentered = true;
        // the hook armed its timer (USER_TIMER_MINIMUM) when the initialisation returned: ours
        // falls due later, so it runs after the hook's even when both are overdue. The
        // benchmark keeps the hook's pace, and then and again finds the fill still to come.
        SetTimer(dialog, kAppTimer, g_repeatLeft > 0 ? USER_TIMER_MINIMUM : 50, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam != kAppTimer)
            return FALSE;
        KillTimer(dialog, kAppTimer);
        if (!g_repeatLeft)
            WriteResult(g_result, L"filled\t" + ItemText(dialog, 1001) + L"\t" + ItemText(dialog, 1002) + L"\n");
        if (g_repeatLeft > 0) {
            DestroyWindow(dialog);
            if (--g_repeatLeft == 0 || !CreateLogonDialog()) {
                g_ended = true;
                PostQuitMessage(0);
            }
            return TRUE;
        }
        if (GetEnvironmentVariableW(L"APP_HOLD", nullptr, 0))
            return TRUE;
        Confirm(dialog);
        Finish(dialog);
        return TRUE;
    case WM_APP_GO:
        Confirm(dialog);
        Finish(dialog);
        return TRUE;
    case WM_APP_DESTROY:
        Finish(dialog);
        return TRUE;
    case WM_COMMAND:
        return TRUE; // OK does not end the dialog: it is confirmed more than once
    default:
        return FALSE;
    }
}

HWND CreateLogonDialog()
{
    CTemplate t(L"Logon", g_variant == L"twopasswords" || g_variant == L"twousers" ? 5 : 4);
    t.Item(SS_LEFT, 5, 8, 40, 10, 100, kStatic, L"User:");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 6, 120, 12, 1001, kEdit, L"");
    const DWORD passwordStyle = ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP |
                                (g_variant == L"readonly" ? ES_READONLY : 0);
    t.Item(passwordStyle, 50, 22, 120, 12, 1002, kEdit, L"");
    if (g_variant == L"twopasswords")
        t.Item(ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 38, 120, 12, 1003, kEdit, L"");
    if (g_variant == L"twousers")
        t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 38, 120, 12, 1004, kEdit, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 65, 50, 14, IDOK, kButton, L"OK");
    g_creating = true;
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr, DialogProc, 0);
    g_creating = false;
    return dialog;
}

int RunDialog()
{
    if (!CreateLogonDialog())
        return 3;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return g_reentered ? 7 : g_ended ? 0 : 4;
}

class CRecordingPeer {
public:
    int OnGet(const wchar_t* hash, unsigned long&, CRPCTextBuffer, unsigned long&, CRPCTextBuffer)
    {
        m_calls += L"got get\t" + std::wstring(hash) + L"\n";
        return 0;
    }
    int OnSet(const wchar_t* hash, const wchar_t*, unsigned long, const wchar_t* user, unsigned long,
              const wchar_t* password)
    {
        m_calls += L"got set\t" + std::wstring(hash) + L"\t" + user + L"\t" + password + L"\n";
        return 0;
    }
    std::wstring m_calls;
};

int RunPeer(const std::wstring& hash, const wchar_t* ready, const wchar_t* finish)
{
    CIPCStation station;
    if (station.Create(PWHOOKLIB_STATION, true))
        return 5;
    station.SetThreadedRemoteCalls(false);
    CRecordingPeer peer;
    station.RegisterMethod(PWHOOKLIB_CALL_GET, &peer, &CRecordingPeer::OnGet);
    station.RegisterMethod(PWHOOKLIB_CALL_SET, &peer, &CRecordingPeer::OnSet);
    unsigned long nameId = 0, passwordId = 0;
    std::vector<wchar_t> user(1024, 0), password(1024, 0);
    {
        CIPCMessage call(PWHOOKLIB_CALL_GET, &station);
        call.AddText(hash.c_str());
        call.AddOut(nameId);
        call.AddTextBuffer(user.data(), 2048);
        call.AddOut(passwordId);
        call.AddTextBuffer(password.data(), 2048);
        (void)call.Send();  // the peer counts the calls it got; the test reads that count
    }
    const std::wstring answer = L"get\t" + std::to_wstring(nameId) + L"\t" + user.data() + L"\t" +
                                std::to_wstring(passwordId) + L"\t" + password.data() + L"\n";
    HANDLE readyEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready);
    HANDLE finishEvent = OpenEventW(SYNCHRONIZE, FALSE, finish);
    if (!readyEvent || !finishEvent)
        return 6;
    SetEvent(readyEvent);
    while (MsgWaitForMultipleObjects(1, &finishEvent, FALSE, 120000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    WriteResult(g_result, answer + peer.m_calls);
    (void)station.Close();  // the result is written; the test reads it, not the close
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc < 3)
        return 2;
    g_variant = argv[1];
    g_result = argv[2];
    if (g_variant == L"peer")
        return argc < 6 ? 2 : RunPeer(argv[3], argv[4], argv[5]);
    if (g_variant == L"repeat") {
        g_variant = L"logon";
        g_repeatLeft = argc > 3 ? _wtoi(argv[3]) : 1;
        LARGE_INTEGER start, end, frequency;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const int code = g_repeatLeft > 0 ? RunDialog() : 2;
        QueryPerformanceCounter(&end);
        WriteResult(g_result, std::to_wstring(double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart)));
        return code;
    }
    g_user = argc > 3 ? argv[3] : L"";
    g_password = argc > 4 ? argv[4] : L"";
    return RunDialog();
}
