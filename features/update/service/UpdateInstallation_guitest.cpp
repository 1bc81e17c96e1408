// The installation of an update through the product's own run: an automatic start that finds an
// update opens the wizard at the offered update, whose Download page fetches the setup program,
// checks it, has Windows Installer remove the installed product and runs the setup silently.
// msiexec.exe and the setup are the recording stand-in (or Wine's own msiexec).
#include "features/update/testing/UpdateWizardTest.h"
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/ProductStation.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPeerProcess.h"
#include "features/update/install/UpdateInstall.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

using Driver = CUpdateWizardDriver;

class UpdateInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = m_run.Why();
        if (!why.empty())
            GTEST_SKIP() << why;
        m_sha = m_run.ServeSetup(L"TavrixSetup.exe");
        ASSERT_FALSE(m_sha.empty());
        // an automatic start that finds an update opens the wizard at the offered update
        m_run.SetSetting(L"AlwaysCheck", 1);
    }

    // The setup's switches for the program's folder and the locale.
    static std::wstring SetupSwitches(const wchar_t* locale)
    {
        TStrW folder = MakeBackslashPath(GetExeDir());
        folder = folder.Left(folder.GetLength() - 1);
        return std::wstring(locale) + L"/S /V\"/qn+ INSTALLDIR=\\\"" + folder.GetBuffer() + L"\\\"\"";
    }
    std::wstring Uninstall() { return std::wstring(UninstallArguments(L"UpdInstall").GetBuffer()); }

    CUpdateWizardSite m_run{"UpdInstall"};
    std::string m_sha;
};

// Runs without "msiexec.exe=n": Wine's own msiexec starts.
class UpdateWithWineMsiexec : public UpdateInstallation {
};

// What a run from the Available page to its end shows: the end page's texts, whether the
// restart box was ticked there, and the run's result.
struct CEnd {
    int result = -1;
    bool finished = false;   // the Finish page, else the Failed page
    std::wstring texts;
    bool restartTicked = false;
};

// Next on the Available page; on the Finish page the restart box is cleared when asked and the
// wizard finished, on the Failed page the wizard is cancelled.
CEnd RunFromAvailable(CUpdateWizardSite& run, bool clearRestart)
{
    CEnd end;
    Driver driver({
        {L"IDS_ProductUpdate_Available_TITLE", [](HWND wizard) { Driver::Click(wizard, WIZARD_NEXT); }},
        {L"IDS_ProductUpdate_Finish_TITLE|IDS_ProductUpdate_Failed_TITLE", [&](HWND wizard) {
            end.texts = WindowTexts(wizard);
            end.finished = IsWindowEnabled(GetDlgItem(wizard, WIZARD_FINALIZE)) != FALSE;
            HWND box = ControlWithText(wizard, L"IDS_ProductUpdate_Finish_RESTART");
            end.restartTicked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (!end.finished) {
                Driver::Click(wizard, WIZARD_CANCEL);
                return;
            }
            if (clearRestart && box)
                SendMessageW(box, BM_CLICK, 0, 0);
            Driver::Click(wizard, WIZARD_FINALIZE);
        }},
    });
    end.result = run.UI().RunProductUpdate(0);
    EXPECT_TRUE(driver.RanAllSteps());
    return end;
}

// The first line of a text of the string table, up to its first tag.
std::wstring TextStart(const wchar_t* id)
{
    return Driver::TitleMarker(id);
}

} // namespace

// The German installation from start to end: the second instance of the product is asked to
// quit, msiexec removes the product by its code, the checked setup runs silently into the
// program's folder in German, and Finish restarts Windows with the shutdown privilege.
TEST_F(UpdateInstallation, InstallsTheCheckedSetupAndRestarts)
{
    CLanguageScope german(L"DE");
    CSystemMsiexec msiexec(CSystemMsiexec::RECORDING);
    ASSERT_TRUE(msiexec.Ready());
    CRecordedRestart restart;
    DisablePrivilege(L"SeShutdownPrivilege");
    ASSERT_TRUE(m_run.Offer(m_run.Url("/file/TavrixSetup.exe"), m_sha));

    // this process's station and a second one of the product in the normal run mode
    CIPCStation& station = GetProductStation();
    ASSERT_EQ(station.Create(L"UpdInstall"), RESULT_SUCCESS);
    const std::wstring peerLine = L"\"" + TestPaths::Build(L"product/framework/product_peer.exe") + L"\" \"" +
                                  std::wstring(m_run.Site().ProductFolder().Folder().Path().GetBuffer()) +
                                  L"\" PRODUCT_TEST 1";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION peer = {};
    std::wstring writable = peerLine;
    ASSERT_TRUE(CreateProcessW(nullptr, &writable[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &peer));
    EXPECT_TRUE(PumpUntil([&] { return StationWindowOf(station, peer.dwProcessId) != nullptr; }));

    const CEnd end = RunFromAvailable(m_run, false);
    EXPECT_EQ(end.result, RESULT_SUCCESS);
    EXPECT_TRUE(end.finished) << WideToUtf8(end.texts);
    EXPECT_TRUE(end.restartTicked);
    EXPECT_EQ(WaitForSingleObject(peer.hProcess, TestPatience(10000)), WAIT_OBJECT_0);
    DWORD peerExit = 0;
    GetExitCodeProcess(peer.hProcess, &peerExit);
    EXPECT_EQ(peerExit, 7u);   // its loop ended on the quit request
    TerminateProcess(peer.hProcess, 9);
    CloseHandle(peer.hThread);
    CloseHandle(peer.hProcess);
    (void)station.Close(); // the test is over; the station goes with it

    const std::vector<std::wstring> recorded = m_run.Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].substr(0, recorded[0].rfind(L'\t')), L"msiexec.exe\t" + Uninstall());
    EXPECT_EQ(recorded[1].substr(0, recorded[1].rfind(L'\t')), L"TavrixSetup.exe\t" + SetupSwitches(L"/L1031 "));
    EXPECT_EQ(FileSha256(GetUpdateFolder() + L"TavrixSetup.exe"), m_sha);
    EXPECT_EQ(m_run.Requests("/file/TavrixSetup.exe"), 1u);
    EXPECT_EQ(CRecordedRestart::Calls(), 1);
    EXPECT_EQ(CRecordedRestart::Flags(), UINT(EWX_REBOOT));
    EXPECT_TRUE(IsPrivilegeEnabled(L"SeShutdownPrivilege"));
    DWORD next = 0;
    ASSERT_TRUE(m_run.ReadSetting(L"NextCheck", next));
    EXPECT_EQ(next, CUpdateWizardSite::Today() + 864000);
}

// Every failure ends on the Failed page with its text, and only Cancel leads out (40). A file
// that is not the one the signed information names, an address that names no plain setup
// program, a failed download and a missing msiexec stop before anything is removed or run.
TEST_F(UpdateInstallation, FailuresEndOnTheFailedPage)
{
    ASSERT_FALSE(m_run.ServeSetup(L"TavrixSetup.msi").empty());
    ASSERT_FALSE(m_run.ServeSetup(L"Tavrix Setup.exe").empty());
    const std::string other = m_sha.substr(0, 63) + (m_sha[63] == '0' ? "1" : "0");
    const struct {
        const char* name;
        const char* path;
        std::string sha;
        CSystemMsiexec::EKind msiexec;
        const wchar_t* setupExit;
        const wchar_t* text;
        size_t runs;   // recorded program starts
    } rows[] = {
        {"setup fails", "/file/TavrixSetup.exe", m_sha, CSystemMsiexec::RECORDING, L"3",
         L"IDS_UPDATER_ERR_INSTALLATION_FAILED", 2},
        {"no msiexec", "/file/TavrixSetup.exe", m_sha, CSystemMsiexec::MISSING, L"0", L"IDS_UPDATER_ERR_MSIEXEC_NOT_FOUND",
         0},
        {"other hash", "/file/TavrixSetup.exe", other, CSystemMsiexec::RECORDING, L"0",
         L"IDS_UPDATER_ERR_DOWNLOAD_FAILED", 0},
        {"no hash", "/file/TavrixSetup.exe", "", CSystemMsiexec::RECORDING, L"0", L"IDS_UPDATER_ERR_DOWNLOAD_FAILED", 0},
        {"installer package", "/file/TavrixSetup.msi", m_sha, CSystemMsiexec::RECORDING, L"0",
         L"IDS_UPDATER_ERR_DOWNLOAD_FAILED", 0},
        {"no plain name", "/file/Tavrix%20Setup.exe", m_sha, CSystemMsiexec::RECORDING, L"0",
         L"IDS_UPDATER_ERR_DOWNLOAD_FAILED", 0},
        {"not there", "/file/Missing.exe", m_sha, CSystemMsiexec::RECORDING, L"0", L"IDS_UPDATER_ERR_DOWNLOAD_FAILED", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSystemMsiexec msiexec(row.msiexec);
        ASSERT_TRUE(msiexec.Ready());
        SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_EXIT_TAVRIXSETUP", row.setupExit);
        const size_t before = m_run.Recorded().size();
        m_run.SetSetting(L"NextCheck", 0);   // the last run's end moved it
        ASSERT_TRUE(m_run.Offer(m_run.Url(row.path), row.sha));
        const CEnd end = RunFromAvailable(m_run, false);
        SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_EXIT_TAVRIXSETUP", nullptr);
        EXPECT_EQ(end.result, RESULT_USER_CANCELED);
        EXPECT_FALSE(end.finished);
        EXPECT_NE(end.texts.find(TextStart(row.text)), std::wstring::npos) << WideToUtf8(end.texts);
        EXPECT_EQ(m_run.Recorded().size() - before, row.runs);
    }
    // the failed download was tried once more at the same address; the others were downloaded
    // once and refused by their names
    EXPECT_EQ(m_run.Requests("/file/Missing.exe"), 2u);
    EXPECT_EQ(m_run.Requests("/file/TavrixSetup.msi"), 1u);
    EXPECT_EQ(m_run.Requests("/file/Tavrix%20Setup.exe"), 1u);
    // nothing but checked files reached the update folder under a name of their own
    EXPECT_EQ(GetFileAttributesW(MakeBackslashPath(GetUpdateFolder() + L"TavrixSetup.msi")), INVALID_FILE_ATTRIBUTES);
}

// A user's run while another process of the session holds the update flag is refused with a
// message and no page: the driver says so and ends the message at once. It waited for the
// first page until the entry's time limit when a stray product process held the flag.
TEST_F(UpdateInstallation, ARunRefusedForAnotherRunEndsAtOnceAndSaysWhy)
{
    CMemoryMapping other;
    ASSERT_EQ(other.Create(L"Velmorak_UpdateWizard_Running", 4), RESULT_SUCCESS);
    *static_cast<volatile LONG*>(other.Data()) = 1;
    bool ran = true;
    EXPECT_NONFATAL_FAILURE(
        {
            Driver driver({{L"IDS_ProductUpdate_Welcome_TITLE", [](HWND wizard) { Driver::Click(wizard, WIZARD_CANCEL); }}});
            EXPECT_EQ(m_run.UI().RunProductUpdate(1), RESULT_USER_CANCELED);
            ran = driver.RanAllSteps();
        },
        "holds the update flag");
    EXPECT_FALSE(ran);
    *static_cast<volatile LONG*>(other.Data()) = 0;
}

// Wine's own msiexec does not know the product (1605): the removal counts as failed and the
// setup still runs. A setup file name in capitals behind a query is accepted; a language
// outside the nine gets no language switch; the box cleared, nothing restarts.
TEST_F(UpdateWithWineMsiexec, SetupRunsAfterAFailedRemoval)
{
    CLanguageScope unknown(L"XX");
    CSystemMsiexec msiexec(CSystemMsiexec::WINE);
    CRecordedRestart restart;
    ASSERT_FALSE(m_run.ServeSetup(L"SETUP.EXE").empty());
    ASSERT_TRUE(m_run.Offer(m_run.Url("/file/SETUP.EXE?session=1#top"), m_sha));
    const CEnd end = RunFromAvailable(m_run, true);
    EXPECT_EQ(end.result, RESULT_SUCCESS);
    EXPECT_TRUE(end.finished) << WideToUtf8(end.texts);
    const std::vector<std::wstring> recorded = m_run.Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].substr(0, recorded[0].rfind(L'\t')), L"SETUP.EXE\t" + SetupSwitches(L""));
    EXPECT_EQ(FileSha256(GetUpdateFolder() + L"SETUP.EXE"), m_sha);
    EXPECT_EQ(CRecordedRestart::Calls(), 0);
}


// What the Download page uses is what the check verified: a program that rewrites every file
// of the temporary folder after the check, naming its own setup with its own hash, changes
// nothing. The maker's setup is downloaded and runs; the forger's is never fetched.
TEST_F(UpdateInstallation, TheCheckedInformationIsWhatTheDownloadUses)
{
    CTempFolderScope temp;
    CSystemMsiexec msiexec(CSystemMsiexec::RECORDING);
    ASSERT_TRUE(msiexec.Ready());
    CRecordedRestart restart;
    // the forger's setup: a working program with a hash of its own
    ASSERT_FALSE(m_run.ServeSetup(L"Forged.exe").empty());
    const TStrW forged = MakeBackslashPath(m_run.Site().Root() / L"Forged.exe");
    {
        HANDLE file = CreateFileW(forged, FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, "forged", 6, &written, nullptr));
        CloseHandle(file);
    }
    const std::string forgedSha = FileSha256(forged);
    ASSERT_TRUE(m_run.Offer(m_run.Url("/file/TavrixSetup.exe"), m_sha));
    const std::string forgedInfo = "[UpdateInfo]\r\nResult=0\r\nProductID=UpdInstall\r\nProductVersion=8.2.0\r\n"
                                   "ProductDownloadURL=" + m_run.Url("/file/Forged.exe") + "\r\nProductSHA256=" +
                                   forgedSha + "\r\n";
    int rewritten = -1;
    CEnd end;
    {
        Driver driver({
            {L"IDS_ProductUpdate_Available_TITLE", [&](HWND wizard) {
                rewritten = temp.RewriteAll(forgedInfo);
                Driver::Click(wizard, WIZARD_NEXT);
            }},
            {L"IDS_ProductUpdate_Finish_TITLE|IDS_ProductUpdate_Failed_TITLE", [&](HWND wizard) {
                end.texts = WindowTexts(wizard);
                end.finished = IsWindowEnabled(GetDlgItem(wizard, WIZARD_FINALIZE)) != FALSE;
                Driver::Click(wizard, end.finished ? WIZARD_FINALIZE : WIZARD_CANCEL);
            }},
        });
        end.result = m_run.UI().RunProductUpdate(0);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    // the check left no copy to rewrite
    EXPECT_EQ(rewritten, 0);
    EXPECT_EQ(end.result, RESULT_SUCCESS);
    EXPECT_TRUE(end.finished) << WideToUtf8(end.texts);
    EXPECT_EQ(m_run.Requests("/file/TavrixSetup.exe"), 1u);
    EXPECT_EQ(m_run.Requests("/file/Forged.exe"), 0u);
    const std::vector<std::wstring> recorded = m_run.Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].substr(0, recorded[1].find(L'\t')), L"TavrixSetup.exe");
}

// The setup runs from a fresh folder of its own, not from the desktop copy beside which any
// program of the user could place a library: the setup's current folder is that folder, below
// the temporary folder, and it is gone after the run. The desktop copy stays.
TEST_F(UpdateInstallation, TheSetupRunsFromAFolderOfItsOwn)
{
    CTempFolderScope temp;
    CSystemMsiexec msiexec(CSystemMsiexec::RECORDING);
    ASSERT_TRUE(msiexec.Ready());
    CRecordedRestart restart;
    ASSERT_TRUE(m_run.Offer(m_run.Url("/file/TavrixSetup.exe"), m_sha));
    const CEnd end = RunFromAvailable(m_run, true);
    EXPECT_EQ(end.result, RESULT_SUCCESS);
    EXPECT_TRUE(end.finished) << WideToUtf8(end.texts);
    const std::vector<std::wstring> recorded = m_run.Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    const std::wstring line = recorded[1];
    EXPECT_EQ(line.substr(0, line.find(L'\t')), L"TavrixSetup.exe");
    std::wstring folder = line.substr(line.rfind(L'\t') + 1);
    const std::wstring tempFolder(MakeBackslashPath(temp.Folder().Path()).GetBuffer());
    EXPECT_EQ(_wcsnicmp(folder.c_str(), tempFolder.c_str(), tempFolder.size()), 0)
        << WideToUtf8(folder) << " is not below " << WideToUtf8(tempFolder);
    EXPECT_NE(folder.find(L"VelmorakSetup"), std::wstring::npos) << WideToUtf8(folder);
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FileSha256(GetUpdateFolder() + L"TavrixSetup.exe"), m_sha);
}
