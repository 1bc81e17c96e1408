// Tests of the password manager object on real files: creating, opening, writing, closing and
// re-keying the database, its states and messages, and what a failed read or write leaves.
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "crypto/format/EncryptedFileFormat.h"
#include "FileContents.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using Velmorak::Encryption::QALT;

namespace {

// A manager with its host and a scripted UI.
struct Fixture {
    CTestHost host;
    CScriptedUI ui;
    CTestManager manager{host};

    TStrW DefaultPath() { return host.m_dataFolder + L"password.zub"; }
    TStrW Setting(const wchar_t* name)
    {
        TStrW text;
        (void)RegistryReadString(HKEY_CURRENT_USER, host.SettingsKey(), name, text);
        return text;
    }
    void AddRecord(const wchar_t* title, const wchar_t* password)
    {
        CPasswordEntry entry;
        entry.InitNewRecord(title, password);
        ASSERT_GE(manager.GetDatabaseTree().AddRecord(entry), 0);
    }
    // A database with two records, written and closed.
    void MakeDatabase(const wchar_t* password)
    {
        CPassword typed = Typed(password);
        ASSERT_EQ(manager.Open(ui, typed, 1), RESULT_SUCCESS);
        AddRecord(L"Bank", L"1234");
        AddRecord(L"Mail", L"m@il");
        ASSERT_EQ(manager.Close(ui, 1), RESULT_SUCCESS);
        ui.m_log.clear();
    }
};

std::vector<std::wstring> Titles(CPasswordDatabase& database)
{
    std::vector<std::wstring> titles;
    CPasswordEntry view;
    for (int i = 0; i < database.GetRecordCount(); ++i)
        if (database.AttachRecord(i, view))
            titles.push_back(view.GetTitle().GetBuffer());
    return titles;
}

// Writes a database file whose content holds the given child 300.
void WriteContent(const TStrW& path, const CVariant& tree, const wchar_t* password)
{
    ASSERT_EQ(CreateDirectoryTree(GetFileObjectPathComponent(path)), RESULT_SUCCESS);
    QALT file;
    ASSERT_EQ(file.Open(L""), RESULT_SUCCESS);
    CVariant child(tree);
    file.GetPayload().SetChild(PWM_CONTENT_DATABASE, child, true);
    ASSERT_EQ(file.Write(path, Typed(password), nullptr), RESULT_SUCCESS);
    ASSERT_EQ(file.Close(nullptr), RESULT_SUCCESS);
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// fwrite that stores half of what it is given and says so: a short write.
size_t(__cdecl* g_fwrite)(const void*, size_t, size_t, FILE*) = nullptr;
size_t __cdecl ShortWrite(const void* data, size_t size, size_t count, FILE* file)
{
    const size_t half = (size * count) / 2;
    return g_fwrite(data, 1, half, file) / (size ? size : 1);
}

struct CShortWrites {
    CImportPatch patch{"fwrite", reinterpret_cast<void*>(&ShortWrite)};
    CShortWrites() { g_fwrite = patch.Original<decltype(g_fwrite)>(); }
};

} // namespace

// A new database in the user's folder: the records come back from the file, under child 300,
// and the header names the password by a GUID.
TEST(PasswordManager, NewDatabaseRoundTrip)
{
    Fixture f;
    CPassword password; // no text: the new-password dialog asks
    f.ui.m_newPasswords.push_back(L"first secret");
    ASSERT_EQ(f.manager.Open(f.ui, password, 0), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_OPEN);
    EXPECT_TRUE(f.ui.Asked(L"newpw:" + std::to_wstring(UI_PASSWORD_IGNOREDIALOG)));
    EXPECT_TRUE(f.ui.Asked(L"info:IDS_HVR_MSG_OPEN"));
    EXPECT_EQ(password.GetID().GetLength(), 36);
    EXPECT_EQ(f.Setting(L"DatabaseFile"), f.DefaultPath());
    EXPECT_EQ(f.Setting(L"WorkingDir"), f.host.m_dataFolder + L"PasswordManager/");
    const TStrW work = f.manager.GetWorkFolder();
    EXPECT_TRUE(work.StartsWith(f.host.m_dataFolder + L"PasswordManager/PWM_"));
    f.AddRecord(L"Bank", L"1234");
    f.AddRecord(L"Mail", L"m@il");
    ASSERT_EQ(f.manager.Write(f.ui), RESULT_SUCCESS);
    ASSERT_EQ(f.manager.Close(f.ui, 0), RESULT_SUCCESS);
    EXPECT_TRUE(f.ui.Asked(L"info:IDS_HVR_MSG_CLOSE"));
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_CLOSED);
    EXPECT_FALSE(IsDirectory(work));
    EXPECT_TRUE(IsDirectory(f.host.m_dataFolder + L"PasswordManager/"));
    EXPECT_EQ(f.manager.GetDatabaseTree().GetRecordCount(), 0);

    // the file as another reader sees it
    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    CPassword again = Typed(L"first secret");
    ASSERT_EQ(reader.ReadContent(f.DefaultPath(), again, nullptr), RESULT_SUCCESS);
    CPasswordDatabase stored;
    stored.Copy(reader.GetPayload().GetChild(PWM_CONTENT_DATABASE));
    EXPECT_TRUE(stored.IsValid());
    EXPECT_EQ(Titles(stored), (std::vector<std::wstring>{L"Bank", L"Mail"}));
    const TStrW id = reader.GetHeader().GetString(Encryption::ZUB_KEY_PASSWORD_ID, L"");
    EXPECT_EQ(id.GetLength(), 36);
    EXPECT_EQ(id, password.GetID());
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);

    // reopened without an identifier: it learns the stored one
    CPassword reopen = Typed(L"first secret");
    ASSERT_EQ(f.manager.Open(f.ui, reopen, 1), RESULT_SUCCESS);
    EXPECT_EQ(reopen.GetID(), id);
    EXPECT_EQ(Titles(f.manager.GetDatabaseTree()), (std::vector<std::wstring>{L"Bank", L"Mail"}));
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
}

TEST(PasswordManager, StatesAndReentry)
{
    Fixture f;
    EXPECT_EQ(f.manager.Write(f.ui), RESULT_SUCCESS);     // closed: nothing to write
    EXPECT_EQ(f.manager.Close(f.ui, 0), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.ChangePassword(f.ui), RESULT_ERROR);
    EXPECT_FALSE(IsFile(f.DefaultPath()));
    EXPECT_EQ(f.manager.DatabaseExists(), 0);
    f.MakeDatabase(L"pw");
    EXPECT_EQ(f.manager.DatabaseExists(), 1);
    const std::string before = FileBytes(f.DefaultPath());
    EXPECT_EQ(f.manager.Write(f.ui), RESULT_SUCCESS);
    EXPECT_EQ(FileBytes(f.DefaultPath()), before);

    // a dialog's message loop calls back into the busy manager
    struct CReentrantUI : CScriptedUI {
        CPasswordManager* manager = nullptr;
        std::vector<int> answers;
        int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                           const CGetPasswordOptions& options) override
        {
            CPassword other = Typed(L"pw");
            answers.push_back(manager->Open(*this, other, 1));
            answers.push_back(manager->Write(*this));
            answers.push_back(manager->Close(*this, 1));
            answers.push_back(manager->ChangePassword(*this));
            answers.push_back(manager->Backup(*this));
            return CScriptedUI::GetPasswordDlg(prompt, password, validator, options);
        }
    } reentrant;
    reentrant.manager = &f.manager;
    reentrant.m_passwords.push_back(L"pw");
    CPassword empty;
    ASSERT_EQ(f.manager.Open(reentrant, empty, 1), RESULT_SUCCESS);
    EXPECT_EQ(reentrant.answers, (std::vector<int>{RESULT_SERVER_BUSY, RESULT_SERVER_BUSY, RESULT_SERVER_BUSY,
                                                   RESULT_ERROR, RESULT_SERVER_STATUS}));
    // the password dialog of an existing database is hidden from the form fill
    EXPECT_TRUE(reentrant.Asked(L"getpw:IDS_HVR_DLG_GETPW:" + std::to_wstring(UI_PASSWORD_IGNOREDIALOG)));

    // open again: 0 without any dialog
    f.ui.m_log.clear();
    CPassword none;
    EXPECT_EQ(f.manager.Open(f.ui, none, 0), RESULT_SUCCESS);
    EXPECT_TRUE(f.ui.m_log.empty());
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);

    // a cancelled password dialog: 40, closed, nothing written
    CPassword cancelled;
    EXPECT_EQ(f.manager.Open(f.ui, cancelled, 1), RESULT_USER_CANCELED);
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_CLOSED);
    // a new database whose password dialog is cancelled
    f.host.m_dataFolder = f.host.m_folder / L"Other/";
    f.manager.GetConfigItems().m_strDatabaseFile.Delete(HKEY_CURRENT_USER);
    EXPECT_EQ(f.manager.Open(f.ui, cancelled, 1), RESULT_USER_CANCELED);
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_CLOSED);
    EXPECT_FALSE(IsFile(f.host.m_dataFolder + L"password.zub"));
}

TEST(PasswordManager, WrongPasswordIsNotAReadFailure)
{
    Fixture f;
    f.MakeDatabase(L"right");
    const std::string before = FileBytes(f.DefaultPath());
    CPassword wrong = Typed(L"wrong");
    const int result = f.manager.Open(f.ui, wrong, 1);
    EXPECT_TRUE(result == RESULT_CHECKSUM_ERROR || result == RESULT_ENCRYPTION_PASSWORD) << result;
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_CLOSED);
    EXPECT_EQ(f.ui.m_log, (std::vector<std::wstring>{L"info:IDS_HVR_ERR_WRONGPASSWORD"}));
    EXPECT_EQ(FileBytes(f.DefaultPath()), before);
    // no working folder is left behind
    EXPECT_EQ(FolderEntryCount(f.host.m_dataFolder + L"PasswordManager/"), 0);
}

// The working folder setting may name a folder the user keeps files in, and the window and the
// resident process share it: an open must shred only the folder it made itself.
TEST(PasswordManager, WorkingFolderIsNeverEmptied)
{
    Fixture f;
    const TStrW shared = f.host.m_folder / L"Shared/";
    ASSERT_EQ(CreateDirectoryTree(shared + L"sub/"), RESULT_SUCCESS);
    ASSERT_TRUE(PutFileBytes(shared + L"sub/keep.txt", "the user's own file"));
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, f.host.SettingsKey(), L"WorkingDir", shared), RESULT_SUCCESS);
    f.MakeDatabase(L"pw");
    // a second manager (the resident process) opens while the first one is open
    CTestManager second(f.host);
    CPassword first = Typed(L"pw"), other = Typed(L"pw");
    ASSERT_EQ(f.manager.Open(f.ui, first, 1), RESULT_SUCCESS);
    ASSERT_EQ(second.Open(f.ui, other, 1), RESULT_SUCCESS);
    EXPECT_NE(f.manager.GetWorkFolder(), second.GetWorkFolder());
    EXPECT_TRUE(IsDirectory(f.manager.GetWorkFolder()));
    EXPECT_EQ(second.Close(f.ui, 1), RESULT_SUCCESS);
    EXPECT_TRUE(IsDirectory(f.manager.GetWorkFolder()));
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(FileBytes(shared + L"sub/keep.txt"), "the user's own file");
    EXPECT_EQ(FolderEntryCount(shared), 1);

    // a database inside the working folder is refused before anything is made there
    const TStrW inside = shared + L"sub/db.zub";
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, f.host.SettingsKey(), L"DatabaseFile", inside), RESULT_SUCCESS);
    f.ui.m_log.clear();
    CPassword password = Typed(L"pw");
    EXPECT_EQ(f.manager.Open(f.ui, password, 1), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(f.ui.m_log, (std::vector<std::wstring>{L"error:IDS_HVR_ERR_QALTOPEN:30"}));
    EXPECT_FALSE(IsFile(inside));
    EXPECT_EQ(FolderEntryCount(shared), 1);
}

// A tree that decrypts but is not a database must not become the empty database: the next save
// would replace the user's file with nothing.
TEST(PasswordManager, DamagedTreeIsRefused)
{
    Fixture f;
    CPasswordDatabase damaged;
    CVariant number;
    number.SetLong(5);
    damaged.Records()->SetChild(number, false);
    WriteContent(f.DefaultPath(), damaged, L"pw");
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, f.host.SettingsKey(), L"DatabaseFile", f.DefaultPath()),
              RESULT_SUCCESS);
    const std::string before = FileBytes(f.DefaultPath());
    CPassword password = Typed(L"pw");
    EXPECT_EQ(f.manager.Open(f.ui, password, 1), RESULT_FORMAT_INVALID);
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_CLOSED);
    ASSERT_EQ(f.ui.m_log.size(), 1u);
    EXPECT_TRUE(StartsWith(f.ui.m_log[0], L"error:IDS_HVR_ERR_READFAILED"));
    EXPECT_EQ(f.manager.Write(f.ui), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(FileBytes(f.DefaultPath()), before);
}

// A write that stores less than it was given fails, also where the system reports it as a
// success: the old file stays byte for byte, the records stay in memory, the database open.
TEST(PasswordManager, FailedWriteKeepsTheOldFile)
{
    Fixture f;
    f.MakeDatabase(L"pw");
    const std::string before = FileBytes(f.DefaultPath());
    CPassword password = Typed(L"pw");
    ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
    f.AddRecord(L"Added", L"new");
    {
        CShortWrites shortWrites;
        ASSERT_TRUE(shortWrites.patch.IsActive());
        const int result = f.manager.Write(f.ui);
        EXPECT_NE(result, RESULT_SUCCESS);
        ASSERT_EQ(f.ui.m_log.size(), 1u);
        EXPECT_TRUE(StartsWith(f.ui.m_log[0], L"error:IDS_HVR_ERR_WRITEFAILED")) << f.ui.m_log[0];
        EXPECT_EQ(f.manager.GetState(), PWM_STATE_OPEN);
        EXPECT_EQ(f.manager.Close(f.ui, 1), result); // Close writes too, and stays open
        EXPECT_EQ(f.manager.GetState(), PWM_STATE_OPEN);
    }
    EXPECT_EQ(FileBytes(f.DefaultPath()), before);
    EXPECT_EQ(f.manager.GetDatabaseTree().GetRecordCount(), 3);
    EXPECT_EQ(FolderEntryCount(f.host.m_dataFolder), 2); // the file and the working folder: no left-over
    ASSERT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
    CPassword again = Typed(L"pw");
    ASSERT_EQ(f.manager.Open(f.ui, again, 1), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.GetDatabaseTree().GetRecordCount(), 3);
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
}

TEST(PasswordManager, ChangePassword)
{
    Fixture f;
    f.MakeDatabase(L"old");
    CPassword password = Typed(L"old");
    ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
    const TStrW id = password.GetID();

    // a cancelled check: nothing changes
    f.ui.m_passwords.push_back(L"");
    EXPECT_EQ(f.manager.ChangePassword(f.ui), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_OPEN);

    // a failed write: no success message, the file object keeps the password the file has
    f.ui.m_log.clear();
    f.ui.m_passwords.push_back(L"old");
    f.ui.m_newPasswords.push_back(L"new");
    {
        CShortWrites shortWrites;
        EXPECT_NE(f.manager.ChangePassword(f.ui), RESULT_SUCCESS);
    }
    EXPECT_FALSE(f.ui.Asked(L"info:IDS_HVR_MSG_PASSWORDCHANGED"));
    EXPECT_TRUE(f.ui.Asked(L"getpw:IDS_HVR_DLG_CHECKPW:" + std::to_wstring(UI_PASSWORD_IGNOREDIALOG)));
    EXPECT_EQ(f.manager.GetFile().GetPassword().GetPassword(), L"old");
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_OPEN);

    // the change itself: only the new password opens the file afterwards
    f.ui.m_log.clear();
    f.ui.m_passwords.push_back(L"old");
    f.ui.m_newPasswords.push_back(L"new");
    EXPECT_EQ(f.manager.ChangePassword(f.ui), RESULT_SUCCESS);
    EXPECT_TRUE(f.ui.Asked(L"info:IDS_HVR_MSG_PASSWORDCHANGED"));
    EXPECT_EQ(f.manager.GetFile().GetPassword().GetID(), id);
    ASSERT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
    CPassword old = Typed(L"old"), fresh = Typed(L"new");
    EXPECT_NE(f.manager.Open(f.ui, old, 1), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.Open(f.ui, fresh, 1), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.GetDatabaseTree().GetRecordCount(), 2);
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
}

// The resident process never writes: the window's manager does.
TEST(PasswordManager, ResidentCloseWritesNothing)
{
    Fixture f;
    f.MakeDatabase(L"pw");
    const std::string before = FileBytes(f.DefaultPath());
    f.host.m_runMode = 5;
    CPassword password = Typed(L"pw");
    ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
    f.AddRecord(L"Lost", L"x");
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(FileBytes(f.DefaultPath()), before);
}

TEST(PasswordManager, TableOfRecords)
{
    Fixture f;
    CPassword password = Typed(L"pw");
    ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.HasTable(L"PasswordDatabase"), 1);
    EXPECT_EQ(f.manager.OpenTable(L"passworddatabase"), nullptr);
    EXPECT_EQ(f.manager.OpenTableAt(1), nullptr);
    IDatabaseTable* table = f.manager.OpenTable(L"PasswordDatabase");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetName(), L"PasswordDatabase");
    EXPECT_EQ(table->GetRecord(-1), nullptr);
    IDatabaseRecord* record = table->AddRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(table->GetRecordCount(), 1);
    record->SetString(L"PWDATA_ID", L"Shop");
    EXPECT_EQ(f.manager.GetLastChangedTitle(), L"Shop");
    record->Release();

    struct ShopMatcher : IDatabaseRecordMatcher {
        bool Match(IDatabaseRecord* r) override { return r->GetString(L"PWDATA_ID", L"") == L"Shop"; }
    } matcher;
    TArray<IDatabaseRecord*, IDatabaseRecord*> found;
    EXPECT_EQ(table->FindRecords(found, matcher), 1);
    for (IDatabaseRecord* r : found)
        r->Release();
    table->Release();
    EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
}

// The feature and its window know the manager by its interface only: a whole session through it.
TEST(PasswordManager, SessionThroughTheInterface)
{
    Fixture f;
    IPasswordManager& manager = f.manager;
    EXPECT_EQ(manager.DatabaseExists(), 0);
    EXPECT_EQ(manager.GetDefaultDatabasePath(), f.DefaultPath());
    CPassword password = Typed(L"pw");
    ASSERT_EQ(manager.Open(f.ui, password, 1), RESULT_SUCCESS);
    EXPECT_EQ(manager.GetState(), PWM_STATE_OPEN);
    EXPECT_EQ(manager.IsDatabaseOnKeyDevice(), 0);
    IDatabase* database = manager.GetDatabase();
    ASSERT_NE(database, nullptr);
    IDatabaseTable* table = database->OpenTable(L"PasswordDatabase");
    ASSERT_NE(table, nullptr);
    IDatabaseRecord* record = table->AddRecord();
    ASSERT_NE(record, nullptr);
    record->SetString(L"PWDATA_ID", L"Shop");
    record->Release();
    table->Release();
    EXPECT_EQ(manager.GetLastChangedTitle(), L"Shop");
    manager.SetLastChangedTitle(L"Bank");
    EXPECT_EQ(manager.GetLastChangedTitle(), L"Bank");
    ASSERT_EQ(manager.Write(f.ui), RESULT_SUCCESS);
    EXPECT_EQ(manager.Backup(f.ui), RESULT_SERVER_STATUS);
    ASSERT_EQ(manager.Close(f.ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(manager.DatabaseExists(), 1);

    CPassword again = Typed(L"pw");
    ASSERT_EQ(manager.Open(f.ui, again, 1), RESULT_SUCCESS);
    EXPECT_EQ(Titles(f.manager.GetDatabaseTree()), std::vector<std::wstring>{L"Shop"});
    // the records go into the file object and come back from it
    f.manager.GetDatabaseTree().Reset();
    manager.StoreRecords();
    ASSERT_EQ(manager.LoadRecords(), RESULT_SUCCESS);
    EXPECT_EQ(f.manager.GetDatabaseTree().GetRecordCount(), 0);
    ASSERT_EQ(manager.Close(f.ui, 1), RESULT_SUCCESS);
}

namespace {

// The password of the first record of the database, and whether a record of the title exists.
std::wstring FirstPassword(CPasswordDatabase& database)
{
    CPasswordEntry view;
    if (!database.AttachRecord(0, view))
        return L"";
    std::wstring password = view.GetString(L"PWDATA_PASSWORD", L"").GetBuffer();
    view.Attach(nullptr);
    return password;
}

} // namespace

// Another instance (the resident form fill) stores a record while this one has the database
// open; whichever way this one writes afterwards, the file keeps that record and this one's
// change.
TEST(PasswordManager, AWriteTakesInWhatAnotherInstanceWroteMeanwhile)
{
    const struct {
        const char* name;
        int (*write)(CPasswordManager& manager, CScriptedUI& ui);
        const wchar_t* password;  // the file's afterwards
    } rows[] = {
        {"Write", [](CPasswordManager& m, CScriptedUI& ui) { return m.Write(ui); }, L"pw"},
        {"Close", [](CPasswordManager& m, CScriptedUI& ui) { return m.Close(ui, 1); }, L"pw"},
        {"ChangePassword",
         [](CPasswordManager& m, CScriptedUI& ui) {
             ui.m_passwords.push_back(L"pw");
             ui.m_newPasswords.push_back(L"new");
             return m.ChangePassword(ui);
         },
         L"new"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.MakeDatabase(L"pw");
        CPassword password = Typed(L"pw");
        ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
        {
            CScriptedUI quiet;
            CTestManager other(f.host);
            CPassword same = Typed(L"pw");
            ASSERT_EQ(other.Open(quiet, same, 1), RESULT_SUCCESS);
            CPasswordEntry entry;
            entry.InitNewRecord(L"Captured", L"c4ptured");
            ASSERT_GE(other.GetDatabaseTree().AddRecord(entry), 0);
            ASSERT_EQ(other.Close(quiet, 1), RESULT_SUCCESS);
        }
        EXPECT_TRUE(f.manager.IsFileChangedOnDisk());
        CPasswordEntry bank;
        ASSERT_TRUE(f.manager.GetDatabaseTree().AttachRecord(0, bank));
        bank.SetString(L"PWDATA_PASSWORD", L"edited");
        bank.Attach(nullptr);
        const int taken = f.manager.GetTakenInCount();
        EXPECT_EQ(row.write(f.manager, f.ui), RESULT_SUCCESS);
        EXPECT_EQ(f.manager.GetTakenInCount(), taken + 1);
        (void)f.manager.Close(f.ui, 1);

        CPassword reading = Typed(row.password);
        ASSERT_EQ(f.manager.Open(f.ui, reading, 1), RESULT_SUCCESS);
        EXPECT_EQ(Titles(f.manager.GetDatabaseTree()), (std::vector<std::wstring>{L"Bank", L"Mail", L"Captured"}));
        EXPECT_EQ(FirstPassword(f.manager.GetDatabaseTree()), L"edited");
        EXPECT_FALSE(f.manager.IsFileChangedOnDisk());
        EXPECT_EQ(f.manager.Close(f.ui, 1), RESULT_SUCCESS);
    }
}

// A file that no longer opens with the password (another instance re-keyed it) is neither
// merged nor overwritten: the write fails with the read's code and the file stays as it is.
TEST(PasswordManager, AWriteOverAFileThatNoLongerReadsWritesNothing)
{
    Fixture f;
    f.MakeDatabase(L"pw");
    CPassword password = Typed(L"pw");
    ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
    {
        CScriptedUI other;
        other.m_passwords = {L"pw"};
        other.m_newPasswords = {L"new"};
        CTestManager rekeying(f.host);
        CPassword same = Typed(L"pw");
        ASSERT_EQ(rekeying.Open(other, same, 1), RESULT_SUCCESS);
        ASSERT_EQ(rekeying.ChangePassword(other), RESULT_SUCCESS);
        ASSERT_EQ(rekeying.Close(other, 1), RESULT_SUCCESS);
    }
    const std::string before = FileBytes(f.DefaultPath());
    f.AddRecord(L"Mine", L"m");
    f.ui.m_log.clear();
    const int result = f.manager.Write(f.ui);
    EXPECT_TRUE(result == RESULT_CHECKSUM_ERROR || result == RESULT_ENCRYPTION_PASSWORD) << result;
    EXPECT_TRUE(f.ui.Asked(L"info:IDS_HVR_ERR_WRONGPASSWORD"));
    EXPECT_EQ(f.manager.GetState(), PWM_STATE_OPEN);
    EXPECT_EQ(FileBytes(f.DefaultPath()), before);
}

// Every write of the file is told to the observer (which sends DatabaseChanged to the other
// instances) with the last changed title; the resident close writes nothing and tells nothing.
TEST(PasswordManager, EveryWriteIsTold)
{
    struct CTold {
        std::vector<std::wstring> titles;
        static void Record(void* self, const wchar_t* title)
        {
            static_cast<CTold*>(self)->titles.push_back(title ? title : L"");
        }
    };
    const struct {
        const char* name;
        int runMode;
        int (*write)(CPasswordManager& manager, CScriptedUI& ui);
        size_t told;
    } rows[] = {
        {"Write", 1, [](CPasswordManager& m, CScriptedUI& ui) { return m.Write(ui); }, 1},
        {"Close", 1, [](CPasswordManager& m, CScriptedUI& ui) { return m.Close(ui, 1); }, 1},
        {"resident Close", 5, [](CPasswordManager& m, CScriptedUI& ui) { return m.Close(ui, 1); }, 0},
        {"ChangePassword", 1,
         [](CPasswordManager& m, CScriptedUI& ui) {
             ui.m_passwords.push_back(L"pw");
             ui.m_newPasswords.push_back(L"new");
             return m.ChangePassword(ui);
         },
         1},
        {"failed Write", 1,
         [](CPasswordManager& m, CScriptedUI& ui) -> int {
             CShortWrites shortWrites;
             return m.Write(ui) == RESULT_SUCCESS ? RESULT_ERROR : RESULT_SUCCESS;
         },
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.MakeDatabase(L"pw");
        f.host.m_runMode = row.runMode;
        CPassword password = Typed(L"pw");
        ASSERT_EQ(f.manager.Open(f.ui, password, 1), RESULT_SUCCESS);
        CTold told;
        f.manager.SetWriteObserver(&CTold::Record, &told);
        f.manager.SetLastChangedTitle(L"Bank");
        EXPECT_EQ(row.write(f.manager, f.ui), RESULT_SUCCESS);
        EXPECT_EQ(told.titles.size(), row.told);
        if (!told.titles.empty()) {
            EXPECT_EQ(told.titles[0], L"Bank");
        }
        f.manager.SetWriteObserver(nullptr, nullptr);
        (void)f.manager.Close(f.ui, 1);
    }
}
