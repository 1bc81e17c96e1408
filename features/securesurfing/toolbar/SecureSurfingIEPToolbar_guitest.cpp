// The secure-surfing toolbar as the browser band gets it, from the feature's CreateBandWindow in a
// host window over the stand-in browser: its items and styles, the inactive and active states,
// the commands and the exclude list of the page shown; then, with the stand-in agent installed,
// the bounded wait for its answers, navigations that run no agent, and the switch that starts
// it and has the browser's requests carried.
#include "features/securesurfing/toolbar/SecureSurfingIEPToolbar.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/ComScope.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/LoopbackHttpServer.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "features/securesurfing/feature/FeatureSecureSurfing.h"
#include "product/feature/FeatureImpl.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include "webbrowser/testing/StandinBrowser.h"
#include <winsock2.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Velmorak {
namespace {

using namespace SecureSurfing;
using namespace TestWindows;

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// A message's first line: the message box lays out the rest of the text its own way.
std::wstring FirstLine(const std::wstring& text)
{
    return text.substr(0, text.find_first_of(L"\r\n"));
}

std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The private favourites as the toolbar finds them through the product.
class CToolbarFavorites : public TFeature<CToolbarFavorites> {
public:
    TStrW GetID() override { return TStrW(L"PrivateFavorites"); }
    int GetFeatureNumber() override { return 9; }
    int ShowMainUI() override { return RESULT_SUCCESS; }
};

// The product of the tests: feature commands are recorded instead of starting processes.
class CToolbarProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    int ExecuteCommand(CFeature* feature, const wchar_t* entry) override
    {
        m_commands.push_back(W(feature->GetID()) + L"|" + (entry ? entry : L""));
        return RESULT_SUCCESS;
    }
    std::vector<std::wstring> m_commands;
};

// A loopback web server whose pages name the address each request came from.
class CPageServer : public CLoopbackHttpServer {
public:
    CPageServer()
        : CLoopbackHttpServer(
              [](const std::string& from) {
                  return "<html><head><title>from " + from + "</title></head><body></body></html>";
              },
              "text/html")
    {
    }
};

class SecureSurfingToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ole.IsReady());
        ASSERT_TRUE(m_standin.IsReady());
        DeleteAgentRoot();
        m_product = new CToolbarProduct(&m_folder.Archives());
        ASSERT_EQ(m_product->LoadDescription(L"PRODUCT_TEST"), RESULT_SUCCESS);
        m_product->RegisterFeatureFactory(L"PrivateFavorites", &CToolbarFavorites::Create);
        // what the product's start gives its UI service, which the features copy
        (void)m_product->GetUI()->SetProduct(m_product);
        m_feature = static_cast<CFeatureSecureSurfing*>(CFeatureSecureSurfing::Create());
        m_feature->SetProduct(m_product);
        ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_INPROC_SERVER, IID_IWebBrowser2,
                                               reinterpret_cast<void**>(&m_browser))));
        // the band's window as the browser gives it: it paints the face colour under the toolbar
        WNDCLASSW hostClass = {};
        hostClass.lpfnWndProc = DefWindowProcW;
        hostClass.hInstance = GetModuleHandleW(nullptr);
        hostClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        hostClass.lpszClassName = L"VelmorakToolbarTestBand";
        RegisterClassW(&hostClass);   // again for every case: fails harmlessly
        m_host = CreateWindowExW(0, L"VelmorakToolbarTestBand", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1000, 80,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override
    {
        if (m_host)
            DestroyWindow(m_host);
        (void)m_feature->ReleaseLast();   // its service destroys the toolbars
        if (m_browser)
            m_browser->Release();
        if (m_product)
            m_product->Release();
        DeleteAgentRoot();
    }
    static void DeleteAgentRoot()
    {
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSecureSurfingEngineBasePath);   // may be missing
    }
    CSecureSurfingEngineConfig& Config() { return m_feature->GetEngine()->GetConfig(); }

    HWND MakeToolbar()
    {
        m_toolbar = m_feature->CreateBandWindow(m_host, m_browser);
        return m_toolbar;
    }
    // The commands of the items from left to right (0 for the separator).
    std::vector<int> Commands()
    {
        std::vector<int> commands;
        const int count = int(SendMessageW(m_toolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button = {};
            SendMessageW(m_toolbar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button));
            commands.push_back(button.idCommand);
        }
        return commands;
    }
    bool Enabled(int command) { return SendMessageW(m_toolbar, TB_ISBUTTONENABLED, WPARAM(command), 0) != 0; }
    bool Checked(int command) { return SendMessageW(m_toolbar, TB_ISBUTTONCHECKED, WPARAM(command), 0) != 0; }
    int Image(int command)
    {
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_IMAGE;
        SendMessageW(m_toolbar, TB_GETBUTTONINFOW, WPARAM(command), reinterpret_cast<LPARAM>(&info));
        return info.iImage;
    }
    std::wstring ButtonText(int command)
    {
        wchar_t text[256] = {};
        SendMessageW(m_toolbar, TB_GETBUTTONTEXTW, WPARAM(command), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::wstring Status() { return WindowText(GetDlgItem(m_toolbar, TOOLBAR_CMD_STATUS)); }
    std::wstring Text(const wchar_t* key) { return W(m_feature->GetUI()->LoadString(key)); }
    // A click as the mouse gives it: pressed on one item, released on another (or the same).
    void Click(int pressOn, int releaseOn)
    {
        SendMessageW(m_toolbar, WM_LBUTTONDOWN, MK_LBUTTON, Centre(pressOn));
        SendMessageW(m_toolbar, WM_LBUTTONUP, 0, Centre(releaseOn));
    }
    LPARAM Centre(int command)
    {
        const int index = int(SendMessageW(m_toolbar, TB_COMMANDTOINDEX, WPARAM(command), 0));
        RECT item = {};
        SendMessageW(m_toolbar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    }
    // The stand-in browser's log lines that begin with the word.
    std::vector<std::wstring> Logged(const char* word)
    {
        std::vector<std::wstring> lines;
        for (const std::string& line : m_standin.Log())
            if (line.compare(0, strlen(word), word) == 0)
                lines.push_back(Widen(line));
        return lines;
    }
    // Loads the page in the browser and waits until the toolbar heard of it.
    void Load(const std::wstring& url)
    {
        BSTR address = SysAllocString(url.c_str());
        VARIANT empty;
        VariantInit(&empty);
        ASSERT_EQ(m_browser->Navigate(address, &empty, &empty, &empty, &empty), S_OK);
        SysFreeString(address);
        ASSERT_TRUE(PumpUntil([&] {
            VARIANT_BOOL busy = VARIANT_TRUE;
            m_browser->get_Busy(&busy);
            return busy == VARIANT_FALSE;
        }));
        PumpPending();
    }
    void SetServer(const wchar_t* key, const wchar_t* name, const wchar_t* latitude, const wchar_t* longitude)
    {
        const TStrW server = TStrW(kSecureSurfingEngineBasePath) + L"/SecureSurfing/Proxy/HTTP/ServerList/" + key;
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, server, L"Name", name), 0);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, server, L"Latitude", latitude), 0);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, server, L"Longitude", longitude), 0);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, TStrW(kSecureSurfingEngineBasePath) + L"/SecureSurfing/Proxy/HTTP",
                                      L"CurrentProxy", key),
                  0);
    }
    void SetActive(DWORD active)
    {
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, TStrW(kSecureSurfingEngineBasePath) + L"/SecureSurfing/Proxy",
                                     L"Active", active),
                  0);
    }
    TArray<TStrW> ExcludeList()
    {
        TArray<TStrW> sites;
        (void)m_feature->GetEngine()->GetExcludeList(sites);
        return sites;
    }
    // Runs the command; the message it shows is read and closed. Its text, empty when none.
    std::wstring CommandShowing(int command)
    {
        std::wstring shown;
        CModalDriver driver({[&](HWND dialog) {
            shown = ControlTexts(dialog);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
        SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return shown;
    }

    CGdiplusSession m_gdiplus;
    COleScope m_ole;
    CStandinBrowser m_standin;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestProductFolder m_folder{ProductXml(UniqueProductId("surftoolbar"),
                                           "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                               std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>")};
    CToolbarProduct* m_product = nullptr;
    CFeatureSecureSurfing* m_feature = nullptr;
    IWebBrowser2* m_browser = nullptr;
    HWND m_host = nullptr;
    HWND m_toolbar = nullptr;
};

// The window, its items from left to right and their pictures, the timer, and the inactive
// state: the still map, the inactive text, the roulette's buttons disabled.
TEST_F(SecureSurfingToolbar, ItemsAndTheInactiveState)
{
    Config().SetRoulette(L"HTTP", 0);
    ASSERT_NE(MakeToolbar(), nullptr);
    EXPECT_EQ(GetParent(m_toolbar), m_host);
    EXPECT_EQ(DWORD(GetWindowLongW(m_toolbar, GWL_STYLE)), 0x5600994Du);
    EXPECT_EQ(GetWindowLongW(m_toolbar, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
    EXPECT_EQ(SendMessageW(m_toolbar, TB_GETEXTENDEDSTYLE, 0, 0), 0x91);
    EXPECT_EQ(GetDlgCtrlID(m_toolbar), 0xFFFF);
    EXPECT_EQ(Commands(), (std::vector<int>{1002, 1003, 1000, 1001, 1009, 1010, 0, 1004, 1008, 1005, 1006}));
    EXPECT_TRUE(KillTimer(m_toolbar, kToolbarTimerId));   // it was running
    SetTimer(m_toolbar, kToolbarTimerId, kToolbarTimerPeriod, nullptr);
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(m_toolbar, TB_GETIMAGELIST, 0, 0));
    EXPECT_EQ(ImageList_GetImageCount(images), 9);
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageW(m_toolbar, TB_GETHOTIMAGELIST, 0, 0))), 9);
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageW(m_toolbar, TB_GETDISABLEDIMAGELIST, 0, 0))),
              9);
    EXPECT_EQ(Image(1004), 4);
    EXPECT_EQ(Image(1008), 5);
    EXPECT_EQ(Image(1005), 3);
    EXPECT_EQ(Image(1006), 2);
    EXPECT_EQ(ButtonText(1006), Text(L"IDS_BUTTON_JOQ"));

    EXPECT_EQ(Status(), L" " + Text(L"IDS_STATUS_INACTIVE"));
    EXPECT_FALSE(Enabled(1009));
    EXPECT_FALSE(Enabled(1010));
    EXPECT_TRUE(Enabled(1004));
    EXPECT_EQ(Image(1003), 0);
    EXPECT_EQ(ButtonText(1003), Text(L"IDS_TOOLBAR_BUTTON_ANONYMITY_ACTIVATE"));
    EXPECT_EQ(Image(1009), 6);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(m_toolbar, TOOLBAR_CMD_MAP)));
    // the live map sits where the still one is, hidden while the proxy is off
    HWND map = nullptr;
    for (HWND child = GetWindow(m_toolbar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) < TOOLBAR_CMD_MAP || GetDlgCtrlID(child) > TOOLBAR_CMD_LOGO)
            map = child;
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(IsWindowVisible(map));
    // every control sits within the row
    for (HWND child = GetWindow(m_toolbar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place = {};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, m_toolbar, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_GE(place.top, -1);
        EXPECT_LE(place.bottom, 22 + 1);
    }

    // the 250 ms update follows the agent's registry: active, a server with a long name, the
    // roulette on
    SetServer(L"far", L"A server with a name of 36 letters..", L"48.85", L"2,35");
    ASSERT_EQ(std::wstring(L"A server with a name of 36 letters..").size(), 36u);
    Config().SetRoulette(L"HTTP", 1);
    SetActive(1);
    ASSERT_TRUE(PumpUntil([&] { return Enabled(1009); }));
    // one space and the name make 37 characters: cut to 33 and "..."
    EXPECT_EQ(Status(), L" " + std::wstring(L"A server with a name of 36 letters..").substr(0, 32) + L"...");
    EXPECT_EQ(Status().size(), 36u);
    EXPECT_TRUE(Enabled(1010));
    EXPECT_EQ(Image(1009), 7);
    EXPECT_EQ(Image(1003), 1);
    EXPECT_EQ(ButtonText(1003), Text(L"IDS_TOOLBAR_BUTTON_ANONYMITY_DEACTIVATE"));
    EXPECT_TRUE(IsWindowVisible(map));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_toolbar, TOOLBAR_CMD_MAP)));
    // a server without a name shows its key
    SetServer(L"paris", L"", L"48", L"2");
    ASSERT_TRUE(PumpUntil([&] { return Status() == L" paris"; }));
    EXPECT_EQ(CSecureSurfingIEPToolbar::StatusText(TStrW(L"0123456789012345678901234567890123")).GetLength(), 35);
}

// The logo and the surf check open their addresses in the hosting browser; a press on one item
// released on another sends nothing; the filters open the feature's entry; the favourites
// show their browser bar and, when no panel of them answers, start the feature on its own.
TEST_F(SecureSurfingToolbar, CommandsOpenAddressesAndFeatures)
{
    ASSERT_NE(MakeToolbar(), nullptr);
    m_standin.ClearLog();
    Click(1004, 1002);
    Click(1002, 1004);
    PumpPending();
    EXPECT_TRUE(Logged("Navigate").empty());

    Click(1002, 1002);
    ASSERT_TRUE(PumpUntil([&] { return !Logged("Navigate").empty(); }));
    std::wstring line = Logged("Navigate").front();
    EXPECT_EQ(line.find(L"Navigate http://"), 0u) << line;
    EXPECT_NE(line.find(L"area=ietoolbar"), std::wstring::npos) << line;

    m_standin.ClearLog();
    Click(1004, 1004);
    ASSERT_TRUE(PumpUntil([&] { return !Logged("Navigate").empty(); }));
    line = Logged("Navigate").front();
    EXPECT_NE(line.find(L"area=surfcheck"), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"realip="), std::wstring::npos) << line;

    // the roulette flips, and its button's picture with it
    const DWORD roulette = Config().IsRoulette(L"HTTP");
    SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(TOOLBAR_CMD_ROULETTE, 0), 0);
    EXPECT_EQ(Config().IsRoulette(L"HTTP"), roulette ? 0u : 1u);
    EXPECT_EQ(Image(1009), roulette ? 6 : 7);

    // the favourites: their bar, then (the flag of an open panel not set) the feature itself
    m_standin.ClearLog();
    CMemoryMapping flag;
    ASSERT_EQ(flag.Create(kFavoritesWebBrowserFlag, 4), 0);
    *static_cast<DWORD*>(flag.Data()) = 0;
    SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(TOOLBAR_CMD_FAVORITES, 0), 0);
    CFeature* favorites = m_product->FindFeatureObject(L"PrivateFavorites");
    ASSERT_NE(favorites, nullptr);
    wchar_t guid[64] = {};
    StringFromGUID2(favorites->GetGuid(0), guid, 64);
    EXPECT_EQ(Logged("ShowBrowserBar"), (std::vector<std::wstring>{std::wstring(L"ShowBrowserBar bstr:") + guid +
                                                                    L" bool:1 int:1"}));
    SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(TOOLBAR_CMD_FILTER, 0), 0);
    EXPECT_EQ(m_product->m_commands,
              (std::vector<std::wstring>{L"PrivateFavorites|", L"SecureSurfing|comfortandsecurity"}));
    // an open panel: the bar alone
    *static_cast<DWORD*>(flag.Data()) = 1;
    SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(TOOLBAR_CMD_FAVORITES, 0), 0);
    EXPECT_EQ(m_product->m_commands.size(), 2u);
    EXPECT_EQ(Logged("ShowBrowserBar").size(), 2u);
    *static_cast<DWORD*>(flag.Data()) = 0;
}

// The exclude-list button without the surfing agent: refused for local files; a web page's site
// cannot go onto a list nobody locks and reads, so the toolbar says why instead of reporting it
// added, the list stays empty and the page is not reloaded. A later page of a site listed
// meanwhile finds the button checked, another site's page unchecked.
TEST_F(SecureSurfingToolbar, ExcludeListOfThePageShown)
{
    ASSERT_NE(MakeToolbar(), nullptr);
    CPageServer server;
    Load(m_standin.AddPage(L"local.html", "<html><body><input name=a></body></html>"));
    std::wstring shown = CommandShowing(TOOLBAR_CMD_EXCLUDE);
    EXPECT_NE(shown.find(Text(L"IDS_MSG_INVALID_LOCATION")), std::wstring::npos) << shown;
    EXPECT_EQ(ExcludeList().GetCount(), 0);

    Load(server.Url(L"/p"));
    m_standin.ClearLog();
    shown = CommandShowing(TOOLBAR_CMD_EXCLUDE);
    EXPECT_EQ(shown.find(L"is now visited directly"), std::wstring::npos) << shown;
    EXPECT_NE(shown.find(Text(L"IDS_ERROR")), std::wstring::npos) << shown;
    EXPECT_EQ(ExcludeList().GetCount(), 0);
    EXPECT_FALSE(Checked(TOOLBAR_CMD_EXCLUDE));
    EXPECT_TRUE(Logged("Refresh").empty());

    // what a completed navigation finds on the list
    TArray<TStrW> listed;
    listed.Add(TStrW(server.Site().c_str()));
    (void)m_feature->GetEngine()->SetExcludeList(listed);
    Load(server.Url(L"/q"));
    EXPECT_TRUE(Checked(TOOLBAR_CMD_EXCLUDE));
    Load(m_standin.AddPage(L"other.html", "<html><body></body></html>"));
    EXPECT_FALSE(Checked(TOOLBAR_CMD_EXCLUDE));
}

// Pictures of the toolbar in both languages, inactive and active.
TEST_F(SecureSurfingToolbar, Pictures)
{
    SetServer(L"paris", L"Paris, France", L"48.85", L"2.35");
    for (const wchar_t* language : {L"EN", L"DE"}) {
        CLanguageScope scope(language);
        ASSERT_NE(MakeToolbar(), nullptr);
        SetWindowPos(m_host, HWND_TOPMOST, 0, 0, 900, 60, SWP_NOMOVE);
        MoveWindow(m_toolbar, 0, 0, 880, 30, TRUE);
        for (DWORD active : {0u, 1u}) {
            SetActive(active);
            SendMessageW(m_toolbar, WM_TIMER, kToolbarTimerId, 0);
            PumpPending();
            const std::wstring name = std::wstring(L"SecureSurfingToolbar_") + (active ? L"active_" : L"inactive_") + language;
            CPixels shot = CaptureClientArea(m_toolbar);
            EXPECT_TRUE(SaveShot(shot, name));
            // the status text fits its box
            HWND status = GetDlgItem(m_toolbar, TOOLBAR_CMD_STATUS);
            HDC dc = GetDC(status);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(status, WM_GETFONT, 0, 0)));
            SIZE size = {};
            const std::wstring text = WindowText(status);
            GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(status, dc);
            RECT box = {};
            GetClientRect(status, &box);
            EXPECT_LE(size.cx, box.right) << name;
        }
        DestroyWindow(m_toolbar);
    }
}


// The switch without the surfing agent says so, as the main window does, and stays off.
TEST_F(SecureSurfingToolbar, SwitchWithoutTheAgentSaysSoAndStaysOff)
{
    ASSERT_NE(MakeToolbar(), nullptr);
    const std::wstring shown = CommandShowing(TOOLBAR_CMD_ANONYMITY);
    EXPECT_NE(shown.find(FirstLine(Text(L"IDS_SECURESURFING_AGENT_NOT_INSTALLED"))), std::wstring::npos) << shown;
    EXPECT_EQ(m_feature->GetEngine()->IsActive(), 0u);
    EXPECT_EQ(ButtonText(1003), Text(L"IDS_TOOLBAR_BUTTON_ANONYMITY_ACTIVATE"));
    EXPECT_EQ(Status(), L" " + Text(L"IDS_STATUS_INACTIVE"));
}

// With the stand-in agent installed where the product looks for it.
class SecureSurfingToolbarAgent : public SecureSurfingToolbar {
protected:
    void SetUp() override
    {
        m_agentFolder = std::wstring(MakeBackslashPath(SecureSurfingEngine::GetAgentFolder()).GetBuffer());
        CreateDirectoryW(m_agentFolder.c_str(), nullptr);
        DeleteRunFiles();
        const TStrW standIn = TestPaths::Build(L"standins/surfagent/").c_str();
        const std::wstring source = std::wstring(MakeBackslashPath(standIn).GetBuffer());
        for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"})
            ASSERT_TRUE(CopyFileW((source + name).c_str(), (m_agentFolder + name).c_str(), FALSE));
        m_savedEnable = InternetSetting(L"ProxyEnable");
        (void)RegistryReadString(HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", m_savedServer);
        SecureSurfingToolbar::SetUp();
    }
    void TearDown() override
    {
        SecureSurfingToolbar::TearDown();
        const std::string pid = ReadAll(m_agentFolder + L"resident.pid");
        if (!pid.empty()) {
            if (HANDLE resident = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(atol(pid.c_str())))) {
                TerminateProcess(resident, 1);
                WaitForSingleObject(resident, 5000);
                CloseHandle(resident);
            }
        }
        // agents not waited for may still be running from the program file
        EXPECT_TRUE(PumpUntil([&] {
            DeleteFileW((m_agentFolder + L"vopagent.exe").c_str());
            return GetFileAttributesW((m_agentFolder + L"vopagent.exe").c_str()) == INVALID_FILE_ATTRIBUTES;
        }));
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", m_savedEnable);
        if (!m_savedServer.IsEmpty())
            (void)RegistryWriteString(HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", m_savedServer);
        else
            DeleteProxyServer();
        DeleteRunFiles();
        DeleteFileW((m_agentFolder + L"vopsetup.dll").c_str());
        RemoveDirectoryW(m_agentFolder.c_str());
    }
    static void DeleteProxyServer()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                          KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"ProxyServer");
            RegCloseKey(key);
        }
    }
    void DeleteRunFiles()
    {
        for (const wchar_t* name : {L"arguments.log", L"switches.ini", L"resident.log", L"resident.pid", L"config.lock",
                                    L"config.pending"})
            DeleteFileW((m_agentFolder + name).c_str());
    }
    static std::string ReadAll(const std::wstring& path)
    {
        std::ifstream file(path.c_str(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static DWORD InternetSetting(const wchar_t* name)
    {
        DWORD value = 0;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, kInternetSettings, name, value);   // missing: 0
        return value;
    }
    // The agent's commands so far with the given word.
    int Count(const char* word)
    {
        const std::string log = ReadAll(m_agentFolder + L"arguments.log");
        const std::string needle = std::string("\" ") + word;
        int count = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++count;
        return count;
    }

    static constexpr wchar_t kInternetSettings[] = L"Software/Microsoft/Windows/CurrentVersion/Internet Settings";
    std::wstring m_agentFolder;
    DWORD m_savedEnable = 0;
    TStrW m_savedServer;
};

bool g_waiting = false;
bool g_pumpedWhileWaiting = false;
HANDLE g_release = nullptr;

void CALLBACK ReleaseHangingAgent(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    g_pumpedWhileWaiting = g_waiting;
    SetEvent(g_release);
}

// The toolbar asks the agent as it is made, waiting for the answer a bounded time while this
// thread's messages go on; completed navigations read the exclude list without running the
// agent; the next proxy is asked for.
TEST_F(SecureSurfingToolbarAgent, WaitsPumpingAndNavigationsRunNoAgent)
{
    // the question hangs until this thread's timer lets it go; the agent then answers running
    std::ofstream((m_agentFolder + L"switches.ini").c_str(), std::ios::binary)
        << "[hang]\r\nisenginerunning=1\r\n[exit]\r\nisenginerunning=1\r\n";
    g_release = CreateEventW(nullptr, TRUE, FALSE, L"VopStandin.ReleaseHang");
    ResetEvent(g_release);
    g_pumpedWhileWaiting = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, ReleaseHangingAgent);
    g_waiting = true;
    ASSERT_NE(MakeToolbar(), nullptr);
    g_waiting = false;
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_pumpedWhileWaiting);
    DeleteFileW((m_agentFolder + L"switches.ini").c_str());
    SetEvent(g_release);
    CloseHandle(g_release);
    g_release = nullptr;
    EXPECT_EQ(Count("start"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Count("updateconfig") == 1; }));   // not waited for

    // completed navigations of a listed site and of another: the button follows the list, and
    // no command reaches the agent (each would ask first whether it is installed)
    CPageServer server;
    TArray<TStrW> listed;
    listed.Add(TStrW(server.Site().c_str()));
    (void)m_feature->GetEngine()->SetExcludeList(listed);
    const int questions = Count("isinstalled");
    Load(server.Url(L"/b"));
    EXPECT_TRUE(Checked(TOOLBAR_CMD_EXCLUDE));
    Load(m_standin.AddPage(L"other.html", "<html><body></body></html>"));
    EXPECT_FALSE(Checked(TOOLBAR_CMD_EXCLUDE));
    EXPECT_EQ(Count("isinstalled"), questions);
    EXPECT_EQ(Count("lock"), 0);

    SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(TOOLBAR_CMD_NEXTPROXY, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return Count("nextproxy") == 1; }));
}

// The exclude-list button with the agent: a web page's site is added under the agent's lock and
// handed to it, the page reloaded completely and the button checked; again, removed.
TEST_F(SecureSurfingToolbarAgent, ExcludeListOfThePageShown)
{
    ASSERT_NE(MakeToolbar(), nullptr);
    CPageServer server;
    Load(server.Url(L"/p"));
    m_standin.ClearLog();
    const int locks = Count("lock"), updates = Count("updateconfig");
    std::wstring shown = CommandShowing(TOOLBAR_CMD_EXCLUDE);
    EXPECT_NE(shown.find(server.Site() + L" is now visited directly"), std::wstring::npos) << shown;
    TArray<TStrW> sites = ExcludeList();
    ASSERT_EQ(sites.GetCount(), 1);
    EXPECT_EQ(W(sites[0]), server.Site());
    EXPECT_TRUE(Checked(TOOLBAR_CMD_EXCLUDE));
    EXPECT_EQ(Logged("Refresh"), (std::vector<std::wstring>{L"Refresh2 int:3"}));
    EXPECT_TRUE(PumpUntil([&] { return Count("lock") > locks && Count("updateconfig") > updates; }));

    shown = CommandShowing(TOOLBAR_CMD_EXCLUDE);
    EXPECT_NE(shown.find(server.Site() + L" is visited anonymously again"), std::wstring::npos) << shown;
    EXPECT_EQ(ExcludeList().GetCount(), 0);
    EXPECT_FALSE(Checked(TOOLBAR_CMD_EXCLUDE));
}

// The switch, with the agent not running yet: it starts the agent, switches anonymous surfing on
// and the browser's next request passes one of the agent's servers.
class SecureSurfingToolbarSwitch : public SecureSurfingToolbarAgent {};

TEST_F(SecureSurfingToolbarSwitch, StartsTheAgentAndCarriesTheBrowsersRequests)
{
    // made while the agent is missing: nothing runs
    const std::wstring program = m_agentFolder + L"vopagent.exe", aside = m_agentFolder + L"vopagent.aside";
    ASSERT_TRUE(MoveFileW(program.c_str(), aside.c_str()));
    ASSERT_NE(MakeToolbar(), nullptr);
    ASSERT_TRUE(MoveFileW(aside.c_str(), program.c_str()));
    EXPECT_EQ(Status(), L" " + Text(L"IDS_STATUS_INACTIVE"));

    SendMessageW(m_toolbar, WM_COMMAND, MAKEWPARAM(TOOLBAR_CMD_ANONYMITY, 0), 0);
    EXPECT_EQ(Count("start"), 1);
    EXPECT_EQ(m_feature->GetEngine()->IsActive(), 1u);
    EXPECT_TRUE(Enabled(1009));
    EXPECT_EQ(Image(1003), 1);
    EXPECT_EQ(ButtonText(1003), Text(L"IDS_TOOLBAR_BUTTON_ANONYMITY_DEACTIVATE"));
    EXPECT_TRUE(KillTimer(m_toolbar, kToolbarTimerId));   // set again

    CPageServer server;
    ASSERT_TRUE(PumpUntil([&] {
        Load(server.Url(L"/a"));
        const auto seen = server.Seen();
        return !seen.empty() && seen.back().compare(0, 8, "127.0.0.") == 0 && seen.back() != "127.0.0.1";
    })) << (server.Seen().empty() ? std::string("no request") : server.Seen().back());
}

} // namespace
} // namespace Velmorak
