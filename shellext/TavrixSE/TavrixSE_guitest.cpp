// Tests of TavrixSE as Windows uses it: registered by regsvr32, loaded by a host thread of its
// own choosing, asked for its class object, and created by CoCreateInstance for a context menu
// of real shell items, the way Explorer builds the menu of a selection.
#include "core/resources/ZipResources.h"
#include "core/system/Guid.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPatience.h"
#include "core/testing/TestPopupMenu.h"
#include "product/framework/XMLProduct.h"
#include "ui/testing/FakeDataObject.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

const wchar_t kApproved[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
const wchar_t kDeveloper[] = L"Software\\Velmorak\\DeveloperSettings";

// Z:/.../programs/Tavrix/TavrixSE.dll, beside the program's resource archives.
std::wstring Library()
{
    return TestPaths::Build(L"programs/Tavrix/TavrixSE.dll");
}

std::wstring LibraryPath()
{
    std::wstring path = Library();
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(towlower(c));
    return text;
}

// The class id and handler name the program's own product gives: its kind-1 GUID and its name
// with the major version title.
struct CExpected {
    GUID clsid = {};
    std::wstring clsidText;
    std::wstring name;
};

const CExpected& Expected()
{
    static CExpected expected = [] {
        CExpected e;
        std::wstring folder = Library();
        folder = folder.substr(0, folder.rfind(L'/') + 1);
        CZipResources archives(folder.c_str());
        CXMLProduct* product = new CXMLProduct(&archives);
        if (product->LoadDescription(L"PRODUCT_TAVRIX") == 0) {
            TArray<GUID> guids;
            if (product->GetFeatureGuid(1, guids) == 0 && guids.GetCount() == 1)
                e.clsid = guids[0];
            e.name = std::wstring(product->GetVerboseName(1).GetBuffer());
        }
        product->Release();
        e.clsidText = Lower(std::wstring(GuidToString(e.clsid, true).GetBuffer()));
        return e;
    }();
    return expected;
}

// The text of a value, "<none>" when it is missing, "<type N>" for another type than REG_SZ.
std::wstring ReadString(HKEY root, const std::wstring& path, const wchar_t* name)
{
    wchar_t data[1024] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"<none>";
    LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS)
        return L"<none>";
    if (type != REG_SZ)
        return L"<type " + std::to_wstring(type) + L">";
    return data;
}

bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// regsvr32's exit code (0 success) for the library, silently.
DWORD RunRegsvr32(bool unregister)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(system) + L"\\regsvr32.exe\" /s " + (unregister ? L"/u " : L"") +
                           L"\"" + LibraryPath() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    WaitForSingleObject(process.hProcess, TestPatience(120000));
    DWORD code = 0xFFFFFFFE;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Every key and value a registration writes, as text, in one string per entry.
std::vector<std::wstring> RegistrationState()
{
    const CExpected& e = Expected();
    const std::wstring classKey = L"CLSID\\" + e.clsidText;
    std::vector<std::wstring> state = {
        L"class=" + ReadString(HKEY_CLASSES_ROOT, classKey, nullptr),
        L"server=" + ReadString(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", nullptr),
        L"model=" + ReadString(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", L"ThreadingModel"),
        L"approved=" + ReadString(HKEY_LOCAL_MACHINE, kApproved, e.clsidText.c_str()),
    };
    for (const wchar_t* kind : {L"*", L"Directory", L"Drive"})
        state.push_back(std::wstring(kind) + L"=" +
                        ReadString(HKEY_CLASSES_ROOT,
                                   std::wstring(kind) + L"\\shellex\\ContextMenuHandlers\\" + e.name, nullptr));
    return state;
}

// A DWORD value of HKEY_LOCAL_MACHINE put back as it was when the object goes away.
class CSavedMachineDword {
public:
    CSavedMachineDword(const wchar_t* path, const wchar_t* name) : m_path(path), m_name(name)
    {
        m_existed = Get(m_value);
    }
    ~CSavedMachineDword()
    {
        if (m_existed)
            Set(m_value);
        else
            Remove();
    }
    void Set(DWORD value) const
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExW(key, m_name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    void Remove() const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(key, m_name.c_str());
        RegCloseKey(key);
    }
    std::wstring Read() const
    {
        DWORD value = 0;
        return Get(value) ? std::to_wstring(value) : std::wstring(L"<none>");
    }

private:
    bool Get(DWORD& value) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD type = 0, size = sizeof(value);
        LONG error = RegQueryValueExW(key, m_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return error == ERROR_SUCCESS && type == REG_DWORD;
    }

    std::wstring m_path, m_name;
    DWORD m_value = 0;
    bool m_existed = false;
};

} // namespace

// regsvr32 writes the class, its library and model, the three handler keys and the approval,
// the same twice; /u takes them away again. Explorer's machine-wide AlwaysUnloadDll is left as
// it was, present or not.
TEST(TavrixSERegistration, Regsvr32WritesTheHandlerAndRemovesItAgain)
{
    const CExpected& e = Expected();
    ASSERT_FALSE(e.name.empty());
    ASSERT_EQ(e.name, L"Tavrix 2006");
    CSavedMachineDword unload(kExplorer, L"AlwaysUnloadDll");
    const std::vector<std::wstring> registered = {
        L"class=" + e.name,
        L"server=" + Lower(LibraryPath()),
        L"model=Apartment",
        L"approved=" + e.name,
        L"*=" + e.clsidText,
        L"Directory=" + e.clsidText,
        L"Drive=" + e.clsidText,
    };
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "AlwaysUnloadDll present" : "AlwaysUnloadDll absent");
        if (present)
            unload.Set(7);
        else
            unload.Remove();
        ASSERT_EQ(RunRegsvr32(false), 0u);
        EXPECT_EQ(RegistrationState(), registered);
        ASSERT_EQ(RunRegsvr32(false), 0u);
        EXPECT_EQ(RegistrationState(), registered);
        EXPECT_EQ(unload.Read(), present ? L"7" : L"<none>");

        // what other versions may have left beside the context-menu handler goes too
        for (const wchar_t* kind : {L"*", L"Directory", L"Drive"})
            for (const wchar_t* handlers : {L"PropertySheetHandlers", L"DragDropHandlers"}) {
                HKEY key = nullptr;
                const std::wstring path = std::wstring(kind) + L"\\shellex\\" + handlers + L"\\" + e.name;
                ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                          nullptr), ERROR_SUCCESS);
                RegCloseKey(key);
            }
        ASSERT_EQ(RunRegsvr32(true), 0u);
        for (const wchar_t* kind : {L"*", L"Directory", L"Drive"})
            for (const wchar_t* handlers : {L"PropertySheetHandlers", L"DragDropHandlers"})
                EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT,
                                       std::wstring(kind) + L"\\shellex\\" + handlers + L"\\" + e.name));
        for (const std::wstring& entry : RegistrationState())
            EXPECT_EQ(entry.substr(entry.find(L'=')), L"=<none>") << std::string(entry.begin(), entry.end());
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + e.clsidText));
        // the kinds' own keys stay for the other handlers
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"*\\shellex"));
        EXPECT_EQ(unload.Read(), present ? L"7" : L"<none>");
    }
}

namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadFunction = HRESULT(STDAPICALLTYPE*)();

// The library loaded into this process, with its exports.
struct CLoadedServer {
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    GetClassObjectFunction getClassObject =
        module ? reinterpret_cast<GetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject")) : nullptr;
    CanUnloadFunction canUnload =
        module ? reinterpret_cast<CanUnloadFunction>(GetProcAddress(module, "DllCanUnloadNow")) : nullptr;
};

CLoadedServer& Server()
{
    static CLoadedServer server;
    return server;
}

// The developer values below HKEY_CURRENT_USER, removed again at the end.
class CDeveloperValues {
public:
    ~CDeveloperValues()
    {
        Set(L"Debug", -1);
        Set(L"DisableShellExtension", -1);
        SetText(L"Language", nullptr);
    }
    // null removes the value
    void SetText(const wchar_t* name, const wchar_t* text)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kDeveloper, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        if (!text)
            RegDeleteValueW(key, name);
        else
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // -1 removes the value
    void Set(const wchar_t* name, int value)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kDeveloper, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        DWORD data = DWORD(value);
        if (value < 0)
            RegDeleteValueW(key, name);
        else
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
        RegCloseKey(key);
    }
};

} // namespace

// The developer switch turns the extension off only in a developer's session; the class object
// serves the handler's class alone, whole objects alone, and the three interfaces alone; the
// library stays loaded while a handler lives, even once its factory is gone.
TEST(TavrixSEServer, ClassObjectAndUnloading)
{
    CLoadedServer& server = Server();
    ASSERT_TRUE(server.getClassObject && server.canUnload);
    const GUID clsid = Expected().clsid;
    const GUID foreign = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    {
        CDeveloperValues developer;
        const struct { int debug; int disable; HRESULT result; } rows[] = {
            {1, 1, E_FAIL},
            {-1, 1, S_OK},
            {0, 1, S_OK},
            {1, 0, S_OK},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "Debug " << row.debug << ", DisableShellExtension " << row.disable);
            developer.Set(L"Debug", row.debug);
            developer.Set(L"DisableShellExtension", row.disable);
            IClassFactory* factory = reinterpret_cast<IClassFactory*>(1);
            EXPECT_EQ(server.getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), row.result);
            EXPECT_EQ(factory != nullptr, row.result == S_OK);
            if (factory && row.result == S_OK)
                factory->Release();
        }
    }

    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(server.getClassObject(foreign, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(server.canUnload(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(server.getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(server.canUnload(), S_FALSE);
    // LockServer(FALSE) without a lock must not hide the next lock
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->AddRef();
    EXPECT_EQ(factory->Release(), 1u);

    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&factory), IID_IContextMenu, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersist, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    IContextMenu* menu = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
    IShellExtInit* init = nullptr;
    ASSERT_EQ(menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(menu->QueryInterface(IID_IPersist, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(server.canUnload(), S_FALSE) << "a handler still lives";
    init->Release();
    EXPECT_EQ(server.canUnload(), S_FALSE);
    menu->Release();
    EXPECT_EQ(server.canUnload(), S_OK);
}

namespace {

// COM's answer for the calling thread: the apartment it is in, asked by entering the
// multithreaded one (S_FALSE: it was in there; RPC_E_CHANGED_MODE: a single-threaded one; S_OK:
// in none). The entry is left again.
HRESULT ProbeApartment()
{
    HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(result))
        CoUninitialize();
    return result;
}

struct CLoadOnThread {
    bool enterMultithreaded;
    HRESULT afterLoad = E_UNEXPECTED;
    HRESULT afterUse = E_UNEXPECTED;
    HRESULT classObject = E_UNEXPECTED;
};

DWORD WINAPI LoadOnThread(void* parameter)
{
    CLoadOnThread& run = *static_cast<CLoadOnThread*>(parameter);
    if (run.enterMultithreaded && FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 1;
    CLoadedServer& server = Server();
    run.afterLoad = ProbeApartment();
    IClassFactory* factory = nullptr;
    run.classObject = server.getClassObject ? server.getClassObject(Expected().clsid, IID_IClassFactory,
                                                                     reinterpret_cast<void**>(&factory))
                                            : E_POINTER;
    if (factory)
        factory->Release();
    run.afterUse = ProbeApartment();
    if (run.enterMultithreaded)
        CoUninitialize();
    return 0;
}

} // namespace

// Loads and first uses the library on a new thread, which enters the multithreaded apartment
// first or no apartment at all; the checks on the thread's apartment after each step.
void ExpectApartmentKept(bool multithreaded)
{
    ASSERT_EQ(GetModuleHandleW(LibraryPath().c_str()), nullptr) << "the first load is the test's";
    CLoadOnThread run = {multithreaded};
    HANDLE thread = CreateThread(nullptr, 0, LoadOnThread, &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(run.classObject, S_OK);
    EXPECT_EQ(run.afterLoad, multithreaded ? S_FALSE : S_OK);
    EXPECT_EQ(run.afterUse, multithreaded ? S_FALSE : S_OK);
}

// The library is loaded and first used on a thread of the host that is in the multithreaded
// apartment: it stays there.
TEST(TavrixSEApartment, AMultithreadedHostThreadStaysMultithreaded)
{
    ExpectApartmentKept(true);
}

// A host thread that chose no apartment is given none: the library's start-up used to run
// OleInitialize inside DllMain, which put that thread into a single-threaded apartment. Its own
// process, since only the first load runs the entry point.
TEST(TavrixSEApartmentUnchosen, AThreadWithoutApartmentGetsNone)
{
    ExpectApartmentKept(false);
}

namespace {

// The handler as Explorer gets it: registered, its class id read from the handler key of all
// files, created through COM on this single-threaded apartment thread, in English.
class TavrixSEContextMenu : public testing::Test {
protected:
    static void SetUpTestSuite() { s_registered = RunRegsvr32(false) == 0; }
    static void TearDownTestSuite() { (void)RunRegsvr32(true); }

    void SetUp() override
    {
        ASSERT_TRUE(s_registered);
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        m_developer.Set(L"Debug", 1);
        m_developer.SetText(L"Language", L"EN");
        ASSERT_EQ(SHGetDesktopFolder(&m_desktop), S_OK);
        ASSERT_TRUE(m_folder.WriteFile(L"a.txt", "secret", 6));
        ASSERT_TRUE(m_folder.WriteFile(L"b.txt", "other", 5));
        CreateDirectoryW(Path(L"sub").c_str(), nullptr);
    }
    void TearDown() override
    {
        if (m_desktop)
            m_desktop->Release();
        OleUninitialize();
    }

    // '\\' form
    std::wstring Path(const wchar_t* name) const
    {
        std::wstring path(m_folder.Path().GetBuffer());
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        return path + name;
    }

    // The selection's data object from the test folder's shell folder, for names in it.
    IDataObject* DataObject(const std::vector<std::wstring>& names)
    {
        IShellFolder* folder = nullptr;
        LPITEMIDLIST folderPidl = nullptr;
        std::wstring path = Path(L"");
        if (m_desktop->ParseDisplayName(nullptr, nullptr, &path[0], nullptr, &folderPidl, nullptr) != S_OK)
            return nullptr;
        HRESULT bound = m_desktop->BindToObject(folderPidl, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        CoTaskMemFree(folderPidl);
        if (bound != S_OK)
            return nullptr;
        std::vector<LPITEMIDLIST> items;
        for (std::wstring name : names) {
            LPITEMIDLIST pidl = nullptr;
            if (folder->ParseDisplayName(nullptr, nullptr, &name[0], nullptr, &pidl, nullptr) == S_OK)
                items.push_back(pidl);
        }
        IDataObject* data = nullptr;
        if (items.size() == names.size())
            folder->GetUIObjectOf(nullptr, UINT(items.size()), const_cast<LPCITEMIDLIST*>(items.data()),
                                  IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
        for (LPITEMIDLIST pidl : items)
            CoTaskMemFree(pidl);
        folder->Release();
        return data;
    }

    // The data object of one item of any folder (a drive root: of My Computer), from its parent.
    IDataObject* ItemDataObject(std::wstring path)
    {
        LPITEMIDLIST pidl = nullptr;
        if (m_desktop->ParseDisplayName(nullptr, nullptr, &path[0], nullptr, &pidl, nullptr) != S_OK)
            return nullptr;
        IShellFolder* parent = nullptr;
        LPCITEMIDLIST child = nullptr;
        IDataObject* data = nullptr;
        if (SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child) == S_OK) {
            parent->GetUIObjectOf(nullptr, 1, &child, IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
            parent->Release();
        }
        CoTaskMemFree(pidl);
        return data;
    }

    // A new handler, initialised with the data object (released here); null on failure.
    IContextMenu* Handler(IDataObject* data, HRESULT* initialized = nullptr)
    {
        CLSID clsid = {};
        std::wstring text = ReadString(HKEY_CLASSES_ROOT, L"*\\shellex\\ContextMenuHandlers\\" + Expected().name, nullptr);
        IShellExtInit* init = nullptr;
        if (CLSIDFromString(&text[0], &clsid) != S_OK ||
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                             reinterpret_cast<void**>(&init)) != S_OK) {
            if (data)
                data->Release();
            return nullptr;
        }
        HRESULT result = init->Initialize(nullptr, data, nullptr);
        if (initialized)
            *initialized = result;
        if (data)
            data->Release();
        IContextMenu* menu = nullptr;
        init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
        init->Release();
        return menu;
    }

    struct CMenuResult {
        HRESULT result = E_UNEXPECTED;
        std::vector<std::wstring> texts;
    };

    // QueryContextMenu on a new popup menu at index 0, first identifier 1.
    static CMenuResult Query(IContextMenu* handler, UINT flags = CMF_NORMAL)
    {
        CMenuResult answer;
        HMENU menu = CreatePopupMenu();
        answer.result = handler->QueryContextMenu(menu, 0, 1, 0x7FFF, flags);
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[256] = {};
            GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
            answer.texts.push_back(text);
            EXPECT_EQ(GetMenuItemID(menu, i), UINT(i + 1)) << "entries take the identifiers in order";
        }
        DestroyMenu(menu);
        return answer;
    }

    static HRESULT Entries(size_t count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count + 1); }

    CDeveloperValues m_developer;
    IShellFolder* m_desktop = nullptr;
    CTestFolder m_folder;
    static bool s_registered;
};

bool TavrixSEContextMenu::s_registered = false;

std::string Narrow(const std::vector<std::wstring>& texts)
{
    std::string all;
    for (const std::wstring& text : texts)
        all += std::string(text.begin(), text.end()) + "|";
    return all;
}

} // namespace

// One file: the shredder's entry first, then the file manager's; the answer counts the entries
// plus one. The same file beside a folder (kind 5) shows the commands that are not for single
// items; beside a drive root (kind 8) none of the features' commands applies to all three.
TEST_F(TavrixSEContextMenu, FilesAndFoldersShowTheFeaturesCommands)
{
    IContextMenu* handler = Handler(DataObject({L"a.txt"}));
    ASSERT_NE(handler, nullptr);
    CMenuResult one = Query(handler);
    handler->Release();
    ASSERT_GE(one.texts.size(), 2u) << Narrow(one.texts);
    EXPECT_EQ(one.texts[0], L"Shred");
    EXPECT_EQ(one.texts[1], L"Encrypt") << Narrow(one.texts);
    EXPECT_EQ(one.result, Entries(one.texts.size()));

    handler = Handler(DataObject({L"a.txt", L"sub"}));
    ASSERT_NE(handler, nullptr);
    CMenuResult mixed = Query(handler);
    handler->Release();
    ASSERT_GE(mixed.texts.size(), 1u);
    EXPECT_EQ(mixed.texts[0], L"Shred");
    EXPECT_EQ(mixed.result, Entries(mixed.texts.size()));

    // a name gone before Initialize is not part of the selection: one file is left
    IDataObject* both = DataObject({L"a.txt", L"b.txt"});
    ASSERT_TRUE(DeleteFileW(Path(L"b.txt").c_str()));
    handler = Handler(both);
    ASSERT_NE(handler, nullptr);
    CMenuResult left = Query(handler);
    handler->Release();
    EXPECT_EQ(left.texts, one.texts);
    EXPECT_EQ(left.result, one.result);

    CTestDrive drive(DRIVE_FIXED);
    ASSERT_TRUE(drive.IsMapped()) << drive.Why();
    const std::wstring root = std::wstring(drive.Device().GetBuffer()) + L"\\";
    handler = Handler(ItemDataObject(root));
    ASSERT_NE(handler, nullptr);
    CMenuResult rootOnly = Query(handler);
    handler->Release();
    EXPECT_EQ(rootOnly.texts, std::vector<std::wstring>{L"Shred free space"});
    EXPECT_EQ(rootOnly.result, Entries(1));

    // no shell folder holds both; a search's results hand such a list over
    CFakeDataObject mixedList = CFakeDataObject::Files({Path(L"a.txt"), root});
    handler = Handler(&mixedList);
    ASSERT_NE(handler, nullptr);
    CMenuResult withRoot = Query(handler);
    handler->Release();
    EXPECT_TRUE(withRoot.texts.empty()) << Narrow(withRoot.texts);
    EXPECT_EQ(withRoot.result, Entries(0));
}

// A name the product cannot act on exactly offers no command, alone or beside others: a name
// longer than a path whose first 259 characters name an existing file (a fixed buffer cut it to
// that file), and names that end in a dot or a blank (the file system opens them without it).
// The existing file, named whole, gets the commands.
TEST_F(TavrixSEContextMenu, NamesNotActedOnExactlyOfferNothing)
{
    const std::wstring folder = Path(L"");
    ASSERT_LT(folder.size() + 8, size_t(MAX_PATH - 1));
    const std::wstring existing = folder + std::wstring(MAX_PATH - 1 - folder.size() - 4, L'n') + L".txt";
    ASSERT_EQ(existing.size(), size_t(MAX_PATH - 1));
    HANDLE file = CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const std::wstring longer = existing + std::wstring(304 - existing.size(), L'x');
    const struct {
        const char* why;
        std::vector<std::wstring> names;
    } rows[] = {
        {"a name of 304 characters", {longer}},
        {"a name of 304 characters beside a whole one", {Path(L"a.txt"), longer}},
        {"a final dot", {Path(L"a.txt.")}},
        {"a final blank", {Path(L"a.txt ")}},
        {"a folder with a final dot", {Path(L"sub.")}},
        {"a final dot beside a whole name", {Path(L"b.txt"), Path(L"a.txt.")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        CFakeDataObject list = CFakeDataObject::Files(row.names);
        IContextMenu* handler = Handler(&list);
        ASSERT_NE(handler, nullptr);
        CMenuResult menu = Query(handler);
        handler->Release();
        EXPECT_TRUE(menu.texts.empty()) << Narrow(menu.texts);
        EXPECT_EQ(menu.result, Entries(0));
    }
    CFakeDataObject whole = CFakeDataObject::Files({existing});
    IContextMenu* handler = Handler(&whole);
    ASSERT_NE(handler, nullptr);
    CMenuResult menu = Query(handler);
    handler->Release();
    ASSERT_FALSE(menu.texts.empty());
    EXPECT_EQ(menu.texts[0], L"Shred");
    DeleteFileW(existing.c_str());
}

// Explorer's requests for the default verb or for verbs alone, or with static verbs, get
// nothing; an Explorer window's menu gets the entries.
TEST_F(TavrixSEContextMenu, FlagsThatAskForVerbsOnlyInsertNothing)
{
    const struct { const char* name; UINT flags; bool inserts; } rows[] = {
        {"CMF_DEFAULTONLY", CMF_DEFAULTONLY, false},
        {"CMF_VERBSONLY", CMF_VERBSONLY, false},
        {"CMF_NOVERBS", CMF_NOVERBS, false},
        {"CMF_INCLUDESTATIC", CMF_INCLUDESTATIC, false},
        {"CMF_EXPLORE", CMF_EXPLORE, true},
        {"CMF_CANRENAME", CMF_CANRENAME, true},
    };
    IContextMenu* handler = Handler(DataObject({L"a.txt"}));
    ASSERT_NE(handler, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMenuResult answer = Query(handler, row.flags);
        if (row.inserts) {
            ASSERT_FALSE(answer.texts.empty());
            EXPECT_EQ(answer.texts[0], L"Shred");
            EXPECT_EQ(answer.result, Entries(answer.texts.size()));
        } else {
            EXPECT_EQ(answer.result, E_FAIL);
            EXPECT_TRUE(answer.texts.empty());
        }
    }
    handler->Release();
}

namespace {

// Clicks the dialog's button of the text (without its '&'); false when it has none.
bool ClickButtonText(HWND dialog, const wchar_t* wanted)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[64] = {};
        GetWindowTextW(child, text, 64);
        std::wstring plain;
        for (const wchar_t* c = text; *c; ++c)
            if (*c != L'&')
                plain += *c;
        if (plain == wanted && IsWindowEnabled(child)) {
            SendMessageW(child, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

HWND s_shownMenu = nullptr;

// Takes the picture of the open popup menu and closes it.
void CALLBACK ShootMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    static int ticks = 0;
    HWND menu = TestPopupMenu::FindVisible();
    if (!menu || !IsWindowVisible(menu)) {
        // a menu that never shows must not hold the test
        if (++ticks > 300) {
            KillTimer(nullptr, timer);
            EndMenu();
        }
        return;
    }
    KillTimer(nullptr, timer);
    CreateDirectoryW(TestPaths::Screenshots().c_str(), nullptr);
    SavePngFile(CaptureWindow(menu), (TestPaths::Screenshots() + L"shellext_context_menu.png").c_str());
    s_shownMenu = menu;
    EndMenu();
}

// Shows the menu the handler filled, as Explorer pops it up, for its picture.
void ShowMenuForPicture(IContextMenu* handler)
{
    HMENU menu = CreatePopupMenu();
    handler->QueryContextMenu(menu, 0, 1, 0x7FFF, CMF_NORMAL);
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    SetForegroundWindow(owner);
    s_shownMenu = nullptr;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, ShootMenu);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, 120, 120, 0, owner, nullptr);
    KillTimer(nullptr, timer);
    DestroyWindow(owner);
    DestroyMenu(menu);
}

} // namespace

// A verb given as text, or an offset beyond the entries, runs nothing; the shred entry's
// offset asks the shredder's question and, answered Yes, shreds the file.
TEST_F(TavrixSEContextMenu, InvokeRunsTheEntryOfTheOffset)
{
    IContextMenu* handler = Handler(DataObject({L"a.txt"}));
    ASSERT_NE(handler, nullptr);
    CMenuResult menu = Query(handler);
    ASSERT_FALSE(menu.texts.empty());
    ASSERT_EQ(menu.texts[0], L"Shred");

    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof(info);
    {
        // Texts at the start of an allocation: the low word of their address is 0, the first
        // entry's offset, which a verb read as a number used to run.
        char* verbs = static_cast<char*>(VirtualAlloc(nullptr, 0x10000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        ASSERT_NE(verbs, nullptr);
        ASSERT_EQ(reinterpret_cast<ULONG_PTR>(verbs) & 0xFFFF, 0u);
        CModalDriver noRun({[](HWND dialog) {
            if (!ClickButtonText(dialog, L"No") && !ClickButtonText(dialog, L"OK"))
                CModalDriver::Again();
        }});
        for (const char* verb : {"Shred", "open"}) {
            strcpy(verbs, verb);
            info.lpVerb = verbs;
            EXPECT_EQ(handler->InvokeCommand(&info), S_OK);
        }
        info.lpVerb = MAKEINTRESOURCEA(menu.texts.size());
        EXPECT_EQ(handler->InvokeCommand(&info), S_OK);
        EXPECT_FALSE(noRun.SawDialog()) << "nothing runs";
        VirtualFree(verbs, 0, MEM_RELEASE);
    }
    EXPECT_NE(GetFileAttributesW(Path(L"a.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    ShowMenuForPicture(handler);
    EXPECT_NE(s_shownMenu, nullptr) << "the menu was shown";
    std::wstring question;
    CModalDriver driver({
        [&](HWND dialog) {
            question = ControlTexts(dialog);
            CreateDirectoryW(TestPaths::Screenshots().c_str(), nullptr);
            SavePngFile(CaptureWindow(dialog), (TestPaths::Screenshots() + L"shellext_shred_question.png").c_str());
            if (!ClickButtonText(dialog, L"Yes"))
                CModalDriver::Again();
        },
        [&](HWND dialog) {
            // the run's progress comes and goes; the closing message has OK alone
            if (!ClickButtonText(dialog, L"OK"))
                CModalDriver::Again();
        },
    });
    info.lpVerb = MAKEINTRESOURCEA(0);
    EXPECT_EQ(handler->InvokeCommand(&info), S_OK);
    handler->Release();
    Gdiplus::GdiplusShutdown(gdiplus);
    EXPECT_TRUE(driver.SawDialog());
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_FALSE(question.empty());
    EXPECT_EQ(GetFileAttributesW(Path(L"a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(Path(L"sub").c_str()), INVALID_FILE_ATTRIBUTES);
}
