// Tests of the database file's maintenance: its default place, backup, relocation and the
// take-over of the predecessor's database.
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "FileContents.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

struct Maintenance {
    CTestHost host;
    CScriptedUI ui;
    CTestManager manager{host};

    TStrW DefaultPath() { return host.m_dataFolder + L"password.zub"; }
    TStrW Setting()
    {
        TStrW text;
        (void)RegistryReadString(HKEY_CURRENT_USER, host.SettingsKey(), L"DatabaseFile", text);
        return text;
    }
    // A database file at the default place, DatabaseFile naming it.
    std::string MakeDatabase()
    {
        CPassword password = Typed(L"pw");
        EXPECT_EQ(manager.Open(ui, password, 1), RESULT_SUCCESS);
        CPasswordEntry entry;
        entry.InitNewRecord(L"Bank", L"1234");
        EXPECT_EQ(manager.GetDatabaseTree().AddRecord(entry), 0);
        EXPECT_EQ(manager.Close(ui, 1), RESULT_SUCCESS);
        ui.m_log.clear();
        return FileBytes(DefaultPath());
    }
};

// Other spellings of one path: letter case, '\' form, a detour through "..".
TStrW Respelt(const TStrW& path)
{
    TStrW folder = GetFileObjectPathComponent(path);
    TStrW name = GetFileNameComponent(path);
    return MakeBackslashPath(folder + L"sub/../" + name.ToUpper());
}

// WriteFile that stores a changed copy of the bytes and reports success: a disk or a network
// share that corrupts silently.
BOOL(WINAPI* g_writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = nullptr;
BOOL WINAPI CorruptingWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    if (!copy.empty())
        copy[0] ^= 0x5A;
    return g_writeFile(file, copy.data(), size, written, overlapped);
}

} // namespace

TEST(PasswordDatabaseMaintenance, DefaultPlace)
{
    Maintenance m;
    EXPECT_EQ(m.manager.GetDefaultDatabasePath(), m.host.m_dataFolder + L"password.zub");
    m.manager.GetConfigItems().m_strDatabaseFile.WriteUser(L"D:/elsewhere/db.zub");
    EXPECT_EQ(m.manager.GetDefaultDatabasePath(), L"D:/elsewhere/db.zub");
}

TEST(PasswordDatabaseMaintenance, Backup)
{
    Maintenance m;
    EXPECT_EQ(m.manager.Backup(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(m.ui.m_log, (std::vector<std::wstring>{L"info:IDS_HVR_ERR_NODATABASEFOUND"}));
    const std::string database = m.MakeDatabase();

    // open: 402 and nothing shown
    CPassword password = Typed(L"pw");
    ASSERT_EQ(m.manager.Open(m.ui, password, 1), RESULT_SUCCESS);
    m.ui.m_log.clear();
    EXPECT_EQ(m.manager.Backup(m.ui), RESULT_SERVER_STATUS);
    EXPECT_EQ(m.manager.Relocate(m.ui), RESULT_SERVER_STATUS);
    EXPECT_TRUE(m.ui.m_log.empty());
    ASSERT_EQ(m.manager.Close(m.ui, 1), RESULT_SUCCESS);
    const std::string current = FileBytes(m.DefaultPath());

    // declined, cancelled
    m.ui.m_yes = 0;
    EXPECT_EQ(m.manager.Backup(m.ui), RESULT_SUCCESS);
    EXPECT_TRUE(m.manager.m_titles.empty());
    m.ui.m_yes = 1;
    EXPECT_EQ(m.manager.Backup(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(m.manager.m_offered, L"password.zub");
    EXPECT_EQ(m.manager.m_titles.back(), L"IDS_HVR_DLG_BROWSEBACKUPFILE");

    // onto the database itself, however it is spelt
    for (const TStrW& same : {m.DefaultPath(), Respelt(m.DefaultPath())}) {
        m.ui.m_log.clear();
        m.manager.m_answer = same;
        EXPECT_EQ(m.manager.Backup(m.ui), RESULT_ERROR);
        EXPECT_EQ(m.ui.m_log.back(), L"error:IDS_HVR_ERR_BACKUPEQUALSORIGINAL:0");
        EXPECT_EQ(FileBytes(m.DefaultPath()), current);
    }

    // onto an existing other file: overwritten
    const TStrW backup = m.host.m_folder / L"backup/copy.zub";
    ASSERT_EQ(CreateDirectoryTree(m.host.m_folder / L"backup/"), RESULT_SUCCESS);
    ASSERT_TRUE(PutFileBytes(backup, "older backup"));
    m.manager.m_answer = backup;
    m.ui.m_log.clear();
    EXPECT_EQ(m.manager.Backup(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(FileBytes(backup), current);
    EXPECT_EQ(m.ui.m_log.back(), L"info:IDS_HVR_MSG_BACKUPSUCCESS");
    EXPECT_EQ(m.Setting(), m.DefaultPath());
}

TEST(PasswordDatabaseMaintenance, Relocate)
{
    Maintenance m;
    // an empty setting has nothing to relocate, even with a file at the default place
    ASSERT_EQ(CreateDirectoryTree(m.host.m_dataFolder), RESULT_SUCCESS);
    ASSERT_TRUE(PutFileBytes(m.DefaultPath(), "not yet configured"));
    EXPECT_EQ(m.manager.Relocate(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(m.ui.m_log, (std::vector<std::wstring>{L"info:IDS_HVR_ERR_NODATABASEFOUND"}));
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(m.DefaultPath())));
    const std::string database = m.MakeDatabase();

    // the same file spelt otherwise: the one database must survive
    m.manager.m_answer = Respelt(m.DefaultPath());
    EXPECT_EQ(m.manager.Relocate(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(m.ui.m_log.back(), L"info:IDS_HVR_MSG_RELOCATECANCEL");
    EXPECT_EQ(FileBytes(m.DefaultPath()), database);
    EXPECT_EQ(m.Setting(), m.DefaultPath());
    EXPECT_EQ(m.manager.m_offered, m.DefaultPath());
    EXPECT_EQ(m.manager.m_initialFolder, m.host.m_dataFolder);

    // another manager (another window, the resident process) has it open: 402
    CTestManager other(m.host);
    CPassword password = Typed(L"pw");
    ASSERT_EQ(other.Open(m.ui, password, 1), RESULT_SUCCESS);
    m.manager.m_answer = m.host.m_folder / L"moved/db.zub";
    EXPECT_EQ(m.manager.Relocate(m.ui), RESULT_SERVER_STATUS);
    ASSERT_EQ(other.Close(m.ui, 1), RESULT_SUCCESS);
    const std::string written = FileBytes(m.DefaultPath());

    // a failing copy: setting and file stay
    m.ui.m_log.clear();
    m.manager.m_answer = L"Q:/no/such/drive/db.zub";
    EXPECT_NE(m.manager.Relocate(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(m.ui.m_log.back(), L"error:IDS_HVR_ERR_RELOCATEFAILED:0");
    EXPECT_EQ(FileBytes(m.DefaultPath()), written);
    EXPECT_EQ(m.Setting(), m.DefaultPath());

    // a copy that reports success but differs: the old file is the only good one and stays
    {
        CImportPatch patch("WriteFile", reinterpret_cast<void*>(&CorruptingWrite));
        ASSERT_TRUE(patch.IsActive());
        g_writeFile = patch.Original<decltype(g_writeFile)>();
        m.ui.m_log.clear();
        m.manager.m_answer = m.host.m_folder / L"corrupt/db.zub";
        EXPECT_EQ(m.manager.Relocate(m.ui), RESULT_FILE_COPY_ERROR);
    }
    EXPECT_EQ(m.ui.m_log.back(), L"error:IDS_HVR_ERR_RELOCATEFAILED:0");
    EXPECT_EQ(FileBytes(m.DefaultPath()), written);
    EXPECT_EQ(m.Setting(), m.DefaultPath());

    // the move
    m.ui.m_log.clear();
    const TStrW moved = m.host.m_folder / L"moved/db.zub";
    m.manager.m_answer = moved;
    EXPECT_EQ(m.manager.Relocate(m.ui), RESULT_SUCCESS);
    EXPECT_EQ(m.ui.m_log.back(), L"info:IDS_HVR_MSG_RELOCATESUCCESS");
    EXPECT_EQ(FileBytes(moved), written);
    EXPECT_FALSE(IsFile(m.DefaultPath()));
    EXPECT_EQ(m.Setting(), moved);
    CPassword again = Typed(L"pw");
    ASSERT_EQ(m.manager.Open(m.ui, again, 1), RESULT_SUCCESS);
    EXPECT_EQ(m.manager.GetDatabaseTree().GetRecordCount(), 1);
    EXPECT_EQ(m.manager.Close(m.ui, 1), RESULT_SUCCESS);
}

TEST(PasswordDatabaseMaintenance, PredecessorDatabaseIsTakenOverOnce)
{
    Maintenance m;
    CTestFolder old;
    const TStrW oldFile = old / L"legacy.zub";
    ASSERT_TRUE(PutFileBytes(oldFile, "the predecessor's records"));
    m.host.m_predecessorKey = m.host.m_key.Sub(L"Old/PasswordManager");
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m.host.m_predecessorKey, L"DatabaseFile", oldFile), RESULT_SUCCESS);
    ASSERT_EQ(CreateDirectoryTree(m.host.m_dataFolder), RESULT_SUCCESS);

    // a file of that name in the data folder already: nothing happens
    ASSERT_TRUE(PutFileBytes(m.host.m_dataFolder + L"legacy.zub", "mine"));
    m.manager.ImportPredecessorDatabase(m.ui);
    EXPECT_EQ(m.Setting(), L"");
    EXPECT_TRUE(m.ui.m_log.empty());
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(m.host.m_dataFolder + L"legacy.zub")));

    m.manager.ImportPredecessorDatabase(m.ui);
    EXPECT_EQ(m.Setting(), m.host.m_dataFolder + L"legacy.zub");
    EXPECT_EQ(FileBytes(m.host.m_dataFolder + L"legacy.zub"), "the predecessor's records");
    EXPECT_EQ(FileBytes(oldFile), "the predecessor's records");
    EXPECT_EQ(m.ui.m_log, (std::vector<std::wstring>{L"info:IDS_HVR_IMPORT_PREDECESSOR_DATABASE_FILE"}));
    // once: the setting holds a value now
    ASSERT_TRUE(PutFileBytes(oldFile, "changed later"));
    m.manager.ImportPredecessorDatabase(m.ui);
    EXPECT_EQ(m.ui.m_log.size(), 1u);
    EXPECT_EQ(FileBytes(m.host.m_dataFolder + L"legacy.zub"), "the predecessor's records");
}
