// A second process for the password manager's peer tests: a password manager object with its
// station methods on a product station of the given name, its settings below the given key.
//
//   pwm_feature_peer hold <station> <settings key> <database file> <ready event>
//       publishes its methods, creates or opens the database with the password in
//       PWM_PEER_PASSWORD (telling the peers its state), signals the event and serves until it
//       is ended.
//   pwm_feature_peer ask <station> <settings key> <database file> <result file>
//       writes "<status>\t<password>" as another instance answers them, and ends.
//   pwm_feature_peer capture <station> <settings key> <database file> <title>
//       as the resident process: opens the database with the password in PWM_PEER_PASSWORD,
//       stores a captured web log-in of that title through the form fill's database access
//       (which writes the file and tells the peers) and ends; exit code 0 when it was added and
//       written, the code of the error shown when the write failed. PWM_PEER_WRITE_WAIT, when
//       set, is how many milliseconds the write waits for another writer's turn.
//   pwm_feature_peer window <feature station> <milliseconds>
//       a password manager window as the feature's station sees it, on a busy machine: answers
//       the question whether it is open (user message 1) with yes after that long, until it is
//       ended.
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/system/KernelHandle.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/ProductStation.h"
#include "core/registry/Config.h"
#include "core/threads/MessagePump.h"
#include "crypto/keys/Password.h"
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "features/passwordmanager/feature/PeerDatabaseAccess.h"
#include "features/passwordmanager/formfill/FormFillRecords.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "features/passwordmanager/manager/PasswordManagerHost.h"
#include "core/text/TextConversion.h"
#include "product/ui/UI.h"
#include <cstdio>
#include <cwchar>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

class CPeerHost : public IPasswordManagerHost {
public:
    explicit CPeerHost(const wchar_t* key) : m_config(key), m_folder(key)
    {
        m_config.AddRoot(HKEY_CURRENT_USER, key, CONFIG_USER_SETTINGS);
    }
    CConfig* GetConfig() override { return &m_config; }
    TStrW GetUserDataFolder() override { return m_dataFolder; }
    int GetRunMode() override { return m_runMode; }
    TStrW GetPredecessorSettingsKey() override { return TStrW(); }
    TStrW GetProductName() override { return TStrW(L"Tavrix"); }
    IPasswordPolicy* GetPasswordPolicy() override { return nullptr; }

    CConfig m_config;
    TStrW m_folder;
    TStrW m_dataFolder;
    int m_runMode = 1;
};

// The resident process shows nobody its errors here: the last one is the exit code.
class CCaptureUI : public CUI {
public:
    void ErrorDlg(const wchar_t*, int code) override { m_error = code; }
    int m_error = 0;
};

// Stores a captured log-in as the resident form fill does, into the open database.
int StoreCapture(CPasswordManager& manager, CPasswordManagerPeers& peers, CCaptureUI& ui, const wchar_t* title)
{
    CPeerDatabaseAccess access(manager, peers, ui, nullptr, nullptr);
    Com::TComPtr<IDatabaseTable> table(access.BeginAccess());
    if (!table)
        return 5;
    CWebCapture capture;
    capture.m_url = L"https://captured.example/login";
    capture.m_location = capture.m_url;
    capture.m_title = title;
    capture.m_nameId = L"user";
    capture.m_userName = L"carl";
    capture.m_passwordId = L"pass";
    capture.m_password = L"c4ptured";
    const int outcome = StoreWebCapture(*table.Get(), capture, L"Automatic");
    table.Reset();  // the table goes back before the access ends
    access.EndAccess(outcome != CAPTURE_UNCHANGED, capture.m_title);
    if (ui.m_error != 0)
        return ui.m_error;
    return outcome == CAPTURE_ADDED ? 0 : 6;
}

// The window's answer to the feature's question, given late.
class CSlowWindow : public CIPCStationEventHandler {
public:
    explicit CSlowWindow(DWORD delay) : m_delay(delay) {}
    int OnUserMessage(IIPCStation*, HWND, uint32_t type, int32_t* a, int32_t*) override
    {
        if (type == 1) {
            Sleep(m_delay);
            *a = 1;
        }
        return 0;
    }

private:
    DWORD m_delay;
};

int ServeSlowWindow(const wchar_t* name, DWORD delay)
{
    CIPCStation station;
    CSlowWindow window(delay);
    station.AddHandler(&window);
    if (station.Create(name) != RESULT_SUCCESS)
        return 2;
    MSG msg;
    while (WaitForNextMessage(&msg))
        DispatchMessageW(&msg);
    (void)station.Close(); // the peer ends here: nobody is left to tell
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc == 4 && TStrW(argv[1]) == TStrW(L"window"))
        return ServeSlowWindow(argv[2], DWORD(_wtoi(argv[3])));
    if (argc < 6)
        return 1;
    const TStrW mode(argv[1]);
    if (GetProductStation().Create(argv[2]) != RESULT_SUCCESS)
        return 2;
    CPeerHost host(argv[3]);
    TStrW database(argv[4]);
    host.m_dataFolder = database.Left(database.ReverseFind(L'/') + 1);
    CPasswordManager manager(host);
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(database);
    wchar_t program[MAX_PATH * 2] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH * 2);
    CPasswordManagerPeers peers(manager, GetProductStation(), program);
    if (mode == TStrW(L"ask")) {
        const uint32_t status = peers.QueryStatus();
        const TStrW password = peers.QueryPassword();
        FILE* out = _wfopen(argv[5], L"wb");
        if (!out)
            return 3;
        const TStrA line = ToUTF8(TStrW().Format(L"%lu\t", static_cast<unsigned long>(status)) + password);
        fwrite(line.GetBuffer(), 1, size_t(line.GetLength()), out);
        fclose(out);
        return 0;
    }
    wchar_t secret[256] = {};
    GetEnvironmentVariableW(L"PWM_PEER_PASSWORD", secret, 256);
    CPassword password;
    password.SetPassword(TStrW(secret));
    CCaptureUI ui;
    const bool capture = mode == TStrW(L"capture");
    wchar_t wait[32] = {};
    if (GetEnvironmentVariableW(L"PWM_PEER_WRITE_WAIT", wait, 32) > 0)
        manager.SetWriteTurnWait(DWORD(_wtoi(wait)));
    if (capture)
        host.m_runMode = 5; // the resident process, whose close writes nothing
    peers.Register();
    if (manager.Open(ui, password, 1) != RESULT_SUCCESS)
        return 4;
    if (capture) {
        const int result = StoreCapture(manager, peers, ui, argv[5]);
        (void)manager.Close(ui, 1);  // the capture's result is what the test reads
        return result;
    }
    const CKernelHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[5]));
    if (ready)
        SetEvent(ready.Get());
    MSG msg;
    while (WaitForNextMessage(&msg))
        DispatchMessageW(&msg);
    return 0;
}
