// The compose window, shown modally and driven with real messages: the attachment list (added
// once, shown sorted, the selected rows removed through the popup menu's command), the smallest
// size, Enter, the save-changes question on closing, and Send and Save through the stand-in mail
// client and the builder library.
#include "features/emailencryption/compose/DlgEmailEncryptionMakeMail.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/system/ProcessStart.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/testing/MailClient.h"
#include "features/emailencryption/testing/MapiSetting.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/OpenFileDialog.h"
#include "product/ui/SaveFileDialog.h"
#include "sfx/testing/SfxProgramRun.h"
#include "shredding/EngineShredder.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::EmailEncryption::Testing;
using namespace Velmorak::TestWindows;

namespace {

// The user: types the password, answers the save-changes question as told, and what was shown.
class CScriptedUI : public CUI {
public:
    int GetNewPasswordDlg(const wchar_t*, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        ++m_passwordPages;
        password.SetPassword(L"P");
        return RESULT_SUCCESS;
    }
    int AskQuestion(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_questions.push_back(text ? text : L"");
        return m_answer;
    }
    int AskYesNo(const wchar_t*, int, const wchar_t*, int) override { return 0; }
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        m_information.push_back(text ? text : L"");
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_errors.push_back(std::wstring(message ? message : L"") + L" " + std::to_wstring(code));
    }

    int m_answer = RESULT_USER_CANCELED;
    int m_passwordPages = 0;
    std::vector<std::wstring> m_questions, m_information, m_errors;
};

// The open-file dialog answers with the files it is given.
class CScriptedOpen : public IOpenFileDialog {
public:
    int ShowOpenFileDialog(HWND, const wchar_t*, int multiSelect, TArray<TStrW>& files) override
    {
        m_multiSelect = multiSelect;
        for (const std::wstring& file : m_files)
            files.Add(TStrW(file.c_str()));
        return m_files.empty() ? RESULT_USER_CANCELED : RESULT_SUCCESS;
    }
    int BrowseForFolder(HWND, const wchar_t*, TStrW&) override { return RESULT_USER_CANCELED; }

    std::vector<std::wstring> m_files;
    int m_multiSelect = -1;
};

std::wstring g_saveName;
int g_saveCalls = 0;
BOOL WINAPI AnswerSave(OPENFILENAMEW* ofn)
{
    ++g_saveCalls;
    if (g_saveName.empty())
        return FALSE;
    lstrcpynW(ofn->lpstrFile, g_saveName.c_str(), ofn->nMaxFile);
    return TRUE;
}

int IgnoreStart(const wchar_t*, bool, bool, DWORD*)
{
    return RESULT_SUCCESS;
}

// The rows of the list as shown.
std::vector<std::wstring> Rows(HWND list)
{
    std::vector<std::wstring> rows;
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        rows.push_back(text);
    }
    return rows;
}

void SelectRow(HWND list, int row)
{
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

class ComposeDialog : public ::testing::Test {
protected:
    ComposeDialog() : m_mapi(L"1"), m_temp(std::string(TStrA(m_folder / L"temp").GetBuffer()))
    {
        CreateDirectoryW(MakeBackslashPath(m_folder / L"temp"), nullptr);
        InstallShredEngine();
        m_env.m_product->GetConfig()->SetPath(m_key.Path());
        (void)m_ui.SetProduct(m_env.m_product.get()); // the answer is the interface version; a mismatch was reported
        m_ui.CopyFrom(&m_env.m_ui);
        m_previousOpen = SetOpenFileDialog(&m_open);
        m_previousSave = SetSaveFileNameFunction(AnswerSave);
        m_previousStart = ReplaceProgramStart(IgnoreStart);
        SetEnvironmentVariableW(L"VELMORAK_MAILBOX", MakeBackslashPath(m_folder / L"mailbox"));
        SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", L"send");
        CEmailEncryptionConfig config;
        config.SetPath(m_key.Path());
        config.WriteFileType(FILETYPE_CABINET);
        g_saveName.clear();
        g_saveCalls = 0;
    }
    ~ComposeDialog() override
    {
        for (const wchar_t* name : {L"VELMORAK_MAILBOX", L"VELMORAK_MAIL_ANSWER"})
            SetEnvironmentVariableW(name, nullptr);
        ReplaceProgramStart(m_previousStart);
        SetSaveFileNameFunction(m_previousSave);
        SetOpenFileDialog(m_previousOpen);
    }
    std::wstring File(const wchar_t* name)
    {
        EXPECT_TRUE(m_folder.WriteFile(name, "content", 7));
        return MakeBackslashPath(m_folder / name).GetBuffer();
    }
    // Runs the window with the steps; whether it ended by itself (not by the test driver).
    bool Run(std::vector<CModalDriver::Step> steps)
    {
        CDlgEmailEncryptionMakeMail dialog(m_ui);
        m_dialog = &dialog;
        CModalDriver driver(std::move(steps));
        (void)dialog.DoModal(nullptr);
        m_dialog = nullptr;
        return driver.SawDialog() && !driver.EndedByDriver();
    }
    HWND List() { return m_dialog->GetControlWindow(CDlgEmailEncryptionMakeMail::ID_LISTATTACHMENTS); }
    void Click(int id)
    {
        SendMessageW(m_dialog->GetControlWindow(id), BM_CLICK, 0, 0);
        PumpPending();
    }

    CTestProductUI m_env;
    CTestRegistryKey m_key;
    CTestFolder m_folder;
    CRegisteredMailClient m_client;
    CMapiSetting m_mapi;
    Sfx::CSfxTempFolderScope m_temp;
    CScriptedUI m_ui;
    CScriptedOpen m_open;
    IOpenFileDialog* m_previousOpen = nullptr;
    SaveFileNameFunction m_previousSave = nullptr;
    ProgramStartReplacement m_previousStart = nullptr;
    CDlgEmailEncryptionMakeMail* m_dialog = nullptr;
};

// The roads from the window, an entry of their own: each builds real packages.
class ComposeDialogRoads : public ComposeDialog {};

} // namespace

// Files added through the button are listed once and sorted; rows 2 and 0, selected in that
// order, are removed by the popup menu's command; the window keeps its smallest size and stays
// open on Enter; with content, closing asks and Cancel keeps it, No closes.
TEST_F(ComposeDialog, AttachmentListSizeAndClosing)
{
    const std::wstring c = File(L"c.txt"), a = File(L"a.txt"), d = File(L"d.txt"), b = File(L"b.txt");
    std::vector<std::wstring> added, again, left;
    int count = 0;
    RECT small = {};
    bool openAfterEnter = false, openAfterCancel = false;
    EXPECT_TRUE(Run({[&](HWND) {
                         m_open.m_files = {c, a, d};
                         Click(CDlgEmailEncryptionMakeMail::ID_BUTTONADDFILE);
                         added = Rows(List());
                         m_open.m_files = {a, b};
                         Click(CDlgEmailEncryptionMakeMail::ID_BUTTONADDFILE);
                         again = Rows(List());
                         count = m_dialog->GetAttachments().GetCount();
                         SelectRow(List(), 2);
                         SelectRow(List(), 0);
                         const int item = m_dialog->GetControlId(L"ItemRemoveFile", true);
                         SendMessageW(m_dialog->GetHandle(), WM_COMMAND, MAKEWPARAM(item, 0), 0);
                         PumpPending();
                         left = Rows(List());
                     },
                     [&](HWND dialog) {
                         MINMAXINFO info = {};
                         SendMessageW(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
                         small = {0, 0, info.ptMinTrackSize.x, info.ptMinTrackSize.y};
                         SetFocus(List());
                         PostMessageW(List(), WM_KEYDOWN, VK_RETURN, 0);
                         PostMessageW(List(), WM_KEYUP, VK_RETURN, 0);
                     },
                     [&](HWND dialog) {
                         // the driver finds the window still shown after the keys were handled
                         openAfterEnter = dialog == m_dialog->GetHandle();
                         m_ui.m_answer = RESULT_USER_CANCELED;
                         PostMessageW(dialog, WM_CLOSE, 0, 0);
                     },
                     [&](HWND dialog) {
                         PumpPending();
                         openAfterCancel = IsWindow(dialog) && IsWindowVisible(dialog);
                         m_ui.m_answer = IDNO;
                         PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                     }}));
    EXPECT_EQ((std::vector<std::wstring>{L"a.txt", L"c.txt", L"d.txt"}), added);
    EXPECT_EQ((std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt", L"d.txt"}), again);
    EXPECT_EQ(4, count) << "a file added twice is listed once";
    EXPECT_EQ(1, m_open.m_multiSelect);
    EXPECT_EQ((std::vector<std::wstring>{L"b.txt", L"d.txt"}), left);
    EXPECT_GE(small.right - small.left, CDlgEmailEncryptionMakeMail::MIN_WIDTH);
    EXPECT_GE(small.bottom - small.top, CDlgEmailEncryptionMakeMail::MIN_HEIGHT);
    EXPECT_TRUE(openAfterEnter) << "Enter does not close the window";
    EXPECT_TRUE(openAfterCancel) << "Cancel on the question keeps the window";
    ASSERT_EQ(2u, m_ui.m_questions.size());
    EXPECT_EQ(std::wstring(LoadStringTableText(L"IDS_QIW_ASK_SAVECHANGES").GetBuffer()), m_ui.m_questions[0]);
    EXPECT_EQ(0, g_saveCalls) << "No closes without saving";

    // nothing in it: no question
    m_ui.m_questions.clear();
    EXPECT_TRUE(Run({[&](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }}));
    EXPECT_TRUE(m_ui.m_questions.empty());
}

// Send hands the package to the mail client and leaves the content in the window. Yes on the
// question saves: a save cancelled in the save-as dialog keeps the window, a saved package
// closes it. (A road's wait window runs the driver's ticks, so each road runs in the last step.)
TEST_F(ComposeDialogRoads, SendAndSave)
{
    ASSERT_TRUE(m_client.Registered());
    const std::wstring offer = File(L"offer.txt");
    bool openAfterSend = false, openAfterFailedSave = false;
    int rowsAfterSend = 0;
    std::wstring textAfterSend;
    m_ui.m_answer = IDNO;
    EXPECT_TRUE(Run({[&](HWND dialog) {
        m_open.m_files = {offer};
        Click(CDlgEmailEncryptionMakeMail::ID_BUTTONADDFILE);
        SetWindowTextW(m_dialog->GetControlWindow(CDlgEmailEncryptionMakeMail::ID_EDITTEXT), L"Hi");
        Click(CDlgEmailEncryptionMakeMail::ID_BUTTONSEND);
        openAfterSend = IsWindowVisible(dialog) != FALSE;
        rowsAfterSend = int(Rows(List()).size());
        textAfterSend = WindowText(m_dialog->GetControlWindow(CDlgEmailEncryptionMakeMail::ID_EDITTEXT));
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }}));
    EXPECT_TRUE(m_ui.m_errors.empty()) << m_ui.m_errors.front();
    EXPECT_EQ((std::vector<std::wstring>{LoadStringTableText(L"IDS_QIW_MSG_SEND_SUCCESS").GetBuffer()}),
              m_ui.m_information)
        << "a send says that the mail went to the mail program";
    EXPECT_TRUE(m_ui.m_questions.empty()) << "closing after a send does not claim the message was not sent";
    std::string mail;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"mailbox/mail1.eml", mail)) << "Send reaches the mailbox";
    EXPECT_NE(std::string::npos, mail.find("velmorak.cab"));
    EXPECT_TRUE(openAfterSend);
    EXPECT_EQ(1, rowsAfterSend);
    EXPECT_EQ(L"Hi", textAfterSend);
    EXPECT_EQ(0, g_saveCalls);

    m_ui.m_answer = RESULT_SUCCESS;
    EXPECT_TRUE(Run({[&](HWND dialog) {
                         m_open.m_files = {offer};
                         Click(CDlgEmailEncryptionMakeMail::ID_BUTTONADDFILE);
                         PostMessageW(dialog, WM_CLOSE, 0, 0);
                     },
                     [&](HWND dialog) {
                         if (g_saveCalls < 1) {
                             CModalDriver::Again();
                             return;
                         }
                         PumpPending();
                         openAfterFailedSave = dialog == m_dialog->GetHandle() && IsWindowVisible(dialog);
                         g_saveName = MakeBackslashPath(m_folder / L"saved.cab").GetBuffer();
                         PostMessageW(dialog, WM_CLOSE, 0, 0);
                     }}));
    EXPECT_TRUE(openAfterFailedSave) << "a save cancelled in the save-as dialog keeps the window";
    EXPECT_EQ(2, g_saveCalls);
    EXPECT_EQ(2u, m_ui.m_questions.size()) << "asked twice in the second run, not after the send";
    std::string cabinet;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"saved.cab", cabinet));
    EXPECT_EQ("MSCF", cabinet.substr(0, 4));
}

// After "Save as file" the saved content closes without the question; a content changed after
// the save asks again.
TEST_F(ComposeDialogRoads, ClosingAfterSaveAsksOnlyForChanges)
{
    const std::wstring offer = File(L"offer.txt");
    g_saveName = MakeBackslashPath(m_folder / L"kept.cab").GetBuffer();
    m_ui.m_answer = RESULT_USER_CANCELED;
    bool openAfterChangedClose = false;
    EXPECT_TRUE(Run({[&](HWND dialog) {
        m_open.m_files = {offer};
        Click(CDlgEmailEncryptionMakeMail::ID_BUTTONADDFILE);
        HWND edit = m_dialog->GetControlWindow(CDlgEmailEncryptionMakeMail::ID_EDITTEXT);
        SetWindowTextW(edit, L"Hi");
        Click(CDlgEmailEncryptionMakeMail::ID_BUTTONSAVE);
        // changed after the save: the question comes, Cancel keeps the window
        SetWindowTextW(edit, L"Hi!");
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        openAfterChangedClose = IsWindow(dialog) && IsWindowVisible(dialog);
        // as saved again: it closes without asking
        SetWindowTextW(edit, L"Hi");
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }}));
    EXPECT_TRUE(m_ui.m_errors.empty()) << m_ui.m_errors.front();
    EXPECT_EQ(1, g_saveCalls);
    ASSERT_EQ(1u, m_ui.m_questions.size()) << "only the changed content asks";
    EXPECT_TRUE(openAfterChangedClose);
    std::string cabinet;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"kept.cab", cabinet));
}

// With no mail program Send says so before anything is built: Simple MAPI switched off, no mail
// client registered, a registered client whose library is missing.
TEST_F(ComposeDialog, SendWithoutMailProgramSaysSo)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* mapi;
        const wchar_t* client; // the default of Software\Clients\Mail; null: the stand-in
    };
    const Case cases[] = {{L"switched off", L"0", nullptr},
                          {L"no client", L"1", L""},
                          {L"library missing", L"1", L"Velmorak Missing Mail"}};
    const std::wstring offer = File(L"offer.txt");
    for (const Case& row : cases) {
        CMapiSetting mapi(row.mapi);
        HKEY mail = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &mail, nullptr));
        if (row.client) {
            RegSetValueExW(mail, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(row.client),
                           DWORD((lstrlenW(row.client) + 1) * sizeof(wchar_t)));
            HKEY missing = nullptr;
            if (row.client[0] &&
                RegCreateKeyExW(mail, row.client, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &missing, nullptr) ==
                    ERROR_SUCCESS) {
                const wchar_t* path = L"C:\\nowhere\\nomail.dll";
                RegSetValueExW(missing, L"DLLPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                               DWORD((lstrlenW(path) + 1) * sizeof(wchar_t)));
                RegCloseKey(missing);
            }
        }
        m_ui.m_errors.clear();
        m_ui.m_information.clear();
        m_ui.m_passwordPages = 0;
        m_ui.m_answer = IDNO;
        EXPECT_FALSE(HasUsableMailClient()) << row.name;
        EXPECT_TRUE(Run({[&](HWND dialog) {
            m_open.m_files = {offer};
            Click(CDlgEmailEncryptionMakeMail::ID_BUTTONADDFILE);
            Click(CDlgEmailEncryptionMakeMail::ID_BUTTONSEND);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }}));
        const std::wstring expected = std::wstring(LoadStringTableText(L"IDS_QIW_ERR_NOMAILCLIENT").GetBuffer()) +
                                      L" " + std::to_wstring(RESULT_NOT_SUPPORTED);
        EXPECT_EQ((std::vector<std::wstring>{expected}), m_ui.m_errors) << row.name;
        EXPECT_EQ(0, m_ui.m_passwordPages) << row.name << ": nothing is built";
        EXPECT_TRUE(m_ui.m_information.empty()) << row.name;
        // the stand-in registered again for the next row
        RegSetValueExW(mail, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(CRegisteredMailClient::NAME),
                       DWORD((lstrlenW(CRegisteredMailClient::NAME) + 1) * sizeof(wchar_t)));
        if (row.client && row.client[0])
            RegDeleteKeyW(mail, row.client);
        RegCloseKey(mail);
    }
    EXPECT_TRUE(HasUsableMailClient()) << "the stand-in counts as a mail program";
}
