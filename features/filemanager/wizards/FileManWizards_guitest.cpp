// The file manager wizards run as the window runs them (its RunWizard, the installed runner, the
// real wizard dialog), driven page by page with posted clicks and typed text: the chains' first
// pages, encrypting, hiding, decrypting, unhiding and extracting, and what goes wrong on the way.
// One window serves the whole suite (a wizard run costs about two seconds under Wine already);
// the pages people look at are saved as pictures on the way (build/screenshots/).
#include "core/files/FileQuery.h"
#include "core/testing/LanguageScope.h"
#include "crypto/keys/PasswordHash.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/emailencryption/testing/MapiSetting.h"
#include "features/filemanager/testing/WindowFixture.h"
#include "features/filemanager/testing/WizardDriver.h"
#include "features/filemanager/wizards/FileManWiz.h"
#include "features/shredder/testing/FakeShredder.h"
#include "product/task/TaskChain.h"
#include "ui/controls/BitmapButton.h"

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
using Velmorak::EmailEncryption::Testing::CMapiSetting;

namespace {

const wchar_t* const kNewPassword = L"Tr4vel-Lantern-Quartz!";

void Picture(HWND wizard, const wchar_t* name)
{
    SetWindowPos(wizard, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(TestWindows::SavePng(TestWindows::CaptureWindow(wizard), name)) << "picture";
}

// The window's copy that runs the real wizards; a save can be spoilt after it was written, as a
// failing disk would.
class CWizardCopy : public CAnsweringCopy {
public:
    using CAnsweringCopy::CAnsweringCopy;
    int RunWizard(uint32_t command, const TArray<TStrW>& files) override
    {
        return CFileManWin::RunWizard(command, files);
    }
    // The pages' file dialog, which these runs never need: a name page that proposes nothing
    // opens it at once, and a dialog left open would hold the wizard.
    int ChooseFile(TStrW&, int, int) override { return RESULT_USER_CANCELED; }
    void OnClosed(int result) override
    {
        CFileManWin::OnClosed(result);
        if (!m_spoil.empty())
            (void)CarrierTestFiles::WriteBytes(m_spoil.c_str(), {'Z', 'U', 'B'});
    }
    // The wizard's picture taken at the first progress report, while the page works.
    int OnProgress(int kind, int percentage, int reserved) override
    {
        const int result = CFileManWin::OnProgress(kind, percentage, reserved);
        if (!m_pictureOnProgress.empty() && !m_pictureTaken) {
            m_pictureTaken = true;
            if (HWND wizard = TestWindows::FindThreadDialog())
                Picture(wizard, m_pictureOnProgress.c_str());
        }
        return result;
    }
    std::wstring m_spoil;
    std::wstring m_pictureOnProgress;
    bool m_pictureTaken = false;
};

// A shredder whose file chain is one page.
class CChainShredder : public Shredder::CFakeShredder {
public:
    class CPage : public CTaskDefault<CPage> {
    public:
        CPage() { SetExtraText(L"Shred"); }
    };
    class CChain : public CTaskChain {
    public:
        CChain() { AddTask(&m_page); }
        CPage m_page;
    };
    CTaskChain* CreateShredFileTaskChain(int) override { return new CChain; }
};

struct CTextSearch {
    const wchar_t* text;
    bool found;
};

BOOL CALLBACK FindText(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<CTextSearch*>(param);
    wchar_t buffer[512] = {};
    GetWindowTextW(child, buffer, 512);
    if (lstrcmpW(buffer, search->text) == 0 && IsWindowVisible(child))
        search->found = true;
    return !search->found;
}

// Whether a visible window of the page shows the text.
bool HasText(HWND wizard, const wchar_t* text)
{
    CTextSearch search = {text, false};
    EnumChildWindows(wizard, FindText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int ImageOf(HWND wizard, int id)
{
    auto* button = dynamic_cast<Zuli::CBitmapButton*>(Zuli::CWnd::FromHandle(PageControl(wizard, id)));
    return button ? button->GetImage(Zuli::CBitmapButton::IMAGE_NORMAL) : -2;
}

bool BackEnabled(HWND wizard)
{
    return IsWindowEnabled(GetDlgItem(wizard, WIZARD_BACK)) != FALSE;
}

TArray<TStrW> Files(const TStrW& file)
{
    TArray<TStrW> files;
    files.Add(file);
    return files;
}

CFileManWizData& DataOf(ITask* page)
{
    return *dynamic_cast<CDynWizChild*>(page)->GetData();
}

using CWizardWindow = CAnsweredWindow<CWizardCopy>;

class FileManagerWizards : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_suite = new CSuite;
        InstallFileManWizards();
        Shredder::SetCurrentShredder(&s_suite->shredder);
    }
    static void TearDownTestSuite()
    {
        Shredder::SetCurrentShredder(nullptr);
        delete s_suite;
        s_suite = nullptr;
    }
    void TearDown() override
    {
        if (!Copy().IsClosed())
            (void)Copy().Close(0, 0);
        Copy().m_messages.clear();
        Copy().m_spoil.clear();
        Copy().m_pictureOnProgress.clear();
        Copy().m_pictureTaken = false;
        Copy().SetContainerPath(L"");
    }
    static CWizardCopy& Copy() { return s_suite->window->Copy(); }
    CChainShredder& Shredder() { return s_suite->shredder; }

    // One run of the command on the files, driven by the steps; the run's result.
    int Run(uint32_t command, const TArray<TStrW>& files, std::vector<CWizardDriver::CStep> steps,
            std::wstring* log = nullptr)
    {
        CWizardDriver driver(std::move(steps));
        const int result = Copy().RunWizard(command, files);
        EXPECT_TRUE(driver.RanAllSteps()) << "pages seen: " << std::string(driver.Log().begin(), driver.Log().end());
        EXPECT_FALSE(driver.EndedByDriver());
        if (log)
            *log = driver.Log();
        return result;
    }

    // An encrypted file holding one.txt, written with a typed password.
    TStrW MakeEncryptedFile(const wchar_t* name, const wchar_t* password)
    {
        EXPECT_TRUE(m_data.WriteFile(L"one.txt", "first file", 10));
        const TStrW path = m_data / name;
        CFileManCoreImpl core;
        EXPECT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources;
        sources.Add(m_data / L"one.txt");
        EXPECT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(path);
        EXPECT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(password)));
        EXPECT_EQ(RESULT_SUCCESS, core.Close(1, 1));
        return path;
    }

    static void TypeNewPassword(HWND wizard, ITask*)
    {
        TypeInto(wizard, 0, kNewPassword);
        TypeInto(wizard, 1, kNewPassword);
        PressButton(wizard, WIZARD_NEXT);
    }
    static void TypePassword(HWND wizard, ITask* page, const wchar_t* password)
    {
        TypeInto(wizard, dynamic_cast<CTaskGetPassword*>(page)->GetPasswordBoxId(), password);
        PressButton(wizard, WIZARD_NEXT);
    }

    // The window, its private temporary folder (the working folders) and registry key.
    struct CSuite {
        CSuite()
        {
            GetEnvironmentVariableW(L"TMP", oldTmp, MAX_PATH);
            GetEnvironmentVariableW(L"TEMP", oldTemp, MAX_PATH);
            SetEnvironmentVariableW(L"TMP", MakeBackslashPath(temp.Path()));
            SetEnvironmentVariableW(L"TEMP", MakeBackslashPath(temp.Path()));
            (void)RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"FileManager"), L"SimpleMode", 1);
            window.reset(new CWizardWindow(HKEY_CURRENT_USER, key.Sub(L"FileManager")));
            window->CreateWindowFrame();
            window->Copy().SetUI(&ui);
            TestWindows::PumpPending();
        }
        ~CSuite()
        {
            window.reset();
            SetEnvironmentVariableW(L"TMP", oldTmp);
            SetEnvironmentVariableW(L"TEMP", oldTemp);
        }
        CLanguageScope language{L"EN"};
        TestWindows::CGdiplusSession gdiplus;
        CTestFolder temp;
        CTestRegistryKey key;
        CUI ui;
        CChainShredder shredder;
        std::unique_ptr<CWizardWindow> window;
        wchar_t oldTmp[MAX_PATH] = {};
        wchar_t oldTemp[MAX_PATH] = {};
    };
    static inline CSuite* s_suite = nullptr;
    CTestFolder m_data;
};

} // namespace

// Each command starts on its own page; Back from that page comes back to it (the root page moves
// on again), and Cancel ends the run as cancelled. Page texts come from the table by page name;
// "<EMPTY_STRING>" leaves a text empty.
TEST_F(FileManagerWizards, ChainsStartOnTheirFirstPage)
{
    const TStrW report = m_data / L"report.doc";
    ASSERT_TRUE(m_data.WriteFile(L"report.doc", "quarterly", 9));
    // (the other commands' first pages show in the runs below) The shredder's chain is the
    // run's last page: it can only be finished.
    struct CRow {
        uint32_t command;
        const wchar_t* first;
        int leave;
        int result;
    } rows[] = {
        {262, L"SELECTZUB", WIZARD_CANCEL, 40},
        {265, L"SEARCHORSELECT", WIZARD_CANCEL, 40},
        {272, L"?", WIZARD_FINALIZE, 0},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.command);
        std::wstring log;
        const int leave = row.leave;
        const int result = Run(row.command, Files(report),
                               {{row.first, [](HWND w, ITask*) { PressButton(w, WIZARD_BACK); }},
                                {row.first, [leave](HWND w, ITask*) { PressButton(w, leave); }}},
                               &log);
        EXPECT_EQ(row.result, result);
        EXPECT_EQ(std::wstring(row.first) + L" " + row.first, log);
    }
    // the shredder's chain got the files to shred
    ASSERT_EQ(1, Shredder().files.GetCount());
    EXPECT_STREQ(report, Shredder().files[0]);

    Run(262, Files(report), {{L"SELECTZUB", [](HWND w, ITask* page) {
            auto* fm = dynamic_cast<CTaskDefaultFM*>(page);
            EXPECT_STREQ(L"Encrypted file", fm->GetTitleText());
            EXPECT_TRUE(fm->GetExtraText().IsEmpty());   // "<EMPTY_STRING>"
            EXPECT_TRUE(HasText(w, L"Encrypted file:"));
            PressButton(w, WIZARD_CANCEL);
        }}});
}

// Encrypting into the proposed name: the name is made unique, the file opens with the password,
// the shred page cannot go back and keeps the originals by default, and the finish page offers
// the folder and the mail, whose failure is reported.
TEST_F(FileManagerWizards, EncryptToProposedName)
{
    ASSERT_TRUE(m_data.WriteFile(L"report.doc", "quarterly", 9));
    ASSERT_TRUE(m_data.WriteFile(L"report.zub", "taken", 5));
    CMapiSetting noMapi(L"0");
    Copy().m_pictureOnProgress = L"filemanager_wizard_encrypt";
    std::wstring log;
    const int result = Run(263, Files(m_data / L"report.doc"),
        {{L"GETNEWPASSWORD", [](HWND w, ITask*) { PressButton(w, WIZARD_BACK); }},
         {L"GETNEWPASSWORD", [](HWND w, ITask* page) {
              Picture(w, L"filemanager_wizard_getnewpassword");
              EXPECT_STREQ(L"report (2).zub", GetFileNameComponent(DataOf(page).path));
              EXPECT_TRUE(HasText(w, L"Enter the password for the encrypted file \"report (2).zub\"."));
              TypeNewPassword(w, page);
          }},
         {L"SHREDORIGINALS", [](HWND w, ITask*) {
              EXPECT_FALSE(BackEnabled(w));
              EXPECT_EQ(BST_UNCHECKED, SendMessageW(PageControl(w, 0), BM_GETCHECK, 0, 0));
              EXPECT_EQ(BST_CHECKED, SendMessageW(PageControl(w, 1), BM_GETCHECK, 0, 0));
              PressButton(w, WIZARD_NEXT);
          }},
         {L"FINISH", [](HWND w, ITask*) {
              Picture(w, L"filemanager_wizard_finish_encrypt");
              EXPECT_TRUE(HasText(w, L"The files were encrypted."));
              EXPECT_EQ(18, ImageOf(w, 100));
              EXPECT_EQ(19, ImageOf(w, 101));
              EXPECT_TRUE(HasText(w, L"Open the folder of the encrypted file"));
              EXPECT_TRUE(HasText(w, L"Send the encrypted file by e-mail"));
              EXPECT_EQ(nullptr, PageControl(w, 102));
              EXPECT_FALSE(BackEnabled(w));
              // no Simple MAPI in this prefix: the hand-over fails, and says so
              SendMessageW(PageControl(w, 111), BM_CLICK, 0, 0);
              PressButton(w, WIZARD_FINALIZE);
          }}},
        &log);
    EXPECT_EQ(RESULT_SUCCESS, result);
    EXPECT_EQ(L"GETNEWPASSWORD GETNEWPASSWORD SHREDORIGINALS FINISH", log);
    EXPECT_TRUE(Copy().m_pictureTaken);
    const TStrW written = m_data / L"report (2).zub";
    EXPECT_EQ(RESULT_SUCCESS, CFileManCore::TryOpen(written, TestPassword(HashPasswordText(kNewPassword))));
    EXPECT_EQ(5, int(CarrierTestFiles::ReadBytes(m_data / L"report.zub").size()));
    ASSERT_EQ(1u, Copy().m_messages.size());
    EXPECT_EQ(L"The file could not be handed to the e-mail program.", Copy().m_messages[0].first);
    EXPECT_EQ(RESULT_NOT_SUPPORTED, Copy().m_messages[0].second);
}

// A new file that does not read back is reported, and the originals are not offered for
// shredding: the run ends there.
TEST_F(FileManagerWizards, UnreadableNewFileOffersNoShredding)
{
    ASSERT_TRUE(m_data.WriteFile(L"report.doc", "quarterly", 9));
    Copy().m_spoil = (m_data / L"report.zub").GetBuffer();
    std::wstring log;
    const int result = Run(263, Files(m_data / L"report.doc"), {{L"GETNEWPASSWORD", TypeNewPassword}}, &log);
    EXPECT_EQ(RESULT_USER_CANCELED, result);
    EXPECT_EQ(L"GETNEWPASSWORD", log);
    ASSERT_EQ(1u, Copy().m_messages.size());
    EXPECT_NE(RESULT_SUCCESS, Copy().m_messages[0].second);
}

// A wrong password is reported and sends the user back to the password page; the right one
// restores the files into a free folder beside the file, and the folder that was there keeps
// what it held.
TEST_F(FileManagerWizards, DecryptAfterWrongPassword)
{
    const TStrW letter = MakeEncryptedFile(L"letter.zub", L"secret");
    ASSERT_TRUE(m_data.MakeFolder(L"letter"));
    ASSERT_TRUE(m_data.WriteFile(L"letter/keep.txt", "mine", 4));
    std::wstring log;
    const int result = Run(267, Files(letter),
        {{L"GETPASSWORD", [](HWND w, ITask*) { PressButton(w, WIZARD_BACK); }},
         {L"GETPASSWORD", [](HWND w, ITask* page) { TypePassword(w, page, L"wrong"); }},
         {L"GETPASSWORD", [](HWND w, ITask* page) { TypePassword(w, page, L"secret"); }},
         {L"FINISH", [](HWND w, ITask*) {
              Picture(w, L"filemanager_wizard_finish_decrypt");
              EXPECT_TRUE(HasText(w, L"The files were decrypted."));
              EXPECT_TRUE(HasText(w, L"Open the folder of the restored files"));
              EXPECT_EQ(18, ImageOf(w, 100));
              EXPECT_EQ(nullptr, PageControl(w, 101));
              EXPECT_EQ(nullptr, PageControl(w, 102));
              PressButton(w, WIZARD_FINALIZE);
          }}},
        &log);
    EXPECT_EQ(RESULT_SUCCESS, result);
    EXPECT_EQ(L"GETPASSWORD GETPASSWORD GETPASSWORD FINISH", log);
    ASSERT_EQ(1u, Copy().m_messages.size());
    const int code = Copy().m_messages[0].second;
    EXPECT_TRUE(code == RESULT_PASSWORD_WRONG || code == RESULT_ENCRYPTION_PASSWORD || code == RESULT_CHECKSUM_ERROR)
        << code;
    EXPECT_TRUE(IsFile(m_data / L"letter (2)/one.txt"));
    EXPECT_TRUE(IsFile(m_data / L"letter/keep.txt"));
    EXPECT_FALSE(IsFile(m_data / L"letter/one.txt"));
}

// A folder page takes only a full folder path; decrypting into a folder that already holds a
// file of the same name fails, is reported, ends the run, and leaves that file as it was.
TEST_F(FileManagerWizards, DecryptToChosenFolder)
{
    const TStrW letter = MakeEncryptedFile(L"letter.zub", L"secret");
    ASSERT_TRUE(m_data.MakeFolder(L"target"));
    ASSERT_TRUE(m_data.WriteFile(L"target/one.txt", "mine", 4));
    const TStrW target = MakeBackslashPath(m_data / L"target");
    std::wstring log;
    const int result = Run(266, Files(letter),
        {{L"GETPASSWORD", [](HWND w, ITask* page) { TypePassword(w, page, L"secret"); }},
         {L"DECRYPTTO", [](HWND w, ITask* page) {
              EXPECT_EQ(std::wstring(MakeBackslashPath(DataOf(page).targetFolder)), ControlText(w, 0));
              EXPECT_FALSE(IsWindowEnabled(PageControl(w, 3)));
              TypeInto(w, 0, L"relative\\folder");
              PressButton(w, WIZARD_NEXT);
          }},
         {L"=DECRYPTTO", [&target](HWND w, ITask*) {
              TypeInto(w, 0, target);
              PressButton(w, WIZARD_NEXT);
          }}},
        &log);
    EXPECT_EQ(RESULT_USER_CANCELED, result);
    EXPECT_EQ(L"GETPASSWORD DECRYPTTO", log);
    ASSERT_EQ(2u, Copy().m_messages.size());
    EXPECT_EQ(L"Enter the full path of a folder, beginning with its drive.", Copy().m_messages[0].first);
    EXPECT_NE(RESULT_SUCCESS, Copy().m_messages[1].second);
    EXPECT_EQ(4, int(CarrierTestFiles::ReadBytes(m_data / L"target/one.txt").size()));
}

// Hiding in a selected sound file, then restoring from it.
TEST_F(FileManagerWizards, HideInSoundAndUnhide)
{
    ASSERT_TRUE(m_data.WriteFile(L"notes.txt", "meeting at noon", 15));
    const TStrW sound = m_data / L"song.wav";
    ASSERT_TRUE(CarrierTestFiles::WriteBytes(sound, CarrierTestFiles::Wav(16, 200000)));
    const std::wstring typed = MakeBackslashPath(sound).GetBuffer();
    std::wstring log;
    int result = Run(264, Files(m_data / L"notes.txt"),
        {{L"SEARCHORSELECT", [](HWND w, ITask*) {
              Picture(w, L"filemanager_wizard_searchorselect");
              EXPECT_EQ(BST_CHECKED, SendMessageW(PageControl(w, 0), BM_GETCHECK, 0, 0));
              ClickControl(w, 1);
              PressButton(w, WIZARD_NEXT);
          }},
         {L"SELECTMEDIA", [&typed](HWND w, ITask*) {
              TypeInto(w, 0, typed.c_str());
              PressButton(w, WIZARD_NEXT);
          }},
         {L"GETNEWPASSWORD", [](HWND w, ITask* page) {
              EXPECT_TRUE(HasText(w, L"Enter the password for the data hidden in \"song.wav\"."));
              TypeNewPassword(w, page);
          }},
         {L"SHREDORIGINALS", [](HWND w, ITask*) { PressButton(w, WIZARD_NEXT); }},
         {L"FINISH", [](HWND w, ITask*) {
              Picture(w, L"filemanager_wizard_finish_hide");
              EXPECT_TRUE(HasText(w, L"The files were hidden in the picture or sound file."));
              EXPECT_TRUE(HasText(w, L"Listen to the sound"));
              EXPECT_EQ(20, ImageOf(w, 102));
              EXPECT_TRUE(HasText(w, L"Send the picture or sound file by e-mail"));
              PressButton(w, WIZARD_FINALIZE);
          }}},
        &log);
    EXPECT_EQ(RESULT_SUCCESS, result);
    EXPECT_EQ(L"SEARCHORSELECT SELECTMEDIA GETNEWPASSWORD SHREDORIGINALS FINISH", log);
    EXPECT_TRUE(Copy().m_messages.empty());

    result = Run(269, Files(sound),
        {{L"GETPASSWORD", [](HWND w, ITask* page) { TypePassword(w, page, kNewPassword); }},
         {L"FINISH", [](HWND w, ITask*) {
              Picture(w, L"filemanager_wizard_finish_unhide");
              EXPECT_TRUE(HasText(w, L"The hidden files were restored."));
              PressButton(w, WIZARD_FINALIZE);
          }}});
    EXPECT_EQ(RESULT_SUCCESS, result);
    EXPECT_EQ(15, int(CarrierTestFiles::ReadBytes(m_data / L"song/notes.txt").size()));
}

// The window's new container: choosing hide, going back and choosing encrypt runs command 262;
// a name typed without extension gets ".zub".
TEST_F(FileManagerWizards, NewContainerChoosesEncryptAfterHide)
{
    const std::wstring typed = MakeBackslashPath(m_data / L"plans").GetBuffer();
    Run(259, TArray<TStrW>(),
        {{L"ENCRYPTORHIDE", [](HWND w, ITask*) {
              ClickControl(w, 1);
              PressButton(w, WIZARD_NEXT);
          }},
         {L"SEARCHORSELECT", [](HWND w, ITask* page) {
              EXPECT_EQ(264u, DataOf(page).command);
              PressButton(w, WIZARD_BACK);
          }},
         {L"ENCRYPTORHIDE", [](HWND w, ITask*) {
              EXPECT_EQ(BST_CHECKED, SendMessageW(PageControl(w, 1), BM_GETCHECK, 0, 0));
              ClickControl(w, 0);
              PressButton(w, WIZARD_NEXT);
          }},
         {L"SELECTZUB", [&typed](HWND w, ITask* page) {
              EXPECT_EQ(262u, DataOf(page).command);
              TypeInto(w, 0, typed.c_str());
              PressButton(w, WIZARD_NEXT);
          }},
         {L"GETNEWPASSWORD", [this](HWND w, ITask* page) {
              EXPECT_STREQ(m_data / L"plans.zub", DataOf(page).path);
              PressButton(w, WIZARD_CANCEL);
          }}});
}

// Extracting the open container: without a selection the "selected only" box is off and
// disabled; a relative folder is refused; the content lands in the folder typed.
TEST_F(FileManagerWizards, ExtractOpenContainer)
{
    const TStrW container = MakeEncryptedFile(L"x.zub", L"secret");
    ASSERT_EQ(RESULT_SUCCESS, Copy().Open(container, TestPassword(L"secret")));
    const std::wstring typed = MakeBackslashPath(m_data / L"out").GetBuffer();
    std::wstring log;
    const int result = Run(516, TArray<TStrW>(),
        {{L"EXTRACTTO", [](HWND w, ITask*) {
              EXPECT_FALSE(IsWindowEnabled(PageControl(w, 3)));
              EXPECT_EQ(BST_UNCHECKED, SendMessageW(PageControl(w, 3), BM_GETCHECK, 0, 0));
              TypeInto(w, 0, L"out");
              PressButton(w, WIZARD_NEXT);
          }},
         {L"=EXTRACTTO", [&typed](HWND w, ITask*) {
              TypeInto(w, 0, typed.c_str());
              PressButton(w, WIZARD_NEXT);
          }},
         {L"FINISH", [](HWND w, ITask*) {
              Picture(w, L"filemanager_wizard_finish_extract");
              EXPECT_TRUE(HasText(w, L"The files were extracted."));
              EXPECT_TRUE(HasText(w, L"Open the folder of the extracted files"));
              PressButton(w, WIZARD_FINALIZE);
          }}},
        &log);
    EXPECT_EQ(RESULT_SUCCESS, result);
    EXPECT_EQ(L"EXTRACTTO FINISH", log);
    ASSERT_EQ(1u, Copy().m_messages.size());
    EXPECT_TRUE(IsFile(m_data / L"out/one.txt"));
    ASSERT_EQ(RESULT_SUCCESS, Copy().Close(0, 0));
}
