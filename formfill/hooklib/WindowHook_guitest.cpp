// The window-hook library as the password manager uses it, with real programs: this test
// program is the manager (it loads PwHookLib.dll by its full path, installs the hooks and
// answers from a table), app.exe plays an application with a log-in dialog, and a second
// app.exe opens a station of the library's name as any program could.
#include <cstdlib>
#include "core/testing/TestPatience.h"
#include "core/testing/TestPaths.h"
#include "formfill/hooklib/HookCells.h"
#include "formfill/protocol/PwHookLib.h"
#include <objidl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::HookLib;

namespace {

// The folder of the hook library and of the test's dialog program.
std::wstring HookDir()
{
    return TestPaths::Build(L"formfill/hooklib/out/");
}

// "app.exe:Logon:User:", the identity of the test program's dialog
const wchar_t kLogonHash[] = L"0ce77b712b4484dc6803f5549873534ad7d3c1e97529afb0c0a8ce3c95fda997";
constexpr UINT WM_APP_DESTROY = WM_APP + 2;
constexpr UINT WM_APP_GO = WM_APP + 3;

bool PumpFor(const std::function<bool()>& done, DWORD milliseconds)
{
    const DWORD start = GetTickCount(), limit = TestPatience(milliseconds);
    while (!done()) {
        if (GetTickCount() - start > limit)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

std::wstring ReadUtf8File(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return L"";
    std::string bytes(size_t(GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    std::wstring text(bytes.size(), L'\0');
    text.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &text[0], int(text.size()))));
    return text;
}

std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"hooklib-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    DeleteFileW(path.c_str());
    return path;
}

struct CFindDialog {
    DWORD m_id;
    HWND m_found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM context)
{
    auto* find = reinterpret_cast<CFindDialog*>(context);
    DWORD owner = 0;
    wchar_t name[16] = {};
    GetWindowThreadProcessId(window, &owner);
    if (owner == find->m_id && GetClassNameW(window, name, 16) && wcscmp(name, L"#32770") == 0) {
        find->m_found = window;
        return FALSE;
    }
    return TRUE;
}

// A program of the library's folder, ended when the object goes if it has not ended.
class CProgram {
public:
    explicit CProgram(const std::wstring& arguments)
    {
        const std::wstring path = HookDir() + L"app.exe";
        std::wstring command = L"\"" + path + L"\" " + arguments;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        m_started = CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                   &m_info) != FALSE;
    }
    ~CProgram()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_info.hProcess, 9);
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Started() const { return m_started; }
    DWORD Id() const { return m_info.dwProcessId; }
    // Serves this thread's messages (the station's calls) until the program ended.
    bool Ended(DWORD milliseconds = 60000) const
    {
        return m_started &&
               PumpFor([&] { return WaitForSingleObject(m_info.hProcess, 0) == WAIT_OBJECT_0; }, milliseconds);
    }
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_info.hProcess, &code);
        return code;
    }
    // The program's top-level dialog, if it shows one.
    HWND Dialog() const
    {
        CFindDialog find = {m_info.dwProcessId, nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&find));
        return find.m_found;
    }

private:
    PROCESS_INFORMATION m_info = {};
    bool m_started = false;
};

// The password manager's side: answers from a table and records every event.
class CRecordingManager : public IPwHookLibEventHandler {
public:
    struct CAnswer {
        long m_nameId;
        std::wstring m_user;
        long m_passwordId;
        std::wstring m_password;
    };
    int OnHookGet(const wchar_t* hash, long* nameId, wchar_t* userName, unsigned long userNameBytes, long* passwordId,
                  wchar_t* password, unsigned long passwordBytes) override
    {
        m_events.push_back(L"get\t" + std::wstring(hash));
        if (m_onGet)
            m_onGet();
        auto found = m_answers.find(hash);
        if (found == m_answers.end())
            return 0;
        *nameId = found->second.m_nameId;
        *passwordId = found->second.m_passwordId;
        lstrcpynW(userName, found->second.m_user.c_str(), int(userNameBytes / 2));
        lstrcpynW(password, found->second.m_password.c_str(), int(passwordBytes / 2));
        return 0;
    }
    int OnHookSet(const wchar_t* hash, const wchar_t* title, long nameId, const wchar_t* userName, long passwordId,
                  const wchar_t* password) override
    {
        m_events.push_back(L"set\t" + std::wstring(hash) + L"\t" + title + L"\t" + std::to_wstring(nameId) + L"\t" +
                           userName + L"\t" + std::to_wstring(passwordId) + L"\t" + password);
        return 0;
    }

    std::map<std::wstring, CAnswer> m_answers;
    std::vector<std::wstring> m_events;
    std::function<void()> m_onGet;
};

// PwHookLib.dll loaded by its full path, as the password manager loads it.
class CHookLibrary {
public:
    CHookLibrary() : m_module(LoadLibraryW((HookDir() + L"PwHookLib.dll").c_str()))
    {
        if (!m_module)
            return;
        m_install = reinterpret_cast<PFN_PWHOOK_INSTALLHOOK>(reinterpret_cast<void*>(GetProcAddress(m_module, "InstallHook")));
        m_remove = reinterpret_cast<PFN_PWHOOK_REMOVEHOOK>(reinterpret_cast<void*>(GetProcAddress(m_module, "RemoveHook")));
        m_sender = reinterpret_cast<PFN_PWHOOK_GETEVENTSENDER>(
            reinterpret_cast<void*>(GetProcAddress(m_module, "GetPwHookLibEventSender")));
    }
    ~CHookLibrary()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    CHookLibrary(const CHookLibrary&) = delete;
    CHookLibrary& operator=(const CHookLibrary&) = delete;
    bool Loaded() const { return m_install && m_remove && m_sender; }

    PFN_PWHOOK_INSTALLHOOK m_install = nullptr;
    PFN_PWHOOK_REMOVEHOOK m_remove = nullptr;
    PFN_PWHOOK_GETEVENTSENDER m_sender = nullptr;

private:
    HMODULE m_module;
};

class WindowHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.Loaded());
        m_manager.m_answers[kLogonHash] = {1001, L"stored-user", 1002, L"stored-pw"};
        ASSERT_EQ(0, m_library.m_sender()->AddHandler(&m_manager));
        m_hook = m_library.m_install();
        ASSERT_NE(0, m_hook);
    }
    void TearDown() override
    {
        (void)m_library.m_remove();
        (void)m_library.m_sender()->RemoveHandler(&m_manager);
    }

    // Runs app.exe with the variant to its end: what its fields held after the fill.
    std::wstring RunApp(const wchar_t* variant, const std::wstring& user = L"typed-user",
                        const std::wstring& password = L"typed-pw")
    {
        const std::wstring result = TempPath(variant);
        CProgram app(std::wstring(variant) + L" \"" + result + L"\" " + user + L" " + password);
        EXPECT_TRUE(app.Ended()) << "app.exe " << variant;
        // 7: a message the dialog posted during its initialisation was dispatched before the
        // initialisation was over (the hook pumped the program's queue)
        EXPECT_EQ(0u, app.ExitCode()) << "app.exe " << variant;
        const std::wstring filled = ReadUtf8File(result);
        DeleteFileW(result.c_str());
        return filled;
    }

    CHookLibrary m_library;
    CRecordingManager m_manager;
    int m_hook = 0;
};

std::wstring SetRecord(const wchar_t* hash, const wchar_t* rest) { return L"set\t" + std::wstring(hash) + L"\t" + rest; }

void SaveShot(HWND window, const wchar_t* name)
{
    RECT r = {};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return;
    {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        SelectObject(memory, old);
        Gdiplus::Bitmap picture(bitmap, nullptr);
        const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        CreateDirectoryW(TestPaths::Screenshots().c_str(), nullptr);
        (void)picture.Save((TestPaths::Screenshots() + name + L".png").c_str(), &png, nullptr);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    Gdiplus::GdiplusShutdown(token);
}

} // namespace

// The whole road: the dialog is filled from the manager right after its initialisation, and
// what the user confirms reaches the manager alone. A third program with a station of the same
// name gets no capture, and its ask for the dialog's log-in is not answered, since it shows no
// such dialog.
TEST_F(WindowHook, FillsAndCapturesALogonDialogForTheManagerOnly)
{
    const std::wstring peerResult = TempPath(L"peer");
    const std::wstring readyName = L"HookLibPeerReady." + std::to_wstring(GetCurrentProcessId());
    const std::wstring finishName = L"HookLibPeerFinish." + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, finishName.c_str());
    CProgram peer(L"peer \"" + peerResult + L"\" " + kLogonHash + L" " + readyName + L" " + finishName);
    ASSERT_TRUE(PumpFor([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0; }, 60000));

    const std::wstring result = TempPath(L"logon");
    SetEnvironmentVariableW(L"APP_HOLD", L"1");
    CProgram app(L"logon \"" + result + L"\" carl s3cret");
    SetEnvironmentVariableW(L"APP_HOLD", nullptr);
    ASSERT_TRUE(PumpFor([&] { return GetFileAttributesW(result.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000));
    EXPECT_EQ(L"filled\tstored-user\tstored-pw\n", ReadUtf8File(result));
    HWND dialog = app.Dialog();
    ASSERT_TRUE(dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor([] { return false; }, 300); // lets the other program paint before the picture is taken
    SaveShot(dialog, L"PwHookLib_filled_logon");
    PostMessageW(dialog, WM_APP_GO, 0, 0);
    ASSERT_TRUE(app.Ended());
    EXPECT_EQ(0u, app.ExitCode());

    SetEvent(finish);
    ASSERT_TRUE(peer.Ended());
    EXPECT_EQ(L"get\t0\t\t0\t\n", ReadUtf8File(peerResult));
    const std::vector<std::wstring> expected = {L"get\t" + std::wstring(kLogonHash),
                                                SetRecord(kLogonHash, L"Logon\t1001\tcarl\t1002\ts3cret")};
    EXPECT_EQ(expected, m_manager.m_events);
    CloseHandle(ready);
    CloseHandle(finish);
    DeleteFileW(result.c_str());
    DeleteFileW(peerResult.c_str());
}

// Which dialogs are filled and which confirmations are captured. Every run confirms the dialog
// three times: OK with an empty password, a WM_COMMAND of id 1 from an edit, and OK with a
// typed log-in; only the last may be captured.
TEST_F(WindowHook, FillsAndCapturesOnlyWhatALogInAllows)
{
    struct CCase {
        const wchar_t* m_variant;
        const wchar_t* m_filled;
        bool m_asked;
        const wchar_t* m_captured;   // the set event after the hash, or null
    };
    const CCase cases[] = {
        // marked by its program as none of ours
        {L"ignore", L"filled\t\t\n", false, nullptr},
        // no visible editable password field: nothing asked, nothing sent
        {L"readonly", L"filled\t\t\n", false, nullptr},
        // filled, but which of two passwords is the log-in's is unknown
        {L"twopasswords", L"filled\tstored-user\tstored-pw\n", true, nullptr},
        // the first of two user-name fields is the log-in's
        {L"twousers", L"filled\tstored-user\tstored-pw\n", true, L"Logon\t1001\tcarl\t1002\ts3cret"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_variant);
        m_manager.m_events.clear();
        // the extra edits leave the identity as it is: the manager answers as for the logon dialog
        EXPECT_EQ(c.m_filled, RunApp(c.m_variant, L"carl", L"s3cret"));
        std::vector<std::wstring> expected;
        if (c.m_asked)
            expected.push_back(L"get\t" + std::wstring(kLogonHash));
        if (c.m_captured)
            expected.push_back(SetRecord(kLogonHash, c.m_captured));
        EXPECT_EQ(expected, m_manager.m_events);
    }
}

TEST_F(WindowHook, InstallsOncePerProcessAndRemovesCleanly)
{
    CHookCells cells;
    EXPECT_EQ(uint32_t(m_hook), cells.Read(CELL_CALLWNDPROC));
    EXPECT_NE(0u, cells.Read(CELL_CALLWNDPROCRET));
    EXPECT_EQ(GetCurrentProcessId(), cells.Read(CELL_INSTALLER));
    // a second install keeps the hooks there are
    EXPECT_EQ(m_hook, m_library.m_install());
    EXPECT_EQ(uint32_t(m_hook), cells.Read(CELL_CALLWNDPROC));
    EXPECT_EQ(0, m_library.m_remove());
    for (HookCell cell : {CELL_CALLWNDPROC, CELL_CALLWNDPROCRET, CELL_INSTALLER})
        EXPECT_EQ(0u, cells.Read(cell)) << cell;
    // nothing is installed any more
    EXPECT_EQ(0, m_library.m_remove());
    EXPECT_EQ(L"filled\t\t\n", RunApp(L"logon"));
    EXPECT_TRUE(m_manager.m_events.empty());
    // and installed anew, the hooks work again
    ASSERT_NE(0, m_library.m_install());
    EXPECT_EQ(L"filled\tstored-user\tstored-pw\n", RunApp(L"logon", L"carl", L"s3cret"));
}

// A hook runs inside every program: a dialog with 2,000 children and a 100,000-character title,
// destroyed while the hook's call waits for the manager, ends as its program means it to, and
// the manager serves the next dialog as before.
TEST_F(WindowHook, AHostileDialogLeavesBothProgramsRunning)
{
    const std::wstring result = TempPath(L"hostile");
    CProgram* running = nullptr;
    m_manager.m_onGet = [&] {
        HWND dialog = running ? running->Dialog() : nullptr;
        DWORD_PTR answer = 0;
        if (dialog)
            SendMessageTimeoutW(dialog, WM_APP_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    };
    {
        CProgram app(L"hostile \"" + result + L"\" carl s3cret");
        running = &app;
        ASSERT_TRUE(app.Ended(120000));
        running = nullptr;
        EXPECT_EQ(0u, app.ExitCode());
    }
    // the manager was asked (and destroyed the dialog while the hook's call waited)
    EXPECT_FALSE(m_manager.m_events.empty());
    m_manager.m_onGet = nullptr;
    m_manager.m_events.clear();
    EXPECT_EQ(L"filled\tstored-user\tstored-pw\n", RunApp(L"logon", L"carl", L"s3cret"));
    ASSERT_EQ(2u, m_manager.m_events.size());
    EXPECT_EQ(SetRecord(kLogonHash, L"Logon\t1001\tcarl\t1002\ts3cret"), m_manager.m_events[1]);
    DeleteFileW(result.c_str());
}
