// The suite's context menu as Explorer builds it for one real file: the class object, a new
// handler, Initialize and QueryContextMenu, menus per second, against Wine's own context menu of
// the same file (GetUIObjectOf(IID_IContextMenu) and QueryContextMenu), in one run; then one
// Initialize of a new handler with a selection of many names (the file's name again and again,
// as a search's results hand a list over), which must take time in proportion to the names.
//   shellext_bench.exe <TavrixSE.dll> <file> [seconds per side] [names, 100000 when left out]
// It registers the library for the run and removes the registration at its end.
#include "bench/BenchTiming.h"
#include "ui/testing/FakeDataObject.h"
#include <windows.h>
#include <shlobj.h>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak::Bench;

namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// The handler's class id as the registration writes it: the default value of the files'
// handler key of the name.
bool ReadClassId(const wchar_t* handlerName, CLSID& clsid)
{
    std::wstring path = std::wstring(L"*\\shellex\\ContextMenuHandlers\\") + handlerName;
    wchar_t text[64] = {};
    LONG size = sizeof(text);
    return RegQueryValueW(HKEY_CLASSES_ROOT, path.c_str(), text, &size) == ERROR_SUCCESS &&
           CLSIDFromString(text, &clsid) == S_OK;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: shellext_bench <TavrixSE.dll> <file> [seconds]\n");
        return 2;
    }
    const double seconds = argc > 3 ? _wtof(argv[3]) : 3.0;
    OleInitialize(nullptr);
    HMODULE library = LoadLibraryW(argv[1]);
    auto getClassObject =
        library ? reinterpret_cast<GetClassObjectFunction>(GetProcAddress(library, "DllGetClassObject")) : nullptr;
    auto registerServer =
        library ? reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(library, "DllRegisterServer")) : nullptr;
    CLSID clsid = {};
    if (!getClassObject || !registerServer || registerServer() != S_OK || !ReadClassId(L"Tavrix 2006", clsid)) {
        fprintf(stderr, "the library could not be loaded or registered\n");
        return 1;
    }

    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    std::wstring path(argv[2]);
    LPITEMIDLIST pidl = nullptr;
    IShellFolder* parent = nullptr;
    LPCITEMIDLIST child = nullptr;
    if (desktop->ParseDisplayName(nullptr, nullptr, &path[0], nullptr, &pidl, nullptr) != S_OK ||
        SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child) != S_OK) {
        fprintf(stderr, "the file is no shell item\n");
        return 1;
    }

    int ours = 0;
    const double perOurs = SecondsPerRun(seconds, [&] {
        IDataObject* data = nullptr;
        IClassFactory* factory = nullptr;
        IShellExtInit* init = nullptr;
        IContextMenu* menu = nullptr;
        HMENU popup = CreatePopupMenu();
        if (parent->GetUIObjectOf(nullptr, 1, &child, IID_IDataObject, nullptr, reinterpret_cast<void**>(&data)) == S_OK &&
            getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) == S_OK &&
            factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init)) == S_OK &&
            init->Initialize(nullptr, data, nullptr) == S_OK &&
            init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)) == S_OK)
            ours = HRESULT_CODE(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL)) - 1;
        for (IUnknown* object : {static_cast<IUnknown*>(menu), static_cast<IUnknown*>(init),
                                 static_cast<IUnknown*>(factory), static_cast<IUnknown*>(data)})
            if (object)
                object->Release();
        DestroyMenu(popup);
    });
    int wine = 0;
    const double perWine = SecondsPerRun(seconds, [&] {
        IContextMenu* menu = nullptr;
        HMENU popup = CreatePopupMenu();
        if (parent->GetUIObjectOf(nullptr, 1, &child, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu)) == S_OK) {
            menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
            wine = GetMenuItemCount(popup);
            menu->Release();
        }
        DestroyMenu(popup);
    });
    // what every class-object request cost while the class id was looked up afresh: the
    // registration reads the product the same way and adds a dozen registry writes
    const double perLookup = SecondsPerRun(seconds, [&] { registerServer(); });
    // one selection of many names, read once by Initialize
    const int names = argc > 4 ? _wtoi(argv[4]) : 100000;
    std::vector<std::wstring> many(size_t(names > 0 ? names : 1), path);
    Velmorak::TestWindows::CFakeDataObject selection = Velmorak::TestWindows::CFakeDataObject::Files(many);
    IClassFactory* factory = nullptr;
    IShellExtInit* init = nullptr;
    double initialize = -1;
    HRESULT initialized = E_FAIL;
    if (getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) == S_OK &&
        factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init)) == S_OK) {
        const auto start = std::chrono::steady_clock::now();
        initialized = init->Initialize(nullptr, &selection, nullptr);
        initialize = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (init)
        init->Release();
    if (factory)
        factory->Release();
    printf("TavrixSE handler: %.1f menus/s (%d entries)\n", 1.0 / perOurs, ours);
    printf("Initialize with %zu names: %.2f s (%s)\n", many.size(), initialize, initialized == S_OK ? "S_OK" : "failed");
    printf("class-id lookup with registration: %.1f/s\n", 1.0 / perLookup);
    printf("Wine item menu:   %.1f menus/s (%d entries)\n", 1.0 / perWine, wine);
    auto unregisterServer =
        reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(library, "DllUnregisterServer"));
    if (unregisterServer)
        unregisterServer();
    CoTaskMemFree(pidl);
    parent->Release();
    desktop->Release();
    OleUninitialize();
    return 0;
}
