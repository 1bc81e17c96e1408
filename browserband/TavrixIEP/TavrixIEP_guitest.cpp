// Tests of TavrixIEP as the browser uses it: registered by regsvr32, loaded into a host that
// plays the browser's part (Wine's browser hosts no bars): a window, its IOleWindow, a service
// provider without a browser and an input-object site. The band shows the private favorites.
#include "core/testing/TestPatience.h"
#include "core/testing/TestPaths.h"
#include "product/framework/ProductGuid.h"
#include "product/framework/XMLProduct.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <servprov.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

const wchar_t kInfoBand[] = L"{00021493-0000-0000-C000-000000000046}";
const wchar_t kFeatureKey[] = L"Software\\Velmorak\\Tavrix\\8\\PrivateFavorites";
const wchar_t kProductKey[] = L"Software\\Velmorak\\Tavrix\\8";

// Z:\...\programs\Tavrix\TavrixIEP.dll (the build's), beside the program's resource archives.
std::wstring LibraryPath()
{
    std::wstring path = TestPaths::Build(L"programs/Tavrix/TavrixIEP.dll");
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

// The band's class id: the private favorites' GUID for 0 in the program's product.
GUID BandClass()
{
    return CreateGuidFromName(L"Tavrix", 0, 9);
}

std::wstring BandClassText()
{
    wchar_t text[64] = {};
    StringFromGUID2(BandClass(), text, 64);
    return Lower(text);
}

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
    return type == REG_SZ ? std::wstring(data) : L"<type " + std::to_wstring(type) + L">";
}

bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A value below HKEY_CURRENT_USER written (the key made on the way) or, with no data, deleted.
void WriteUserValue(const wchar_t* path, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (data)
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    else
        RegDeleteValueW(key, name);
    RegCloseKey(key);
}

void DeleteUserValue(const wchar_t* path, const wchar_t* name)
{
    WriteUserValue(path, name, REG_NONE, nullptr, 0);
}

// The band's "IEPActivated", -1 when it is missing.
long Activated()
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kFeatureKey, L"IEPActivated", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return -1;
    return long(value);
}

void SetActivated(DWORD value)
{
    WriteUserValue(kFeatureKey, L"IEPActivated", REG_DWORD, &value, sizeof(value));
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

// The browser processes of the session.
int BrowserProcesses()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, L"iexplore.exe") == 0)
            ++count;
    CloseHandle(snapshot);
    return count;
}

std::vector<std::wstring> RegistrationState()
{
    const std::wstring classKey = L"CLSID\\" + BandClassText();
    return {
        L"class=" + ReadString(HKEY_CLASSES_ROOT, classKey, nullptr),
        L"server=" + ReadString(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", nullptr),
        L"model=" + ReadString(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", L"ThreadingModel"),
        std::wstring(L"category=") +
            (KeyExists(HKEY_CLASSES_ROOT, classKey + L"\\Implemented Categories\\" + kInfoBand) ? L"yes" : L"no"),
    };
}

} // namespace

// regsvr32 writes the class with the feature's name, the library in lower case and the model,
// and the Explorer bar category, the same twice; the hidden browser it starts to show the bar is
// gone afterwards. /u takes the class and category away and leaves "IEPActivated".
TEST(TavrixIEPRegistration, Regsvr32WritesTheBarAndRemovesItAgain)
{
    const std::vector<std::wstring> registered = {
        L"class=Private Favorites Manager",
        L"server=" + Lower(LibraryPath()),
        L"model=Apartment",
        L"category=yes",
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(RunRegsvr32(false), 0u);
        EXPECT_EQ(RegistrationState(), registered);
    }
    EXPECT_TRUE(PumpUntil([] { return BrowserProcesses() == 0; }, 30000)) << BrowserProcesses() << " left";
    SetActivated(1);
    ASSERT_EQ(RunRegsvr32(true), 0u);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + BandClassText()));
    EXPECT_EQ(Activated(), 1);
    DeleteUserValue(kFeatureKey, L"IEPActivated");
}

namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadFunction = HRESULT(STDAPICALLTYPE*)();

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

// The browser's part: its window, and the site the band is given. The site answers IOleWindow
// and IServiceProvider (without a browser) always, IInputObjectSite when asked to.
class CTestSite : public IOleWindow, public IServiceProvider, public IInputObjectSite {
public:
    explicit CTestSite(HWND window, bool inputSite = true) : m_window(window), m_inputSite(inputSite) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow))
            *out = static_cast<IOleWindow*>(this);
        else if (IsEqualIID(iid, IID_IServiceProvider))
            *out = static_cast<IServiceProvider*>(this);
        else if (IsEqualIID(iid, IID_IInputObjectSite) && m_inputSite)
            *out = static_cast<IInputObjectSite*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++m_count); }
    STDMETHODIMP_(ULONG) Release() override { return ULONG(--m_count); }
    STDMETHODIMP GetWindow(HWND* window) override { return *window = m_window, S_OK; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP QueryService(REFGUID, REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP OnFocusChangeIS(IUnknown*, BOOL) override { return S_OK; }
    int m_count = 0;

private:
    HWND m_window;
    bool m_inputSite;
};

// The product's value of the language for the life of the object.
class CProductLanguage {
public:
    explicit CProductLanguage(const wchar_t* language)
    {
        m_had = RegGetValueW(HKEY_CURRENT_USER, kProductKey, L"Language", RRF_RT_REG_SZ, nullptr, m_old, &m_size) ==
                ERROR_SUCCESS;
        WriteUserValue(kProductKey, L"Language", REG_SZ, language,
                        DWORD((wcslen(language) + 1) * sizeof(wchar_t)));
    }
    ~CProductLanguage()
    {
        if (m_had)
            WriteUserValue(kProductKey, L"Language", REG_SZ, m_old,
                            DWORD((wcslen(m_old) + 1) * sizeof(wchar_t)));
        else
            DeleteUserValue(kProductKey, L"Language");
    }

private:
    wchar_t m_old[16] = {};
    DWORD m_size = sizeof(m_old) - sizeof(wchar_t);
    bool m_had = false;
};

// The browser window with the bar: a top-level window with the band's window filling it.
class CBandHost {
public:
    CBandHost()
    {
        m_window = CreateWindowExW(0, L"STATIC", L"Browser", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20,
                                   20, 260, 400, nullptr, nullptr, nullptr, nullptr);
    }
    ~CBandHost() { DestroyWindow(m_window); }
    HWND Window() const { return m_window; }
    // The band of the class (the favourites' bar by default) made for IID_IDeskBand through the
    // library's class object.
    IDeskBand* MakeBand(const GUID& bandClass = BandClass())
    {
        IClassFactory* factory = nullptr;
        if (!Server().getClassObject ||
            Server().getClassObject(bandClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
            return nullptr;
        IDeskBand* band = nullptr;
        factory->CreateInstance(nullptr, IID_IDeskBand, reinterpret_cast<void**>(&band));
        factory->Release();
        return band;
    }
    // As the browser lays its bar out: the band's window over the whole client area.
    void Layout(IDeskBand* band)
    {
        HWND window = nullptr;
        band->GetWindow(&window);
        RECT client;
        GetClientRect(m_window, &client);
        SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
    }
    void Shoot(const wchar_t* name)
    {
        PumpPending();
        ULONG_PTR gdiplus = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
        CreateDirectoryW(TestPaths::Screenshots().c_str(), nullptr);
        EXPECT_TRUE(SavePngFile(CaptureWindow(m_window), (TestPaths::Screenshots() + name).c_str()));
        Gdiplus::GdiplusShutdown(gdiplus);
    }

private:
    HWND m_window = nullptr;
};

template <class I>
I* Ask(IUnknown* object, REFIID iid)
{
    I* answer = nullptr;
    return object->QueryInterface(iid, reinterpret_cast<void**>(&answer)) == S_OK ? answer : nullptr;
}

} // namespace

// The class object serves the private favorites' class only; the library stays while a factory
// is referenced from outside or a band lives.
TEST(TavrixIEPServer, ClassObjectAndUnloading)
{
    CLoadedServer& server = Server();
    ASSERT_TRUE(server.getClassObject && server.canUnload);
    EXPECT_EQ(server.getClassObject(BandClass(), IID_IClassFactory, nullptr), E_POINTER);
    const GUID foreign = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(server.getClassObject(foreign, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(server.canUnload(), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(server.getClassObject(BandClass(), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(server.canUnload(), S_FALSE);
    IDeskBand* band = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDeskBand, reinterpret_cast<void**>(&band)), S_OK);
    factory->Release();
    EXPECT_EQ(server.canUnload(), S_FALSE) << "a band lives";
    IPersist* persist = Ask<IPersist>(band, IID_IPersist);
    ASSERT_NE(persist, nullptr);
    CLSID clsid = {};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, BandClass()));
    persist->Release();
    EXPECT_EQ(band->Release(), 0u);
    EXPECT_EQ(server.canUnload(), S_OK);
}

namespace {

// The whole life of the bar in the host, with its picture in the language.
void RunBarInHost(const wchar_t* title, const wchar_t* picture)
{
    CBandHost host;
    ASSERT_NE(host.Window(), nullptr);
    IDeskBand* band = host.MakeBand();
    ASSERT_NE(band, nullptr);
    IObjectWithSite* withSite = Ask<IObjectWithSite>(band, IID_IObjectWithSite);
    ASSERT_NE(withSite, nullptr);
    void* site = reinterpret_cast<void*>(1);
    EXPECT_EQ(withSite->GetSite(IID_IUnknown, &site), E_FAIL);
    EXPECT_EQ(site, nullptr);

    CTestSite noInput(host.Window(), false);
    EXPECT_EQ(withSite->SetSite(static_cast<IOleWindow*>(&noInput)), E_FAIL);
    EXPECT_EQ(noInput.m_count, 0);
    EXPECT_EQ(GetWindow(host.Window(), GW_CHILD), nullptr);

    DeleteUserValue(kFeatureKey, L"IEPActivated");
    CTestSite browser(host.Window());
    ASSERT_EQ(withSite->SetSite(static_cast<IOleWindow*>(&browser)), S_OK);
    EXPECT_EQ(Activated(), 1);
    HWND bar = nullptr;
    ASSERT_EQ(band->GetWindow(&bar), S_OK);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetParent(bar), host.Window());
    EXPECT_TRUE(IsWindowVisible(bar));
    IUnknown* held = nullptr;
    EXPECT_EQ(withSite->GetSite(IID_IUnknown, reinterpret_cast<void**>(&held)), S_OK);
    EXPECT_EQ(held, static_cast<IUnknown*>(static_cast<IOleWindow*>(&browser)));
    if (held)
        held->Release();

    DESKBANDINFO info = {};
    info.dwMask = DBIM_TITLE | DBIM_MINSIZE;
    ASSERT_EQ(band->GetBandInfo(0, DBIF_VIEWMODE_VERTICAL, &info), S_OK);
    EXPECT_EQ(std::wstring(info.wszTitle), title);
    EXPECT_EQ(info.ptMinSize.x, 100);

    host.Layout(band);
    host.Shoot(picture);

    EXPECT_EQ(band->ShowDW(FALSE), S_OK);
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_EQ(band->ShowDW(TRUE), S_OK);
    EXPECT_TRUE(IsWindowVisible(bar));

    IInputObject* input = Ask<IInputObject>(band, IID_IInputObject);
    ASSERT_NE(input, nullptr);
    MSG message = {};
    EXPECT_EQ(input->UIActivateIO(TRUE, &message), S_OK);
    EXPECT_EQ(input->HasFocusIO(), S_OK);
    EXPECT_EQ(input->TranslateAcceleratorIO(&message), S_OK);
    input->Release();

    // the browser lets the site go before it closes the bar: the window stays
    EXPECT_EQ(withSite->SetSite(nullptr), S_OK);
    EXPECT_EQ(browser.m_count, 0);
    EXPECT_TRUE(IsWindow(bar));
    EXPECT_EQ(band->CloseDW(0), S_OK);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(Activated(), 0);
    SetActivated(7);
    EXPECT_EQ(band->CloseDW(0), S_OK);
    EXPECT_EQ(Activated(), 7) << "nothing written for a bar that is gone";
    DeleteUserValue(kFeatureKey, L"IEPActivated");
    withSite->Release();
    EXPECT_EQ(band->Release(), 0u);
}

} // namespace

// The bar in the host in English: the favourites panel as the host's child, shown, hidden,
// closed.
TEST(TavrixIEPBand, TheBarLivesInItsSite)
{
    CProductLanguage language(L"EN");
    RunBarInHost(L"Private Favorites Manager", L"browserband_bar_EN.png");
}

// The same bar in German, in a process of its own (the product's language is chosen once).
TEST(TavrixIEPBandGerman, TheBarLivesInItsSite)
{
    CProductLanguage language(L"DE");
    RunBarInHost(L"Private Favoriten-Verwaltung", L"browserband_bar_DE.png");
}

// The library's second band: the secure surfing feature's toolbar, a toolbar band made through
// the shipped library as the browser makes it. Its class is the feature's GUID; the band's
// window is the toolbar the feature makes (a row of the toolbar area, without a title), closed
// with the band.
TEST(TavrixIEPToolbar, TheSurfingToolbarComesThroughTheBand)
{
    CProductLanguage language(L"EN");
    CBandHost host;
    ASSERT_NE(host.Window(), nullptr);
    IDeskBand* band = host.MakeBand(CreateGuidFromName(L"Tavrix", 0, 8));
    ASSERT_NE(band, nullptr);
    IObjectWithSite* withSite = Ask<IObjectWithSite>(band, IID_IObjectWithSite);
    ASSERT_NE(withSite, nullptr);
    CTestSite browser(host.Window());
    ASSERT_EQ(withSite->SetSite(static_cast<IOleWindow*>(&browser)), S_OK);
    HWND bar = nullptr;
    ASSERT_EQ(band->GetWindow(&bar), S_OK);
    ASSERT_NE(bar, nullptr);
    // the toolbar control's class, as the window library tags the classes it makes ("...:guid")
    wchar_t name[128] = {};
    GetClassNameW(bar, name, 128);
    EXPECT_EQ(std::wstring(name).substr(0, wcslen(TOOLBARCLASSNAMEW) + 1), std::wstring(TOOLBARCLASSNAMEW) + L":")
        << name;
    EXPECT_EQ(GetParent(bar), host.Window());
    EXPECT_TRUE(IsWindowVisible(bar));

    DESKBANDINFO info = {};
    info.dwMask = DBIM_TITLE | DBIM_MINSIZE | DBIM_MAXSIZE;
    ASSERT_EQ(band->GetBandInfo(0, DBIF_VIEWMODE_NORMAL, &info), S_OK);
    EXPECT_EQ(std::wstring(info.wszTitle), L"");
    EXPECT_EQ(info.ptMinSize.x, 3000);
    EXPECT_EQ(info.ptMaxSize.x, 3000);

    EXPECT_EQ(withSite->SetSite(nullptr), S_OK);
    EXPECT_EQ(band->CloseDW(0), S_OK);
    EXPECT_FALSE(IsWindow(bar));
    DeleteUserValue(L"Software\\Velmorak\\Tavrix\\8\\SecureSurfing", L"IEPActivated");
    withSite->Release();
    EXPECT_EQ(band->Release(), 0u);
}
