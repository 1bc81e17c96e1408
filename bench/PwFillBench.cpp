// Times of the form fill's GetHookURLData round trip for bench/run-pwfill.sh, the way the
// program takes it: the agent asks the resident server, which learns from the instance that has
// the database open its password, opens the database, searches it and closes it again.
//   pwfill_bench hold <database> <records> <password> <ready file>
//       makes the database when it is missing (not timed), opens it, publishes the password
//       manager's station methods, writes the ready file and serves until it is ended;
//   pwfill_bench serve <database>
//       the resident server: starts the agent (PwFillAgent.exe beside this program, a copy of
//       it), serves it until it ends and passes on what it printed;
//   PwFillAgent.exe (no arguments, PWFILL_BENCH_URL and PWFILL_BENCH_CALLS set)
//       the agent: the calls for the URL, then "pwfill-get <seconds>" (the best round trip)
//       and "pwfill-answer <user name>" into PWFILL_BENCH_OUT.
// Records as bench/run-pwdb.sh makes them, each with its URL enabled for the form fill.
#include "bench/BenchTiming.h"
#include "bench/PasswordManagerBench.h"
#include "core/files/Path.h"
#include "core/ipc/ProductStation.h"
#include "core/ipc/RPC.h"
#include "core/system/MemoryMapping.h"
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "features/passwordmanager/feature/PeerDatabaseAccess.h"
#include "formfill/protocol/FormFillNames.h"
#include "features/passwordmanager/formfill/PasswordAutoFill.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include <cwchar>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using Velmorak::Bench::Now;

namespace {

const wchar_t kStation[] = L"VelmorakPwFillBench";

TStrW Env(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return n && n < MAX_PATH * 2 ? TStrW(value) : TStrW();
}

TStrW ProgramPath()
{
    wchar_t path[MAX_PATH * 2] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    return TStrW(path);
}

void Pump(const std::function<bool()>& done)
{
    MSG msg;
    while (!done()) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

int Fail(const char* step, int result)
{
    fprintf(stderr, "%s failed: %d\n", step, result);
    return 1;
}

int Hold(const TStrW& database, int records, const wchar_t* secret, const wchar_t* readyFile)
{
    const TStrW folder = GetFileObjectPathComponent(database);
    CBenchHost host(folder, 1, L"PwFillHold");
    CSilentUI ui;
    CPasswordManager manager(host);
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(database);
    manager.GetConfigItems().m_strWorkingDir.WriteUser(folder + L"work-hold/");
    CPassword password = Typed(secret);
    int result = manager.Open(ui, password, 1);
    if (result == RESULT_SUCCESS && manager.GetDatabaseTree().GetRecordCount() == 0) {
        result = AddBenchRecords(manager, records, true);
        if (result == RESULT_SUCCESS)
            result = manager.Write(ui);
    }
    if (result != RESULT_SUCCESS)
        return Fail("hold", result);
    CPasswordManagerPeers peers(manager, GetProductStation(), ProgramPath());
    peers.Register();
    FILE* ready = _wfopen(readyFile, L"wb");
    if (ready)
        fclose(ready);
    Pump([] { return false; });
    return 0;
}

int Serve(const TStrW& database)
{
    const TStrW folder = GetFileObjectPathComponent(database);
    CBenchHost host(folder, 5, L"PwFillServe");
    CSilentUI ui;
    CPasswordManager manager(host);
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(database);
    manager.GetConfigItems().m_strWorkingDir.WriteUser(folder + L"work-serve/");
    CPasswordManagerPeers peers(manager, GetProductStation(), ProgramPath());
    CPeerDatabaseAccess access(manager, peers, ui, nullptr, nullptr);
    TStrW program = ProgramPath();
    program.Replace(L'\\', L'/');
    CPasswordAutoFill fill(access, ui, GetFileObjectPathComponent(program));
    fill.SetPopupEnabled(0);
    fill.Start();
    HANDLE agent = fill.GetAgent().GetProcess();
    if (!agent)
        return Fail("agent start", RESULT_ERROR);
    Pump([agent] { return WaitForSingleObject(agent, 0) == WAIT_OBJECT_0; });
    fill.Stop();
    return 0;
}

int Agent()
{
    CMemoryMapping flag;
    if (flag.Create(PWFILLAGENT_MAPPING, 4) != 0)
        return 1;
    const uint32_t running = 1;
    memcpy(flag.Data(), &running, 4);
    CIPCStation station;
    if (station.Create(PWFILLAGENT_STATION, true) != RESULT_SUCCESS)
        return Fail("station", RESULT_ERROR);
    station.SetThreadedRemoteCalls(false);
    const TStrW url = Env(L"PWFILL_BENCH_URL");
    const int calls = _wtoi(Env(L"PWFILL_BENCH_CALLS"));
    double best = 1e9;
    wchar_t user[PWFILLAGENT_TEXT_BYTES / 2] = {};
    for (int i = 0; i < (calls > 0 ? calls : 1); ++i) {
        wchar_t buffers[4][PWFILLAGENT_TEXT_BYTES / 2] = {};
        CIPCMessage call(PWFILLAGENT_CALL_GET, &station);
        call.AddText(url);
        for (auto& buffer : buffers)
            call.AddTextBuffer(buffer, PWFILLAGENT_TEXT_BYTES);
        const double start = Now();
        (void)call.Send(); // an empty answer is what the output shows
        const double took = Now() - start;
        if (best > took)
            best = took;
        wcscpy(user, buffers[1]);
    }
    FILE* out = _wfopen(Env(L"PWFILL_BENCH_OUT"), L"wb");
    if (!out)
        return 1;
    fprintf(out, "pwfill-get %.4f\npwfill-answer %ls\n", best, user[0] ? user : L"(none)");
    fclose(out);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 1)
        return Agent();
    if (GetProductStation().Create(kStation) != RESULT_SUCCESS)
        return Fail("product station", RESULT_ERROR);
    const TStrW mode(argv[1]);
    if (mode == TStrW(L"hold") && argc == 6)
        return Hold(MakeSlashPath(argv[2]), _wtoi(argv[3]), argv[4], argv[5]);
    if (mode == TStrW(L"serve") && argc == 3)
        return Serve(MakeSlashPath(argv[2]));
    fprintf(stderr, "usage: pwfill_bench hold <database> <records> <password> <ready file> | serve <database>\n");
    return 2;
}
