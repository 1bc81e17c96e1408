// The password manager's window with 10,000 records: its sort command (the list menu's "by
// names" and "by date of last use", sent to the open window as the menu sends them) and a fill
// of its entry list, each timed inside the running window, where the list's notices go through
// the window's own message handling. The window runs as the feature's main step runs it, over
// its shipped description, on a database file written beforehand (not timed). Prints
// "<name> <milliseconds>" per line, the best of the runs.
//   passwordmanager_window_bench [runs]
#include "bench/BenchTiming.h"
#include "bench/EntryListRecords.h"
#include "features/passwordmanager/testing/WindowTestEnv.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using Velmorak::Bench::Now;

namespace {

const int kRecords = 10000;

// The records of bench/EntryListBench.cpp in the database file.
bool WriteRecords(CWindowTestEnv& env)
{
    CScriptedUI quiet;
    CTestManager manager(env.m_host);
    CPassword password = Typed(CWindowTestEnv::PASSWORD);
    if (manager.Open(quiet, password, 1) != RESULT_SUCCESS)
        return false;
    Bench::AddScrambledRecords(manager.GetDatabaseTree(), kRecords);
    return manager.Close(quiet, 1) == RESULT_SUCCESS;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    CWindowTestEnv env;
    if (!env.m_product || !WriteRecords(env)) {
        fwprintf(stderr, L"no database\n");
        return 1;
    }
    double byName = 1e30, byLastUse = 1e30, fill = 1e30;
    int rows = 0;
    env.Run({[&](HWND dialog) {
        CPasswordManagerListCtrl& list = Window(dialog).GetList();
        rows = list.GetItemCount();
        // the sort command of the list's menu; a row in the middle has the focus and the
        // selection, as after a click
        auto sort = [&](int item) {
            (void)list.FocusRow(kRecords / 2, true);  // the focused row is not needed
            const double start = Now();
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, 0), 0);
            return (Now() - start) * 1000.0;
        };
        for (int run = 0; run < runs; ++run) {
            byLastUse = std::min(byLastUse, sort(CPasswordManagerDlg::ITEM_SORTLASTUSED));
            byName = std::min(byName, sort(CPasswordManagerDlg::ITEM_SORTNAMES));
        }
        fill = Bench::BestMilliseconds(runs, [&] { list.Fill(true); });
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    if (!env.m_ranAllSteps || rows != kRecords) {
        fwprintf(stderr, L"the window did not show the %d records (%d rows)\n", kRecords, rows);
        return 1;
    }
    wprintf(L"window-resort-names-after-lastuse %.1f\n", byName);
    wprintf(L"window-resort-lastuse-after-names %.1f\n", byLastUse);
    wprintf(L"window-fill %.1f\n", fill);
    return 0;
}
