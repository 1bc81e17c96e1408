// Times of opening a password database of many records and of one edit (open, change, save),
// for bench/run-pwdb.sh.
//   pwdb_bench <records> <scratch folder> <password>   (the folder in Windows form)
// Makes the database (not timed), then prints "pwdb-open <seconds>" (Open with the password)
// and "pwdb-edit <seconds>" (Open, one record's user name changed, Write), each the best of
// three runs, and "pwdb-size <bytes>". The records are those bench/run-pwdb.sh gives
// keepassxc-cli: title "Entry %05d", user name "user%05d", password "pw-%05d-secret", URL
// "https://site%05d.example/login".
#include "bench/BenchTiming.h"
#include "bench/PasswordManagerBench.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include <windows.h>
#include <cstdio>
#include <cwchar>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using Velmorak::Bench::Now;

namespace {

int Fail(const char* step, int result)
{
    fprintf(stderr, "%s failed: %d\n", step, result);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: pwdb_bench <records> <scratch folder> <password>\n");
        return 2;
    }
    const int records = _wtoi(argv[1]);
    const TStrW folder = MakeSlashDirectoryPath(argv[2]);
    const wchar_t* secret = argv[3];
    CBenchHost host(folder, 1, L"PasswordDb");
    // the resident process's manager: its Close writes nothing, so an open is timed alone
    CBenchHost resident(folder, 5, L"PasswordDb");
    CSilentUI ui;
    CPasswordManager manager(host), reader(resident);
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(folder + L"bench.zub");
    manager.GetConfigItems().m_strWorkingDir.WriteUser(folder + L"work/");
    {
        CPassword password = Typed(secret);
        int result = manager.Open(ui, password, 1);
        if (result != RESULT_SUCCESS)
            return Fail("create", result);
        if (AddBenchRecords(manager, records, false) != RESULT_SUCCESS)
            return Fail("add", RESULT_ERROR);
        if ((result = manager.Close(ui, 1)) != RESULT_SUCCESS)
            return Fail("first save", result);
    }
    double bestOpen = 1e9, bestEdit = 1e9;
    for (int run = 0; run < 3; ++run) {
        CPassword password = Typed(secret);
        double start = Now();
        int result = reader.Open(ui, password, 1);
        const double opened = Now() - start;
        if (result != RESULT_SUCCESS || reader.GetDatabaseTree().GetRecordCount() != records)
            return Fail("open", result);
        if ((result = reader.Close(ui, 1)) != RESULT_SUCCESS)
            return Fail("close", result);
        if (bestOpen > opened)
            bestOpen = opened;

        CPassword again = Typed(secret);
        start = Now();
        result = manager.Open(ui, again, 1);
        CPasswordEntry view;
        if (result == RESULT_SUCCESS && manager.GetDatabaseTree().AttachRecord(records / 2, view))
            view.SetString(L"PWDATA_USERNAME", L"changed");
        view.Attach(nullptr);
        if (result == RESULT_SUCCESS)
            result = manager.Write(ui);
        const double edited = Now() - start;
        if (result != RESULT_SUCCESS)
            return Fail("edit", result);
        if ((result = manager.Close(ui, 1)) != RESULT_SUCCESS)
            return Fail("close", result);
        if (bestEdit > edited)
            bestEdit = edited;
    }
    printf("pwdb-open %.4f\npwdb-edit %.4f\npwdb-size %llu\n", bestOpen, bestEdit,
           (unsigned long long)GetFileSizeByPath(folder + L"bench.zub"));
    return 0;
}
