// A refresh of the file manager's simple folder list over a folder of 10,000 files, against a
// bare FindFirstFileW/FindNextFileW walk that inserts the same rows with LVM_INSERTITEMW, in one
// run. Prints "<name> <milliseconds>" per line (best of the runs) and the ratio refresh / bare.
//   folderview_bench [runs]
#include "bench/BenchTiming.h"
#include "features/filemanager/views/FolderView.h"
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using Velmorak::Bench::BestMilliseconds;
using Velmorak::Bench::Now;

namespace {

const int kFiles = 10000;

// Empty files: the listing, not the disk, is what is timed.
std::wstring MakeFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"folderview_bench_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < kFiles; ++i) {
        const std::wstring path = folder + L"file " + std::to_wstring(i) + L".txt";
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    return folder;
}

void RemoveFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + data.cFileName).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 600, nullptr, nullptr, nullptr, nullptr);
    const std::wstring folder = MakeFolder();
    CFolderView view;
    if (!host || !view.Create(host, nullptr, folder.c_str(), CFolderSettings())) {
        fwprintf(stderr, L"no window\n");
        RemoveFolder(folder);
        return 1;
    }
    HWND plain = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600,
                                 600, host, nullptr, nullptr, nullptr);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = const_cast<wchar_t*>(L"Name");
    SendMessageW(plain, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    const double bare = BestMilliseconds(runs, [&] {
        SendMessageW(plain, LVM_DELETEALLITEMS, 0, 0);
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"*.*").c_str(), &data);
        int row = 0;
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
                    continue;
                LVITEMW item = {};
                item.mask = LVIF_TEXT;
                item.iItem = row++;
                item.pszText = data.cFileName;
                SendMessageW(plain, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    });
    const double refresh = BestMilliseconds(runs, [&] { view.Refresh(); });
    const int rows = int(SendMessageW(view.GetHandle(), LVM_GETITEMCOUNT, 0, 0));
    wprintf(L"rows %d\n", rows);
    wprintf(L"find-and-insert %.1f\n", bare);
    wprintf(L"folderview-refresh %.1f\n", refresh);
    wprintf(L"ratio refresh/bare %.2f\n", refresh / bare);
    view.Destroy();
    DestroyWindow(plain);
    DestroyWindow(host);
    RemoveFolder(folder);
    return rows == kFiles ? 0 : 1;
}
