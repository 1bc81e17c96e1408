// The private favorites store of 10,000 favourites in 100 folders: LoadStore, and SaveStore
// after one edit, against the same favourites read as Internet-shortcut files by a walk with
// GetPrivateProfileStringW (bench/run-favorites.sh adds cat of the store file). Then the
// favourites folder's branch: FillFolder of as many .url files in 100 folders and in one
// folder, and RefreshFolder after one new file in a folder of a tenth as many, each against the
// walk over the same files. Last the two settings commands: Convert of 1,000 .url favourites in
// 10 folders into the store and Decrypt back, against the walk over the same files plus one
// SaveStore of them (each command writes the store once).
//   favorites_bench.exe <favourites> <scratch folder>
// Prints "<name> <seconds>" lines and "store-bytes <n>".
#include "bench/BenchTiming.h"
#include "core/files/Path.h"
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "product/framework/XMLProduct.h"
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PrivateFavorites;

namespace {

const int kFolders = 100;

std::wstring Url(int folder, int i)
{
    return L"https://site" + std::to_wstring(folder) + L"-" + std::to_wstring(i) + L".example/page";
}

// The same favourites as .url files, one folder per store folder.
void WriteShortcuts(const std::wstring& base, int count)
{
    CreateDirectoryW(base.c_str(), nullptr);
    for (int f = 0; f < kFolders; ++f) {
        const std::wstring folder = base + L"\\Folder " + std::to_wstring(f);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < count / kFolders; ++i) {
            const std::wstring file = folder + L"\\Site " + std::to_wstring(i) + L".url";
            WritePrivateProfileStringW(L"InternetShortcut", L"URL", Url(f, i).c_str(), file.c_str());
        }
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr); // flush the profile cache
}

// Reads every shortcut's URL the way the tree reads the favourites folder; the number read.
int WalkShortcuts(const std::wstring& base)
{
    int found = 0;
    WIN32_FIND_DATAW folder;
    HANDLE folders = FindFirstFileW((base + L"\\*.*").c_str(), &folder);
    if (folders == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.cFileName[0] == L'.')
            continue;
        const std::wstring path = base + L"\\" + folder.cFileName + L"\\";
        WIN32_FIND_DATAW file;
        HANDLE files = FindFirstFileW((path + L"*.url").c_str(), &file);
        if (files == INVALID_HANDLE_VALUE)
            continue;
        do {
            wchar_t url[16384];
            if (GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 16384, (path + file.cFileName).c_str()))
                ++found;
        } while (FindNextFileW(files, &file));
        FindClose(files);
    } while (FindNextFileW(folders, &folder));
    FindClose(folders);
    return found;
}

// Every shortcut's URL below the folder, all levels, read as the plain walk reads them; the
// number read.
int WalkTree(const std::wstring& folder)
{
    int found = 0;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring path = folder + L"\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (entry.cFileName[0] != L'.')
                found += WalkTree(path);
            continue;
        }
        const size_t length = wcslen(entry.cFileName);
        if (length < 4 || _wcsicmp(entry.cFileName + length - 4, L".url") != 0)
            continue;
        wchar_t url[16384];
        if (GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 16384, path.c_str()))
            ++found;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

// count shortcuts in folders folders below base (1: all in base itself).
void WriteFolder(const std::wstring& base, int count, int folders)
{
    CreateDirectoryW(base.c_str(), nullptr);
    for (int f = 0; f < folders; ++f) {
        const std::wstring folder = folders == 1 ? base : base + L"\\Folder " + std::to_wstring(f);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < count / folders; ++i) {
            const std::wstring file = folder + L"\\Site " + std::to_wstring(i) + L".url";
            WritePrivateProfileStringW(L"InternetShortcut", L"URL", Url(f, i).c_str(), file.c_str());
        }
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
}

// The favourites branch read from folder: the seconds of FillFolder; the items shown go to shown.
double TimeFill(CPrivateFavoritesTreeView& tree, const std::wstring& folder, int& shown)
{
    tree.SetFavoritesFolder(folder.c_str());
    tree.DeleteChildren(tree.GetFavoritesRoot());
    const double start = Bench::Now();
    tree.FillFolder(tree.GetFavoritesRoot(), L"");
    const double seconds = Bench::Now() - start;
    std::vector<HTREEITEM> items;
    tree.CollectChildren(tree.GetFavoritesRoot(), items, true);
    shown = int(items.size());
    return seconds;
}

double TimeWalk(const std::wstring& folder, int expected)
{
    const double start = Bench::Now();
    const int walked = WalkTree(folder);
    const double seconds = Bench::Now() - start;
    return walked == expected ? seconds : -1;
}

// The settings commands' questions are answered Yes.
class CYesUI : public CUI {
public:
    int AskYesNo(const wchar_t*, int, const wchar_t*, int) override { return 1; }
};

class CBenchProduct : public CXMLProduct {
public:
    CUI* GetUI() override { return &m_yes; }
    CYesUI m_yes;
};

// Says which step failed, for the script's error output; 1, the exit code.
int Fail(const char* step)
{
    fprintf(stderr, "favorites_bench: %s\n", step);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: favorites_bench <favourites> <scratch folder>\n");
        return 2;
    }
    const int count = _wtoi(argv[1]);
    const std::wstring base = argv[2];
    CBenchProduct product;
    CUI ui;
    (void)ui.SetProduct(&product); // the answer is the interface version; a mismatch was reported
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    CPrivateFavoritesTreeView tree;
    tree.SetUIContext(&ui);
    const RECT rect = {0, 0, 300, 400};
    if (!tree.CreateTree(host, rect))
        return Fail("the tree window was not created (no display?)");
    tree.Setup();
    const TStrW store = MakeSlashPath((base + L"\\favorites.zub").c_str());
    tree.SetStorePath(store);
    CreateDirectoryW(base.c_str(), nullptr);
    // the password an open store shares: nobody is asked
    tree.GetSharedData().SetPassword(L"bench password");
    for (int f = 0; f < kFolders; ++f) {
        HTREEITEM folder = tree.InsertItem(tree.GetPrivateRoot(), FAVKIND_STORE_FOLDER,
                                           (L"Folder " + std::to_wstring(f)).c_str(), L"", L"");
        for (int i = 0; i < count / kFolders; ++i)
            tree.InsertItem(folder, FAVKIND_STORE_FAVORITE, (L"Site " + std::to_wstring(i)).c_str(), L"",
                            Url(f, i).c_str());
    }
    const int written = tree.SaveStore(tree.GetPrivateRoot());
    if (written != 0) {
        fprintf(stderr, "favorites_bench: SaveStore of the new store: %d\n", written);
        return 1;
    }

    tree.DeleteChildren(tree.GetPrivateRoot());
    double start = Bench::Now();
    const int loaded = tree.LoadStore(tree.GetPrivateRoot());
    const double load = Bench::Now() - start;
    tree.InsertItem(tree.GetPrivateRoot(), FAVKIND_STORE_FAVORITE, L"One more", L"", L"https://one.example/");
    start = Bench::Now();
    const int saved = tree.SaveStore(tree.GetPrivateRoot());
    const double save = Bench::Now() - start;
    if (loaded != 0 || saved != 0) {
        fprintf(stderr, "favorites_bench: LoadStore %d, SaveStore after one edit %d\n", loaded, saved);
        return 1;
    }

    const std::wstring shortcuts = base + L"\\shortcuts";
    WriteShortcuts(shortcuts, count);
    start = Bench::Now();
    const int walked = WalkShortcuts(shortcuts);
    const double walk = Bench::Now() - start;
    if (walked != count) {
        fprintf(stderr, "favorites_bench: the walk read %d of %d shortcuts\n", walked, count);
        return 1;
    }

    // The favourites folder: many folders, one folder, and a refresh after one new file.
    int shown = 0;
    const std::wstring spread = base + L"\\disk-spread", flat = base + L"\\disk-flat", refresh = base + L"\\disk-refresh";
    WriteFolder(spread, count, kFolders);
    WriteFolder(flat, count, 1);
    WriteFolder(refresh, count / 10, 1);
    const double fillSpread = TimeFill(tree, spread, shown);
    if (shown != count + kFolders)
        return Fail("FillFolder of the folders did not show every item");
    const double walkSpread = TimeWalk(spread, count);
    const double fillFlat = TimeFill(tree, flat, shown);
    if (shown != count)
        return Fail("FillFolder of one folder did not show every item");
    const double walkFlat = TimeWalk(flat, count);
    (void)TimeFill(tree, refresh, shown);
    WritePrivateProfileStringW(L"InternetShortcut", L"URL", L"https://new.example/", (refresh + L"\\New.url").c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    start = Bench::Now();
    tree.RefreshFolder(tree.GetItemData(tree.GetFavoritesRoot()));
    const double refreshed = Bench::Now() - start;
    std::vector<HTREEITEM> items;
    tree.CollectChildren(tree.GetFavoritesRoot(), items, true);
    if (int(items.size()) != count / 10 + 1)
        return Fail("RefreshFolder did not show the new file");
    const double walkRefresh = TimeWalk(refresh, count / 10 + 1);
    if (walkSpread < 0 || walkFlat < 0 || walkRefresh < 0)
        return Fail("a walk over the favourites folder missed files");
    printf("fill-spread %.4f\nwalk-spread %.4f\nfill-flat %.4f\nwalk-flat %.4f\nrefresh %.4f\nwalk-refresh %.4f\n",
           fillSpread, walkSpread, fillFlat, walkFlat, refreshed, walkRefresh);

    tree.DestroyTree();

    // Convert and Decrypt: a favourites folder of their own into a store of its own, and back.
    const int converts = std::min(count, 1000);
    const std::wstring moving = base + L"\\disk-convert";
    WriteFolder(moving, converts, 10);
    CPrivateFavoritesTreeView mover;
    mover.SetUIContext(&ui);
    if (!mover.CreateTree(host, rect))
        return Fail("the second tree window was not created");
    mover.SetFavoritesFolder((moving + L"\\").c_str());
    mover.Setup();
    mover.SetStorePath(MakeSlashPath((base + L"\\convert.zub").c_str()));
    if (mover.OpenStore() != 0) { // a new store with the homepage, under the shared password
        fprintf(stderr, "the store for Convert did not open\n");
        return 1;
    }
    start = Bench::Now();
    const int walkedMoving = WalkTree(moving);
    const double walkMoving = Bench::Now() - start;
    start = Bench::Now();
    mover.ConvertFavorites();
    const double convert = Bench::Now() - start;
    items.clear();
    mover.CollectChildren(mover.GetPrivateRoot(), items, true);
    const int leftOnDisk = WalkTree(moving);
    if (walkedMoving != converts || leftOnDisk != 0 || int(items.size()) != converts + 10 + 1) {
        fprintf(stderr, "Convert: %d files read, %d left, %d store items\n", walkedMoving, leftOnDisk, int(items.size()));
        return 1;
    }
    start = Bench::Now();
    if (mover.SaveStore(mover.GetPrivateRoot()) != 0)
        return Fail("SaveStore of the converted store failed");
    const double saveMoving = Bench::Now() - start;
    start = Bench::Now();
    mover.DecryptFavorites();
    const double decrypt = Bench::Now() - start;
    items.clear();
    mover.CollectChildren(mover.GetPrivateRoot(), items, true);
    const int backOnDisk = WalkTree(moving);
    if (backOnDisk != converts + 1 || !items.empty()) {
        fprintf(stderr, "Decrypt: %d files, %d store items left\n", backOnDisk, int(items.size()));
        return 1;
    }
    printf("convert %.4f\ndecrypt %.4f\nconvert-walk %.4f\nconvert-save %.4f\n", convert, decrypt, walkMoving,
           saveMoving);

    WIN32_FILE_ATTRIBUTE_DATA info = {};
    GetFileAttributesExW(MakeBackslashPath(store), GetFileExInfoStandard, &info);
    printf("favorites-load %.4f\nfavorites-save %.4f\nurl-walk %.4f\nstore-bytes %lu\n", load, save, walk,
           (unsigned long)info.nFileSizeLow);
    mover.DestroyTree();
    DestroyWindow(host);
    return 0;
}
