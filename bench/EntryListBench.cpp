// Filling and re-sorting the entry list with 10,000 password records, against inserting 10,000
// rows with plain LVM_INSERTITEMW into a list view of the same style, in one run. The fill and
// the re-sort go through the list's own entry points, as the password manager's window calls
// them (the sort command: SetSortType, then Resort keeping focus and selection). The plain rows
// are inserted as a plain program writes it, and once more with the list view's drawing held
// off (WM_SETREDRAW), which is the floor. Prints "<name> <milliseconds>" per line (best of the
// runs) and the ratios of a fill to both.
//   entrylist_bench [runs]
#include "bench/BenchTiming.h"
#include "bench/EntryListRecords.h"
#include "features/passwordmanager/entrylist/PasswordManagerListCtrl.h"
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using Velmorak::Bench::BestMilliseconds;
using Velmorak::Bench::Now;

namespace {

const int kRecords = 10000;
const DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | LVS_REPORT |
                         LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;

// The best of the runs of a body that returns its own time in milliseconds.
template <class F>
double BestOf(int runs, F body)
{
    double best = 1e30;
    for (int run = 0; run < runs; ++run)
        best = std::min(best, body());
    return best;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    CPasswordDatabase database;
    Bench::AddScrambledRecords(database, kRecords);
    CPasswordManagerListCtrl list;
    if (!host || !list.Create(host, 16)) {
        fwprintf(stderr, L"no window\n");
        return 1;
    }
    MoveWindow(list, 0, 0, 400, 600, FALSE);
    list.SetDatabase(&database);
    list.SetListMode(Zuli::LISTMODE_ICONS);
    list.BuildColumns();

    HWND plain = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", kListStyle, 0, 0, 400, 600, host, nullptr, nullptr,
                                 nullptr);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    column.cx = 300;
    column.pszText = const_cast<wchar_t*>(L"?");
    SendMessageW(plain, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    auto insertPlain = [&](bool holdRedraw) {
        if (holdRedraw)
            SendMessageW(plain, WM_SETREDRAW, FALSE, 0);
        SendMessageW(plain, LVM_DELETEALLITEMS, 0, 0);
        for (int i = 0; i < kRecords; ++i) {
            wchar_t text[32];
            swprintf(text, 32, L"Entry %05d", i);
            LVITEMW item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = text;
            item.lParam = i;
            SendMessageW(plain, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        if (holdRedraw)
            SendMessageW(plain, WM_SETREDRAW, TRUE, 0);
    };
    const double insert = BestMilliseconds(runs, [&] { insertPlain(false); });
    const double insertHeld = BestMilliseconds(runs, [&] { insertPlain(true); });
    const double fill = BestMilliseconds(runs, [&] { list.Fill(false); });
    list.SetListMode(0);
    const double fillPlain = BestMilliseconds(runs, [&] { list.Fill(false); });
    list.SetListMode(Zuli::LISTMODE_ICONS);
    // Each re-sort starts from the other order, so that every run has the same work; a row in
    // the middle has the focus and the selection, as after a click.
    auto resort = [&](int from, int to) {
        list.SetSortType(from);
        list.Resort(false);
        list.SetSortType(to);
        (void)list.FocusRow(kRecords / 2, true);  // the focused row is not needed
        const double start = Now();
        list.Resort(true);
        return (Now() - start) * 1000.0;
    };
    const double byName = BestOf(runs, [&] { return resort(1, 0); });
    const double byLastUse = BestOf(runs, [&] { return resort(0, 1); });
    wprintf(L"listview-insert %.1f\n", insert);
    wprintf(L"listview-insert-redraw-held %.1f\n", insertHeld);
    wprintf(L"entrylist-fill %.1f\n", fill);
    wprintf(L"entrylist-fill-without-icons %.1f\n", fillPlain);
    wprintf(L"entrylist-resort-names-after-lastuse %.1f\n", byName);
    wprintf(L"entrylist-resort-lastuse-after-names %.1f\n", byLastUse);
    wprintf(L"ratio fill/insert %.2f\n", fill / insert);
    wprintf(L"ratio fill/insert-redraw-held %.2f\n", fill / insertHeld);
    DestroyWindow(plain);
    DestroyWindow(list);
    DestroyWindow(host);
    return 0;
}
