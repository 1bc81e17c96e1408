// The product update of the real program, end to end: Tavrix with a maker's key (the test makes
// the key pair and packs the program's archives with the build's own packer and its
// --update-key setting, as the build does with VELMORAK_UPDATE_PUBLIC_KEY_FILE), its resident
// instance's tray menu, the update entry, and the wizard in the program's process, which finds
// the update on the local server, downloads the setup, checks it against the signed information
// and runs it silently.
#include "core/ipc/IPCStation.h"
#include "core/registry/Registry.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPopupMenu.h"
#include "features/update/install/UpdateInstall.h"
#include "features/update/testing/HostCommand.h"
#include "features/update/testing/UpdateWizardTest.h"
#include "product/testing/RunnerFolder.h"
#include "ui/testing/TestWindows.h"
#include "ui/tray/ProductUIFramework.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using TestWindows::PumpUntil;

namespace {

// The program's files in a folder of their own, its archives packed again from the sources by
// the build's packer with the key file; its description names the server as web host and a
// configuration key of the test's own, and lists the launcher alone, whose tray menu then holds
// the product's own entries only.
class CKeyedProgram {
public:
    CKeyedProgram(const std::string& publicKey, const std::wstring& host, const std::string& configuration)
    {
        const std::wstring built = TestPaths::Build(L"programs/Tavrix/");
        for (const wchar_t* file : {L"Tavrix.exe", L"Tavrix.res", L"ui.res", L"channel.res", L"kryvol.dll",
                                    L"kryvolapi.dll"}) {
            if (!CopyFileW((built + file).c_str(), Program(file), FALSE)) {
                m_why = "the built program is incomplete";
                return;
            }
        }
        if (!m_work.WriteFile(L"maker.pub", publicKey.data(), DWORD(publicKey.size()))) {
            m_why = "no key file";
            return;
        }
        const std::string work = HostCommand::UnixPath(m_work.Path());
        const std::string program = HostCommand::UnixPath(m_folder.Path());
        const std::string sources = HostCommand::UnixPath(TStrW(TestPaths::Source().c_str()));
        if (work.empty() || program.empty() || sources.empty()) {
            m_why = "not running under Wine";
            return;
        }
        const TStrW description = m_work / L"src/Tavrix/res/XMLPRODUCT/PRODUCT_TAVRIX.qyp";
        if (!HostCommand::Run("mkdir -p '" + work + "src' && cp -r '" + sources + "resources/Tavrix' '" + work + "src/'") ||
            !Replace(description, "<strWebHost value=\"", "\"", WideToUtf8(host)) ||
            !Replace(description, "<ConfigurationPath value=\"", "\"", configuration) ||
            !Replace(description, "<FeatureIDs>", "</FeatureIDs>", "<Feature value=\"Suite\" main=\"1\"/>")) {
            m_why = "the program's resources could not be copied";
            return;
        }
        const bool packed = HostCommand::Run("/usr/bin/python3 '" + sources + "scripts/pack-resources.py' --update-key '" +
                                             work + "maker.pub' '" + work + "src' '" + program + "'");
        m_why = packed ? "" : "the packer failed";
    }

    const char* Why() const { return m_why; }
    TStrW Program(const wchar_t* file = L"Tavrix.exe") const { return MakeBackslashPath(m_folder.Path()) + file; }

private:
    // What stands between the first start and the next end in the description replaced.
    static bool Replace(const TStrW& description, const std::string& start, const std::string& endText,
                        const std::string& value)
    {
        std::string text;
        if (!ReadTestFileBytes(description, text))
            return false;
        const size_t at = text.find(start);
        const size_t end = at == std::string::npos ? at : text.find(endText, at + start.size());
        if (end == std::string::npos)
            return false;
        text.replace(at + start.size(), end - at - start.size(), value);
        HANDLE file = CreateFileW(MakeBackslashPath(description), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
        CloseHandle(file);
        return ok;
    }

    CTestFolder m_folder;
    CTestFolder m_work;
    const char* m_why = "not prepared";
};

struct CWindowSearch {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProcessWindows(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<CWindowSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == s->process)
        s->found.push_back(window);
    return TRUE;
}

std::vector<HWND> ProcessWindows(DWORD process)
{
    CWindowSearch search = {process, {}};
    EnumWindows(CollectProcessWindows, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The wizard of the process, once it shows the page whose title begins as the key's text.
HWND WaitForPage(DWORD process, const wchar_t* titleKey, DWORD milliseconds)
{
    const std::wstring marker = CUpdateWizardDriver::TitleMarker(titleKey);
    HWND page = nullptr;
    PumpUntil(
        [&] {
            for (HWND window : ProcessWindows(process)) {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0 && GetDlgItem(window, WIZARD_NEXT) &&
                    CUpdateWizardDriver::HasTextStartingWith(window, marker)) {
                    page = window;
                    return true;
                }
            }
            return false;
        },
        milliseconds);
    return page;
}

// Opens the resident instance's tray menu as the shell does on a right click, and picks its
// update entry with the keyboard, as a user may: the menu holds update, configuration,
// feedback, help and quit, and the fifth row up from none is the update. False when no menu
// opened.
bool ChooseTrayUpdate(DWORD process, std::string& why)
{
    const UINT notification = RegisterWindowMessageW(TRAY_NOTIFICATION_MESSAGE);
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 20 && !popup; ++attempt) {
        // the tray's window is the process's one that takes the notification
        for (HWND window : ProcessWindows(process))
            for (UINT id = 0; id < 2; ++id)
                PostMessageW(window, notification, id, WM_RBUTTONUP);
        PumpUntil([&] { return (popup = TestPopupMenu::FindVisible(process)) != nullptr; }, 3000);
    }
    if (popup) {
        // the menu takes keys once its thread tracks it, a moment after it shows
        GUITHREADINFO tracking = {};
        tracking.cbSize = sizeof(tracking);
        const DWORD thread = GetWindowThreadProcessId(popup, nullptr);
        if (!PumpUntil([&] { return GetGUIThreadInfo(thread, &tracking) && (tracking.flags & GUI_INMENUMODE); }, 10000))
            why = "the menu's thread is not tracking it; ";
    }
    if (!popup) {
        why = "no menu opened; the program's windows:";
        for (HWND window : ProcessWindows(process)) {
            wchar_t name[64] = {}, title[128] = {};
            GetClassNameW(window, name, 64);
            GetWindowTextW(window, title, 128);
            why += "\n  " + WideToUtf8(std::wstring(name)) + " \"" + WideToUtf8(std::wstring(title)) + "\"" +
                   (IsWindowVisible(window) ? " shown" : "");
        }
        return false;
    }
    for (int i = 0; i < 5; ++i)
        PostMessageW(popup, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    return true;
}

std::wstring ReadUtf16(const TStrW& path)
{
    std::string bytes;
    if (!ReadTestFileBytes(path, bytes))
        return std::wstring();
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

} // namespace

// The user picks "update" in the tray of the program built with a key: the wizard finds the
// signed offer of 8.1.0 on the server, downloads the setup, checks its hash, has msiexec remove
// the installed product and runs the setup silently. The setup that ran is the served one, to
// the byte, and it ran from neither the download nor the desktop's copy.
TEST(TavrixUpdate, TheTraysUpdateInstallsTheSignedUpdate)
{
    CTestFolder root;
    CTestWebServer server(root);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    if (!CTestSigner::Get().Ready())
        GTEST_SKIP() << "openssl made no key pair";
    const std::string configuration = "Software/Velmorak/Tests/TavrixUpdate" + std::to_string(GetCurrentProcessId());
    const std::wstring configurationKey(configuration.begin(), configuration.end());
    const TStrW settings = TStrW(configurationKey.c_str()) + L"/Update";
    CKeyedProgram program(CTestSigner::Get().PublicKey(), server.Host(), configuration);
    ASSERT_STREQ(program.Why(), "");

    // the server's offer: the recording stand-in with a tail of this run as the setup, and its
    // signed information
    const TStrW setup = MakeBackslashPath(root / L"TavrixSetup.exe");
    ASSERT_TRUE(CopyFileW(RecordingSetupProgram(), setup, FALSE));
    {
        const std::string tail = "this run's setup " + std::to_string(GetCurrentProcessId());
        HANDLE file = CreateFileW(setup, FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, tail.data(), DWORD(tail.size()), &written, nullptr));
        CloseHandle(file);
    }
    const std::string sha = FileSha256(setup);
    ASSERT_NE(sha, FileSha256(RecordingSetupProgram()));
    const std::string info = "[UpdateInfo]\r\nResult=0\r\nProductID=Tavrix\r\nProductName=Tavrix 8.1\r\n"
                             "ProductVersion=8.1.0\r\nProductDownloadURL=" +
                             WideToUtf8(server.Url(L"http", L"/file/TavrixSetup.exe")) + "\r\nProductSHA256=" + sha +
                             "\r\n";
    ASSERT_TRUE(root.WriteFile(L"updateinfo.ini", info.data(), DWORD(info.size())));
    ASSERT_TRUE(CTestSigner::Get().Sign(root / L"updateinfo.ini", "maker"));
    ASSERT_TRUE(MoveFileW(MakeBackslashPath(root / L"updateinfo.ini.sig"), MakeBackslashPath(root / L"updateinfo.sig")));

    CSystemMsiexec msiexec(CSystemMsiexec::RECORDING);
    ASSERT_TRUE(msiexec.Ready());
    CTestFolder control;
    SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_LOG", MakeBackslashPath(control / L"setup.log"));
    SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_COPY", MakeBackslashPath(control.Path()));
    RemoveUpdateFolder();
    // the start's own silent check stays away: this run is the user's
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, settings, L"Disable", 1), RESULT_SUCCESS);

    {
        CRunnerProcess tavrix(program.Program(), L"-agent -language EN");
        ASSERT_TRUE(tavrix.Started());
        std::string why;
        EXPECT_TRUE(ChooseTrayUpdate(tavrix.Id(), why)) << why;
        EXPECT_EQ(why, "");
        HWND wizard = WaitForPage(tavrix.Id(), L"IDS_ProductUpdate_Welcome_TITLE", 60000);
        ASSERT_NE(wizard, nullptr) << "no wizard";
        CUpdateWizardDriver::Click(wizard, WIZARD_NEXT);
        wizard = WaitForPage(tavrix.Id(), L"IDS_ProductUpdate_Available_TITLE", 60000);
        ASSERT_NE(wizard, nullptr) << "no offer";
        EXPECT_NE(WindowTexts(wizard).find(L"8.1.0"), std::wstring::npos) << WideToUtf8(WindowTexts(wizard));
        CUpdateWizardDriver::Click(wizard, WIZARD_NEXT);
        wizard = WaitForPage(tavrix.Id(), L"IDS_ProductUpdate_Finish_TITLE", 120000);
        ASSERT_NE(wizard, nullptr) << "no end page";
        // No restart of the test machine: under Wine it restarts the whole session and starts
        // every Run entry of the prefix. The box lies on the page, below the wizard's window:
        // looked for among the wizard's children only, it was never found, the check of its
        // state passed on no window, and Finish restarted the session.
        HWND box = ControlWithText(wizard, L"IDS_ProductUpdate_Finish_RESTART");
        ASSERT_NE(box, nullptr) << "no restart box on the end page";
        if (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED)
            SendMessageW(box, BM_CLICK, 0, 0);
        ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        CUpdateWizardDriver::Click(wizard, WIZARD_FINALIZE);
        // the tray's run keeps the resident instance until it is asked to quit
        EXPECT_TRUE(PumpUntil([&] { return WaitForPage(tavrix.Id(), L"IDS_ProductUpdate_Finish_TITLE", 0) == nullptr; },
                              30000));
        CIPCStation station;
        ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
        uint32_t agree = 1;
        // the end is seen below
        (void)station.Broadcast(IPC_QUIT_REQUEST, &agree, sizeof(agree), false, false, false);
        EXPECT_TRUE(tavrix.Ended(60000));
        (void)station.Close();   // the test's own station, gone with the test
    }

    const std::wstring log = ReadUtf16(control / L"setup.log");
    EXPECT_NE(log.find(L"msiexec.exe\t" + std::wstring(UninstallArguments(L"Tavrix").GetBuffer())), std::wstring::npos)
        << WideToUtf8(log);
    EXPECT_NE(log.find(L"TavrixSetup.exe\t"), std::wstring::npos) << WideToUtf8(log);
    // the file that ran, to the byte, and where it ran from
    EXPECT_EQ(FileSha256(control / L"TavrixSetup.exe"), sha);
    const std::wstring ran = ReadUtf16(control / L"TavrixSetup.exe.path");
    EXPECT_FALSE(ran.empty());
    EXPECT_EQ(ran.find(MakeBackslashPath(GetUpdateFolder()).GetBuffer()), std::wstring::npos) << WideToUtf8(ran);
    // the desktop's copy, as the user finds it
    EXPECT_EQ(FileSha256(GetUpdateFolder() + L"TavrixSetup.exe"), sha);
    const std::string requests = server.Requests();
    EXPECT_NE(requests.find("area=updateinfo&product=Tavrix"), std::string::npos) << requests;
    EXPECT_NE(requests.find("/file/TavrixSetup.exe"), std::string::npos) << requests;

    SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_LOG", nullptr);
    SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_COPY", nullptr);
    RemoveUpdateFolder();
    (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, configurationKey.c_str());   // nothing of it matters later
}
