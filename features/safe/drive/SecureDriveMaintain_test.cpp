// A closed safe's password changed and its container moved, with the save dialogue answered
// through its seam and the user's side from a script.
#include "features/safe/testing/SafeDriveTest.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/registry/UserFolders.h"
#include "core/testing/TestDrive.h"
#include "product/ui/SaveFileDialog.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using Safe::CSecureDrive;

const wchar_t kMaintainPassword[] = L"open sesame 7";

std::wstring MaintainText(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

// Answers the save dialogue with the queued paths ('\' form, empty: cancel) and records what
// each call was given.
struct CSaveDialogScript {
    struct Call {
        std::wstring title, initialDir, proposed, defaultExtension;
        std::vector<std::wstring> filter;
        DWORD flags = 0;
        DWORD size = 0;
    };
    static CSaveDialogScript*& Current()
    {
        static CSaveDialogScript* current = nullptr;
        return current;
    }
    static BOOL WINAPI Answer(OPENFILENAMEW* ofn)
    {
        CSaveDialogScript& self = *Current();
        Call call;
        call.title = ofn->lpstrTitle ? ofn->lpstrTitle : L"";
        call.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : L"";
        call.proposed = ofn->lpstrFile;
        call.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : L"";
        for (const wchar_t* p = ofn->lpstrFilter; p && *p; p += wcslen(p) + 1)
            call.filter.push_back(p);
        call.flags = ofn->Flags;
        call.size = ofn->lStructSize;
        self.calls.push_back(call);
        if (self.answers.empty() || self.answers.front().empty()) {
            if (!self.answers.empty())
                self.answers.pop_front();
            return FALSE;
        }
        lstrcpynW(ofn->lpstrFile, self.answers.front().c_str(), ofn->nMaxFile);
        self.answers.pop_front();
        return TRUE;
    }
    CSaveDialogScript()
    {
        Current() = this;
        m_previous = SetSaveFileNameFunction(Answer);
    }
    ~CSaveDialogScript()
    {
        SetSaveFileNameFunction(m_previous);
        Current() = nullptr;
    }
    std::deque<std::wstring> answers;
    std::vector<Call> calls;
    SaveFileNameFunction m_previous;
};

wchar_t FreeLetter()
{
    for (wchar_t l = L'W'; l > L'D'; --l) {
        const wchar_t root[] = {l, L':', L'\\', 0};
        const UINT type = GetDriveTypeW(root);
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
            return l;
    }
    return 0;
}

class SafeMaintenance : public CSafeDriveTest {
protected:
    std::unique_ptr<CTestSecureDrive> NewSafe(const wchar_t* name, bool container = true)
    {
        const TStrW file =
            container ? NewContainer((std::wstring(name) + L".kbn").c_str(), kMaintainPassword) : Container(L"missing.kbn");
        Safe::CSecureDriveConfig config;
        config.SetPath(m_key.Sub(L"Safe/Enum/key-") + name);
        config.SetID(name);
        config.SetFile(file);
        return std::make_unique<CTestSecureDrive>(nullptr, &m_product, &m_engine2, nullptr,
                                                  TStrW(L"key-") + name, 0);
    }
    // Whether the container opens with the password and holds the note written before.
    std::string NoteIn(const TStrW& file, const wchar_t* password)
    {
        const wchar_t letter[] = {FreeLetter(), L':', 0};
        if (m_engine.Mount(letter, file, TextPassword(password), 1) != RESULT_SUCCESS)
            return "(no mount)";
        const std::string note = FileBytes((std::wstring(letter) + L"\\note.txt").c_str());
        EXPECT_EQ(m_engine.Unmount(letter, 1), RESULT_SUCCESS);
        return note;
    }
    void WriteNote(const TStrW& file)
    {
        const wchar_t letter[] = {FreeLetter(), L':', 0};
        ASSERT_EQ(m_engine.Mount(letter, file, TextPassword(kMaintainPassword), 0), RESULT_SUCCESS);
        ASSERT_TRUE(PutFileBytes((std::wstring(letter) + L"\\note.txt").c_str(), "kept across the move"));
        ASSERT_EQ(m_engine.Unmount(letter, 1), RESULT_SUCCESS);
    }
};

// The old password on the first page, the new one on the second: the container takes the new
// one, which bears the safe's name; the same password again changes nothing and the engine is
// not asked. An open safe is neither changed, moved nor deleted.
TEST_F(SafeMaintenance, ChangePassword)
{
    auto drive = NewSafe(L"Changed");
    const TStrW file = drive->GetConfig().GetFile();
    m_ui.m_texts[L"IDS_SAFE_DLG_SETPASSWORD"] = L"new for %s";
    m_ui.m_passwords = {kMaintainPassword, kMaintainPassword};
    EXPECT_EQ(drive->ChangePassword(&m_ui), RESULT_SUCCESS);
    const std::wstring drv = MaintainText(GetPathDrive(file).ToUpper());
    const std::vector<std::wstring> same = {L"getpw:IDS_SAFE_GETPASSWORD_PRE_CHANGE|Changed", L"newpw:new for Changed|" + drv,
                                            L"info:IDS_SAFE_MSG_PASSWORD_IDENTICAL|"};
    EXPECT_EQ(m_ui.m_log, same);
    EXPECT_EQ(m_engine2.m_passwordChanges, 0);

    m_ui.m_log.clear();
    m_ui.m_passwords = {L"not it", kMaintainPassword, L"brand new 9"};
    EXPECT_EQ(drive->ChangePassword(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:IDS_SAFE_MSG_PASSWORD_CHANGED|"});
    EXPECT_EQ(m_engine2.m_passwordChanges, 1);
    EXPECT_EQ(m_engine2.m_newAlias, L"Changed") << "the new password bears the safe's name";
    EXPECT_EQ(m_engine.CheckPassword(file, TextPassword(kMaintainPassword)), RESULT_ENCRYPTION_PASSWORD);
    EXPECT_EQ(m_engine.CheckPassword(file, TextPassword(L"brand new 9")), RESULT_SUCCESS);
    CPassword typed = TextPassword(L"brand new 9");
    TArray<TStrW> devices, files, ids;
    ASSERT_EQ(drive->Open(&m_ui, &typed, &devices, &files, &ids, 1, 0), RESULT_SUCCESS)
        << "busy and open were cleared";

    // an open safe keeps its password
    m_ui.m_log.clear();
    EXPECT_EQ(drive->ChangePassword(&m_ui), RESULT_SERVER_STATUS);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"info:IDS_SAFE_MSG_CHANGEPASSWORD_WRONGSTATUS|"});
    EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SERVER_STATUS);
    EXPECT_EQ(m_ui.m_log.size(), 1u) << "the move refuses an open safe silently";
    m_ui.m_yesNo = {1, 1};
    m_ui.m_passwords = {L"brand new 9"};
    EXPECT_EQ(drive->Delete(&m_ui), RESULT_SERVER_STATUS);
    EXPECT_EQ(m_ui.m_log.size(), 1u) << "the deletion refuses an open safe before asking";
    EXPECT_TRUE(IsFile(file));
    EXPECT_EQ(MaintainText(drive->GetID()), L"Changed");
    CSafeScriptedUI quiet;
    ASSERT_EQ(drive->Close(&quiet, 1), RESULT_SUCCESS);

    // either page cancelled: 40 and no word
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        m_ui.m_log.clear();
        m_ui.m_passwords = page ? std::deque<std::wstring>{L"brand new 9", L""} : std::deque<std::wstring>{L""};
        EXPECT_EQ(drive->ChangePassword(&m_ui), RESULT_USER_CANCELED);
        EXPECT_TRUE(m_ui.Entries(L"info:").empty());
        EXPECT_EQ(m_engine2.m_passwordChanges, 1);
    }
    // a safe without container
    auto missing = NewSafe(L"Missing", false);
    m_ui.m_log.clear();
    EXPECT_EQ(missing->ChangePassword(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(missing->MoveContainer(&m_ui), RESULT_ERROR);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>(2, L"info:IDS_SAFE_MSG_NOTINITIALIZED|"));
}

// A deletion is told only once the safe's key is gone: while the key stays, the safe stays in the
// list, so the user hears that it was not deleted, also after its container went.
TEST_F(SafeMaintenance, DeletedOnlyWithItsKey)
{
    auto drive = NewSafe(L"Deleted");
    const TStrW file = drive->GetConfig().GetFile();
    m_ui.m_texts[L"IDS_SAFE_ERR_DELETE"] = L"%s not deleted";
    m_ui.m_texts[L"IDS_SAFE_MSG_DELETE_SUCCESS"] = L"%s deleted";
    drive->m_configurationRemoval = RESULT_FILE_ACCESSDENIED;
    m_ui.m_yesNo = {1, 1};
    m_ui.m_passwords = {kMaintainPassword};
    EXPECT_EQ(drive->Delete(&m_ui), RESULT_FILE_ACCESSDENIED);
    EXPECT_FALSE(IsFile(file));
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:Deleted not deleted|" +
                                                                   std::to_wstring(RESULT_FILE_ACCESSDENIED)});
    EXPECT_TRUE(m_ui.Entries(L"info:").empty()) << "told deleted while its key stays";

    // the next try, with the container gone, asks once and removes the key
    m_ui.m_log.clear();
    drive->m_configurationRemoval = RESULT_SUCCESS;
    m_ui.m_yesNo = {1};
    EXPECT_EQ(drive->Delete(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:Deleted deleted|"});
    EXPECT_TRUE(m_ui.Entries(L"error:").empty());
}

// A move into the documents folder: the copy is the container, the old file is gone, and the
// user is told the folder by its name; into a subfolder, by the full path.
TEST_F(SafeMaintenance, MoveIntoTheDocuments)
{
    const TStrW documents = GetUserDocumentsDir();
    if (documents.IsEmpty())
        GTEST_SKIP() << "no documents folder in this prefix";
    auto drive = NewSafe(L"Moved");
    const TStrW file = drive->GetConfig().GetFile();
    WriteNote(file);
    const std::wstring name = L"moved-" + std::to_wstring(GetCurrentProcessId()) + L".kbn";
    const TStrW target = documents + name.c_str();
    CSaveDialogScript dialog;
    dialog.answers = {SystemPath(target)};
    m_ui.m_yesNo = {1};
    m_ui.m_texts[L"IDS_SAFE_MSG_NEWDATABASELOCATION"] = L"now in <PATH/>";
    m_ui.m_texts[L"IDS_FOLDERNAME_DOCUMENTS"] = L"My Documents";
    EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(MaintainText(drive->GetConfig().GetFile()), MaintainText(target));
    EXPECT_FALSE(IsFile(file));
    EXPECT_EQ(NoteIn(target, kMaintainPassword), "kept across the move");
    const std::vector<std::wstring> told = {L"ask:IDS_SAFE_ASK_REALLYMOVEDATABASE|",
                                            L"wait:IDS_SAFE_DLG_MOVEDATABASE_PROCESS", L"wait-end",
                                            L"info:now in My Documents|"};
    EXPECT_EQ(m_ui.m_log, told);
    ASSERT_EQ(dialog.calls.size(), 1u);
    const CSaveDialogScript::Call& call = dialog.calls[0];
    EXPECT_EQ(call.title, L"IDS_SAFE_SETUP_DLG_BROWSENEWDIR");
    EXPECT_EQ(call.proposed, SystemPath(file));
    EXPECT_EQ(call.initialDir, SystemPath(Safe::GetContainerFolder(file)));
    EXPECT_EQ(call.filter, (std::vector<std::wstring>{L"IDS_SAFE_FILTER_KBN", L"*.kbn"}));
    EXPECT_EQ(call.flags, DWORD(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_LONGNAMES));

    // on into a subfolder
    const TStrW sub = documents + (L"sub-" + std::to_wstring(GetCurrentProcessId())).c_str();
    ASSERT_TRUE(CreateDirectoryW(SystemPath(sub).c_str(), nullptr));
    const TStrW deeper = sub + L"/inner.kbn";
    dialog.answers = {SystemPath(deeper)};
    m_ui.m_log.clear();
    m_ui.m_yesNo = {1};
    EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:now in " + SystemPath(deeper) + L"|"});
    EXPECT_FALSE(IsFile(target));
    EXPECT_EQ(NoteIn(deeper, kMaintainPassword), "kept across the move");
    DeleteFileW(SystemPath(deeper).c_str());
    RemoveDirectoryW(SystemPath(sub).c_str());
}

// The container itself under another spelling is no move: nothing is copied or shredded.
TEST_F(SafeMaintenance, SameFileIsNoMove)
{
    auto drive = NewSafe(L"VeryLongContainerName");
    const TStrW file = drive->GetConfig().GetFile();
    WriteNote(file);
    // another case, a second name of the same file, and the short name where the file system
    // keeps one
    const TStrW link = Container(L"second-name.kbn");
    ASSERT_TRUE(CreateHardLinkW(SystemPath(link).c_str(), SystemPath(file).c_str(), nullptr));
    std::vector<std::wstring> spellings = {SystemPath(file), SystemPath(file.ToUpper()), SystemPath(link)};
    wchar_t shortName[MAX_PATH] = {};
    if (GetShortPathNameW(SystemPath(file).c_str(), shortName, MAX_PATH) && SystemPath(file) != shortName)
        spellings.push_back(shortName);
    for (const std::wstring& spelling : spellings) {
        SCOPED_TRACE(::testing::PrintToString(spelling));
        CSaveDialogScript dialog;
        dialog.answers = {spelling};
        m_ui.m_log.clear();
        m_ui.m_yesNo = {1, 1};
        EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SUCCESS);
        EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:IDS_SAFE_ERR_DATABASECOPY_NOMOVEMENT|"});
        EXPECT_TRUE(m_ui.Entries(L"wait:").empty());
        EXPECT_EQ(MaintainText(drive->GetConfig().GetFile()), MaintainText(file));
        EXPECT_EQ(NoteIn(file, kMaintainPassword), "kept across the move");
    }
    EXPECT_TRUE(Safe::IsSameFile(file, file.ToUpper()));
    EXPECT_FALSE(Safe::IsSameFile(file, Container(L"other.kbn")));
    EXPECT_TRUE(Safe::IsSameFile(Container(L"Other.kbn"), Container(L"OTHER.KBN"))) << "neither exists";
}

// Refusals on the way: a folder that does not exist asks again, an existing file is asked
// about (No asks again), a copy that fails keeps everything, a cancel ends quietly.
TEST_F(SafeMaintenance, MoveRefusals)
{
    auto drive = NewSafe(L"Staying");
    const TStrW file = drive->GetConfig().GetFile();
    WriteNote(file);
    const TStrW existing = Container(L"existing.kbn");
    ASSERT_TRUE(PutFileBytes(SystemPath(existing).c_str(), "someone else's"));
    ASSERT_TRUE(SetFileAttributesW(SystemPath(existing).c_str(), FILE_ATTRIBUTE_READONLY));
    CSaveDialogScript dialog;
    dialog.answers = {SystemPath(Container(L"nowhere/x.kbn")), SystemPath(existing), SystemPath(existing)};
    m_ui.m_yesNo = {1, 0, 1};
    EXPECT_NE(drive->MoveContainer(&m_ui), RESULT_SUCCESS);
    const std::vector<std::wstring> told = {L"ask:IDS_SAFE_ASK_REALLYMOVEDATABASE|",
                                            L"info:IDS_SAFE_SETUP_ERR_NOVALIDDIRECTORY|",
                                            L"ask:IDS_SAFE_ASK_DATABASECOPY_OVERWRITE|",
                                            L"ask:IDS_SAFE_ASK_DATABASECOPY_OVERWRITE|",
                                            L"wait:IDS_SAFE_DLG_MOVEDATABASE_PROCESS",
                                            L"error:IDS_SAFE_ERR_DATABASECOPY_FAILED|0",
                                            L"wait-end"};
    EXPECT_EQ(m_ui.m_log, told);
    ASSERT_EQ(dialog.calls.size(), 3u);
    EXPECT_EQ(dialog.calls[2].initialDir, SystemPath(Safe::GetContainerFolder(existing)));
    EXPECT_EQ(MaintainText(drive->GetConfig().GetFile()), MaintainText(file));
    EXPECT_EQ(NoteIn(file, kMaintainPassword), "kept across the move");
    EXPECT_EQ(FileBytes(SystemPath(existing).c_str()), "someone else's");
    SetFileAttributesW(SystemPath(existing).c_str(), FILE_ATTRIBUTE_NORMAL);

    m_ui.m_log.clear();
    m_ui.m_yesNo = {1};
    dialog.answers = {L""};
    EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"ask:IDS_SAFE_ASK_REALLYMOVEDATABASE|"});
    m_ui.m_log.clear();
    EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SUCCESS) << "No to the first question";
    EXPECT_EQ(dialog.calls.size(), 4u);
}

// With "Safe_bAllowNetworkCreation" set, a place on a network drive is refused and the dialogue
// opens again; a local place is taken.
TEST_F(SafeMaintenance, MoveNotOntoTheNetwork)
{
    CTestDrive network(DRIVE_REMOTE);
    if (!network.IsMapped())
        GTEST_SKIP() << network.Why();
    auto drive = NewSafe(L"Local");
    const TStrW file = drive->GetConfig().GetFile();
    m_product.m_allowNetworkCreation = 1;
    CSaveDialogScript dialog;
    const TStrW local = Container(L"elsewhere.kbn");
    dialog.answers = {SystemPath(network.Root() + L"net.kbn"), SystemPath(local)};
    m_ui.m_yesNo = {1};
    EXPECT_EQ(drive->MoveContainer(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_SETUP_ERR_FILE_ON_NETWORK|0"});
    EXPECT_EQ(dialog.calls.size(), 2u);
    EXPECT_EQ(MaintainText(drive->GetConfig().GetFile()), MaintainText(local));
    EXPECT_FALSE(IsFile(file));
    EXPECT_FALSE(IsFile(network.Root() + L"net.kbn"));
}

// The filter buffer: every entry with its NUL and one more at the end; none for no list.
TEST(SafeSaveDialog, FilterBuffer)
{
    TArray<TStrW> filters;
    filters.Add(TStrW(L"Safes"));
    filters.Add(TStrW(L"*.kbn"));
    std::unique_ptr<wchar_t[]> buffer(BuildFileDialogFilter(&filters));
    EXPECT_EQ(std::wstring(buffer.get(), 13), std::wstring(L"Safes\0*.kbn\0\0", 13));
    EXPECT_EQ(BuildFileDialogFilter(nullptr), nullptr);
    const struct { const wchar_t* path; const wchar_t* folder; } rows[] = {
        {L"C:/a/b.kbn", L"C:/a/"}, {L"C:/a/", L"C:/a/"}, {L"b.kbn", L""}, {L"C:/a*/", L"C:/a*/"}, {L"", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MaintainText(Safe::GetContainerFolder(row.path)), row.folder) << row.path;
}

} // namespace
} // namespace Velmorak
