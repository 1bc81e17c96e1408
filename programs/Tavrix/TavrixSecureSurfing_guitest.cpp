// The secure surfing feature's own process, "Tavrix -startfeature SecureSurfing", over the
// stand-in agent: the agent's setup library is registered when the agent is not installed yet,
// the agent runs for as long as the main dialog is open (and one that ran before keeps running),
// the entry opens the second panel, and the resident tray reaches the open dialog's proxy switch.
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/testing/TestPopupMenu.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "features/securesurfing/feature/FeatureSecureSurfing.h"
#include "product/testing/RunnerFolder.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include "core/resources/ResourceProvider.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include "ui/menu/EZMenuItem.h"
#include "ui/host/ProductHost.h"
#include "ui/testing/ShellNotifyRecorder.h"
#include "ui/tray/ProductUIFramework.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TavrixTests;
using TestWindows::PumpUntil;

namespace {

// The program's configuration path, from its packed description.
const wchar_t kTavrixKey[] = L"Software/Velmorak/Tavrix/8";
const wchar_t kInternetSettings[] = L"Software/Microsoft/Windows/CurrentVersion/Internet Settings";

std::wstring Native(const TStrW& path)
{
    std::wstring text = path.GetBuffer() ? path.GetBuffer() : L"";
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The verbs of the agent's command lines, one per line of its log.
std::vector<std::string> Verbs(const std::string& log)
{
    std::vector<std::string> verbs;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* verb : {" isinstalled", " isenginerunning", " start ", " stop", " update "}) {
            if (line.find(verb) != std::string::npos) {
                std::string word(verb);
                while (!word.empty() && word.back() == ' ')
                    word.pop_back();
                verbs.push_back(word.substr(1));
            }
        }
    }
    return verbs;
}

// The pixels of an icon, to tell which picture a copy shows.
std::vector<uint32_t> IconPixels(HICON icon)
{
    std::vector<uint32_t> pixels;
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return pixels;
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    pixels.resize(size_t(bitmap.bmWidth) * bitmap.bmHeight);
    BITMAPINFO format = {};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, UINT(bitmap.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

bool AgentRunning()
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"VopStandin.ResidentRunning");
    if (mutex)
        CloseHandle(mutex);
    return mutex != nullptr;
}

// The child with the text, among all descendants.
HWND FindChildText(HWND parent, const wchar_t* text)
{
    struct CSearch {
        const wchar_t* text;
        HWND found;
    } search = {text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            wchar_t text[128] = {};
            GetWindowTextW(child, text, 128);
            if (lstrcmpW(text, s->text) != 0)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class TavrixSecureSurfing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = Native(SecureSurfingEngine::GetAgentFolder());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        DeleteRunFiles();
        const std::wstring source = Native(TStrW(TestPaths::Build(L"standins/surfagent/").c_str()));
        for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"})
            ASSERT_TRUE(CopyFileW((source + name).c_str(), (m_folder + name).c_str(), FALSE));
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSecureSurfingEngineBasePath);   // an earlier run's
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", m_proxyEnable);
        // the notice on opening and the question on closing are answered as remembered
        CConfig tavrix(kTavrixKey);
        WriteDontShowDialogs(tavrix, L"SecureSurfing_ActivateAnonProxy", 1);
        WriteDontShowDialogs(tavrix, L"QuitProgramQuestion", 1);
        m_agent.SetRegistryPath(kSecureSurfingEngineBasePath);
        // the resident instance's side in this process: the feature of a product of the
        // program's name, whose station is the feature process's
        m_trayFolder.reset(new CTestProductFolder(
            ProductXml("Tavrix", "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                     std::string(TStrA(m_trayKey.Path()).GetBuffer()) + "\"/>")));
        m_trayProduct = m_trayFolder->NewProduct();
        ASSERT_NE(m_trayProduct, nullptr);
        m_tray = static_cast<CFeatureSecureSurfing*>(CFeatureSecureSurfing::Create());
        m_tray->SetProduct(m_trayProduct);
    }
    void TearDown() override
    {
        m_program.reset();
        if (m_tray)
            (void)m_tray->ReleaseLast();
        if (m_trayProduct)
            m_trayProduct->Release();
        if (AgentRunning())
            (void)m_agent.Stop();
        EXPECT_TRUE(PumpUntil([] { return !AgentRunning(); }, 20000));
        CConfig tavrix(kTavrixKey);
        tavrix.DeleteValue(HKEY_CURRENT_USER, L"DontShowDialogs", L"SecureSurfing_ActivateAnonProxy");
        tavrix.DeleteValue(HKEY_CURRENT_USER, L"DontShowDialogs", L"QuitProgramQuestion");
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSecureSurfingEngineBasePath);
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", m_proxyEnable);
        // agents not waited for may still run from the program file
        EXPECT_TRUE(PumpUntil([&] {
            DeleteFileW((m_folder + L"vopagent.exe").c_str());
            return GetFileAttributesW((m_folder + L"vopagent.exe").c_str()) == INVALID_FILE_ATTRIBUTES;
        }));
        DeleteFileW((m_folder + L"vopsetup.dll").c_str());
        DeleteRunFiles();
        RemoveDirectoryW(m_folder.c_str());
    }
    void DeleteRunFiles()
    {
        for (const wchar_t* name : {L"arguments.log", L"switches.ini", L"vopsetup.registered", L"vopsetup.fail",
                                    L"resident.log", L"resident.pid", L"config.lock", L"config.pending"})
            DeleteFileW((m_folder + name).c_str());
    }
    // Starts the program with the arguments and waits for the main dialog, found as the tray
    // finds it: it answers on the feature's station once it takes input.
    HWND StartDialog(const wchar_t* arguments)
    {
        m_program = std::make_unique<CRunnerProcess>(TavrixProgram(), arguments);
        HWND dialog = nullptr;
        const bool shown =
            m_program->Started() &&
            PumpUntil([&] { return (dialog = m_tray->GetIPCStation()->FindDialogWindowPeer(nullptr)) != nullptr; },
                      60000);
        EXPECT_TRUE(shown) << "no main dialog";
        PumpUntil([] { return false; }, 500);
        return shown ? dialog : nullptr;
    }
    struct CTrayItem {
        int command;
        std::wstring text;
        bool active;   // the proxy-on picture, else the proxy-off one
        bool operator==(const CTrayItem& other) const
        {
            return command == other.command && text == other.text && active == other.active;
        }
    };
    std::vector<CTrayItem> Tray()
    {
        CEZMenuItemArray items;
        EXPECT_EQ(m_tray->AddTrayMenuItems(items), RESULT_SUCCESS);
        HICON on = GetResourceProvider().LoadIconSmall(L"IDI_SECURESURFING_ACTIVE");
        HICON off = GetResourceProvider().LoadIconSmall(L"IDI_SECURESURFING_INACTIVE");
        std::vector<CTrayItem> menu;
        for (int i = 0; i < items.GetCount(); ++i) {
            const std::vector<uint32_t> pixels = IconPixels(items[i].m_icon16);
            EXPECT_TRUE(pixels == IconPixels(on) || pixels == IconPixels(off)) << i;
            menu.push_back({items[i].m_command, items[i].m_text.GetBuffer() ? items[i].m_text.GetBuffer() : L"",
                            pixels == IconPixels(on)});
            DestroyIcon(items[i].m_icon16);
            DestroyIcon(items[i].m_icon32);
        }
        DestroyIcon(on);
        DestroyIcon(off);
        return menu;
    }
    // The resident's tray menu with the feature's rows, as the tray frame shows it, saved for
    // people to look at; true when the picture was taken.
    bool SaveTrayPicture(const wchar_t* name)
    {
        class CTrayHost : public IProductHost {
        public:
            explicit CTrayHost(IFeatureHost& feature) : m_feature(feature) {}
            IIPCStation* GetUIFramework() override { return nullptr; }
            TStrW GetName(int) override { return L"Tavrix"; }
            bool IsBeta() override { return false; }
            int ShowAbout(CUIHost*) override { return 0; }
            int ShowHelp(CUIHost*, const wchar_t*) override { return 0; }
            IFeatureHost* FindFeature(const wchar_t*) override { return &m_feature; }
            HICON GetSystemTrayIcon() override { return LoadIconW(nullptr, IDI_APPLICATION); }
            int GetFeatureIDs(TArray<TStrW>& ids) override
            {
                ids.Add(TStrW(L"SecureSurfing"));
                return 0;
            }
            int GetNumberProperty(const wchar_t*, int defaultValue) override { return defaultValue; }
            int IsUpdateAllowed() override { return 0; }
            IFeatureHost& m_feature;
        };
        s_trayPicture = name;
        s_trayPictureTaken = false;
        TestWindows::CShellNotifyRecorder recorder;
        CTrayHost host(*m_tray);
        CProductUIFramework frame;
        frame.SetProduct(&host);
        if (!frame.Create())
            return false;
        UINT_PTR timer = SetTimer(nullptr, 0, 300, &TakeTrayPicture);
        SendMessageW(frame.GetTray().GetHandle(), RegisterWindowMessageW(TRAY_NOTIFICATION_MESSAGE),
                     frame.GetTray().GetNotifyData().uID, WM_RBUTTONUP);
        KillTimer(nullptr, timer);
        DestroyWindow(frame.GetHandle());
        return s_trayPictureTaken;
    }
    // The timer of SaveTrayPicture: once the menu shows, its picture, then the menu closes.
    static void CALLBACK TakeTrayPicture(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND popup = TestPopupMenu::FindVisible();
        if (!popup || !IsWindowVisible(popup))
            return;
        KillTimer(nullptr, timer);
        RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        s_trayPictureTaken = TestWindows::SaveShot(TestWindows::CaptureWindow(popup), s_trayPicture);
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    static inline const wchar_t* s_trayPicture = nullptr;
    static inline bool s_trayPictureTaken = false;
    void CloseDialog(HWND dialog)
    {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        ASSERT_TRUE(m_program->Ended(60000));
    }
    std::vector<std::string> AgentVerbs() { return Verbs(ReadAll(m_folder + L"arguments.log")); }

    CLanguageScope m_language{L"EN"};
    std::wstring m_folder;
    DWORD m_proxyEnable = 0;
    SecureSurfingEngine::CSecureSurfingEngine m_agent{L""};
    CTestRegistryKey m_trayKey;
    std::unique_ptr<CTestProductFolder> m_trayFolder;
    CRecordingProduct* m_trayProduct = nullptr;
    CFeatureSecureSurfing* m_tray = nullptr;
    std::unique_ptr<CRunnerProcess> m_program;
};

// An agent that is not installed yet: its setup library is registered first, from the agent's
// folder by its full path, and the caller's current folder stays as it was. The agent was not
// running: it starts before the dialog and stops once the dialog has closed.
TEST_F(TavrixSecureSurfing, FirstOpenRegistersAndRunsTheAgentForTheDialog)
{
    std::ofstream((m_folder + L"switches.ini").c_str(), std::ios::binary) << "[setup]\r\nrequired=1\r\n";
    HWND dialog = StartDialog(L"-startfeature SecureSurfing -language EN");
    ASSERT_NE(dialog, nullptr);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::string seen = ReadAll(m_folder + L"vopsetup.registered");
    EXPECT_EQ(std::wstring(seen.begin(), seen.end()), current) << "the folder the setup library saw";
    EXPECT_TRUE(AgentRunning());
    const std::vector<std::string> opened = AgentVerbs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), "isinstalled");
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "start"), 1);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "stop"), 0);

    {
        // the tray of the resident instance reaches the open dialog: its state and its switch,
        // which acts as the dialog's own button
        const std::wstring title = W(m_trayProduct->GetFeatureTitleOf(m_tray, 2));
        const bool on = m_agent.IsActive() != 0;
        const std::vector<CTrayItem> before = {{100, title, on},
                                               {101, on ? L"Stop anonymous surfing" : L"Surf anonymously", on}};
        EXPECT_EQ(Tray(), before);
        EXPECT_EQ(m_tray->ExecuteTrayCommand(101), RESULT_SUCCESS);
        EXPECT_TRUE(PumpUntil([&] { return (m_agent.IsActive() != 0) != on; }, 20000));
        const std::vector<CTrayItem> after = {{100, title, !on},
                                              {101, !on ? L"Stop anonymous surfing" : L"Surf anonymously", !on}};
        EXPECT_TRUE(PumpUntil([&] { return Tray() == after; }, 20000));
        TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SecureSurfing_Feature_ToggledByTheTray");
        EXPECT_TRUE(SaveTrayPicture(L"SecureSurfing_TrayMenu"));
        // behind a modal window of its own the dialog takes no input: no switch in the tray
        EnableWindow(dialog, FALSE);
        EXPECT_TRUE(PumpUntil([&] { return Tray().size() == 1; }, 10000));
        EnableWindow(dialog, TRUE);
        EXPECT_TRUE(PumpUntil([&] { return Tray().size() == 2; }, 10000));
    }

    CloseDialog(dialog);
    // the stop is not waited for: its line may come after the program's end
    EXPECT_TRUE(PumpUntil([&] { return !AgentVerbs().empty() && AgentVerbs().back() == "stop"; }, 20000));
    EXPECT_TRUE(PumpUntil([] { return !AgentRunning(); }, 20000));

    // no dialog: the feature's entry alone, proxy off, and the switch's command does nothing
    const std::wstring title = W(m_trayProduct->GetFeatureTitleOf(m_tray, 2));
    EXPECT_EQ(Tray(), (std::vector<CTrayItem>{{100, title, false}}));
    EXPECT_EQ(m_tray->ExecuteTrayCommand(101), RESULT_SUCCESS);
    EXPECT_EQ(m_tray->ExecuteTrayCommand(7), RESULT_SUCCESS);
}

// The entry opens the comfort-and-security panel; an agent that ran before the dialog keeps
// running after it.
TEST_F(TavrixSecureSurfing, EntryOpensTheSecondPanelAndARunningAgentKeepsRunning)
{
    m_agent.SetRegistryPath(kSecureSurfingEngineBasePath);
    ASSERT_EQ(m_agent.Start(), RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([] { return AgentRunning(); }, 20000));
    DeleteFileW((m_folder + L"arguments.log").c_str());

    HWND dialog = StartDialog(L"-startfeature SecureSurfing -entry comfortandsecurity -language EN");
    ASSERT_NE(dialog, nullptr);
    HWND comfortTab = FindChildText(dialog, L"Comfort and security");
    ASSERT_NE(comfortTab, nullptr);
    EXPECT_EQ(SendMessageW(comfortTab, BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND anonymityTab = FindChildText(dialog, L"Anonymity");
    ASSERT_NE(anonymityTab, nullptr);
    EXPECT_EQ(SendMessageW(anonymityTab, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    CloseDialog(dialog);
    const std::vector<std::string> verbs = AgentVerbs();
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "start"), 0);
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "stop"), 0);
    EXPECT_TRUE(AgentRunning());
}

// The windows of the process, visible or not, with their class and title: what keeps a process
// that should have ended.
std::string WindowsOf(DWORD process)
{
    struct CSearch {
        DWORD process;
        std::string list;
    } search = {process, {}};
    EnumWindows(
        [](HWND candidate, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner != s->process)
                return TRUE;
            wchar_t name[64] = {}, title[128] = {};
            GetClassNameW(candidate, name, 64);
            GetWindowTextW(candidate, title, 128);
            s->list += std::string(TStrA(name).GetBuffer()) + " \"" + TStrA(title).GetBuffer() + "\"" +
                       (IsWindowVisible(candidate) ? " visible" : " hidden") + "; ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.list;
}

// Without an agent the window opens all the same, and what needs the agent says so: "Check
// anonymity" tells that the engine is missing, where it opened a check page that could tell
// nothing. Closing the window then ends the feature's process: nothing of the window, the
// agent's client or its messages keeps the process once the user has closed the window and
// confirmed the quit.
TEST_F(TavrixSecureSurfing, WithoutTheAgentTheCheckSaysWhyAndTheProcessEndsWithItsWindow)
{
    for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"})
        ASSERT_TRUE(DeleteFileW((m_folder + name).c_str()));
    // every question and notice shows, as at a first start
    CConfig tavrix(kTavrixKey);
    for (const wchar_t* key : {L"SecureSurfing_ActivateAnonProxy", L"QuitProgramQuestion", L"SecureSurfing_FirewallWarning"})
        tavrix.DeleteValue(HKEY_CURRENT_USER, L"DontShowDialogs", key);
    m_program = std::make_unique<CRunnerProcess>(TavrixProgram(), L"-startfeature SecureSurfing -language EN");
    ASSERT_TRUE(m_program->Started());
    // the question and the notice over the window while it opens are answered as a user would
    // (no help on the firewall, the notice read); the window answers on the feature's station
    // once it takes input
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (HWND message : OtherDialogs(m_program->Id(), nullptr))
                if (GetWindow(message, GW_OWNER)) {
                    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);   // a notice takes only OK
                }
            return (dialog = m_tray->GetIPCStation()->FindDialogWindowPeer(nullptr)) != nullptr;
        },
        60000))
        << WindowsOf(m_program->Id());

    HWND check = FindChildText(dialog, L"Check anonymity");
    ASSERT_NE(check, nullptr);
    PostMessageW(check, BM_CLICK, 0, 0);
    HWND message = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (message = FindOtherDialog(m_program->Id(), dialog)) != nullptr; }, 30000))
        << "the check said nothing: " << WindowsOf(m_program->Id());
    PumpUntil([] { return false; }, 500);
    // IDS_SECURESURFING_CHECK_NOT_INSTALLED
    EXPECT_NE(TestWindows::ControlTexts(message).find(L"The anonymity check needs the Secure Surfing Engine"),
              std::wstring::npos)
        << std::string(TStrA(TestWindows::ControlTexts(message).c_str()).GetBuffer());
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(message); }, 30000));

    PostMessageW(dialog, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = FindOtherDialog(m_program->Id(), dialog)) != nullptr; }, 30000))
        << WindowsOf(m_program->Id());
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);   // quit: yes
    EXPECT_TRUE(m_program->Ended(60000)) << "still open: " << WindowsOf(m_program->Id());
}

} // namespace

// The program folder holds what the secure surfing window's globe loads: every file the feature
// names for its setup (the 3D component library and its models with their pictures) lies beside
// Tavrix.exe, and the library there loads. A build that stops copying one of them shows the 2D
// map for good; this fails first.
TEST(TavrixProgramFolder, HoldsTheGlobesLibraryAndModels)
{
    std::wstring folder = Native(TavrixProgram());
    folder.erase(folder.find_last_of(L"\\/") + 1);
    CFeature* feature = CFeatureSecureSurfing::Create();
    ASSERT_NE(feature, nullptr);
    TArray<TStrW> targets, sources;
    ASSERT_EQ(feature->GetAdditionalFiles(targets, sources), RESULT_SUCCESS);
    (void)feature->ReleaseLast(); // never initialised: nothing to stop
    std::vector<std::wstring> names;
    for (int i = 0; i < sources.GetCount(); ++i) {
        std::wstring name = W(sources[i]);
        const std::wstring prefix = L"[RELEASEDIR]";
        ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
        names.push_back(name.substr(prefix.size()));
    }
    for (const wchar_t* needed : {L"3d.dll", L"background.dat", L"earth.dat", L"server.dat", L"crosshair.dat"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end())
            << "the feature names " << std::string(needed, needed + wcslen(needed));
    for (const std::wstring& name : names) {
        const DWORD attributes = GetFileAttributesW((folder + name).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            << std::string(name.begin(), name.end()) << " is missing beside Tavrix.exe";
    }
    HMODULE library = LoadLibraryExW((folder + L"3d.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_NE(library, nullptr) << "the program folder's 3d.dll does not load: " << GetLastError();
    if (library)
        FreeLibrary(library);
}
