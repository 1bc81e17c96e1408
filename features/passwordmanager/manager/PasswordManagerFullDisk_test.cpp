// A save of the password database that meets a full drive: the old file stays byte for byte,
// the records stay in memory and the database stays open.
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "features/shredder/testing/VolumeLetter.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

// Fills the drive with one file until Windows says it is full; the error of the last write.
DWORD FillDrive(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    std::string block(64 * 1024, 'F');
    DWORD error = 0;
    for (size_t size = block.size(); size >= 1; size /= 2) {
        for (;;) {
            DWORD written = 0;
            if (!WriteFile(file, block.data(), DWORD(size), &written, nullptr) || written != size) {
                error = GetLastError();
                break;
            }
        }
    }
    CloseHandle(file);
    return error;
}

std::string Noise(size_t n, unsigned seed)
{
    std::string text(n, 'a');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        text[i] = char('!' + (seed >> 16) % 90);
    }
    return text;
}

} // namespace

// Run by shredding/tests/drive-volume.sh on an 8 MiB volume that a drive letter names.
TEST(PasswordManagerFullDisk, WriteOnAFullDrive)
{
    const char* volume = getenv("VELMORAK_DRIVE_VOLUME");
    if (!volume || !*volume)
        GTEST_SKIP() << "runs on a drive of its own: shredding/tests/drive-volume.sh";
    CVolumeLetter taken(volume);
    ASSERT_NE(taken.Letter(), 0);
    // only a letter that names the mounted folder is filled
    ASSERT_TRUE(taken.NamesTheVolume()) << "the letter does not name the mounted folder";
    const std::wstring root = taken.Root();

    CTestHost host;
    CScriptedUI ui;
    CTestManager manager(host);
    const TStrW database = MakeSlashPath((root + L"password.zub").c_str());
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(database);
    CPassword password = Typed(L"full drive");
    ASSERT_EQ(manager.Open(ui, password, 1), RESULT_SUCCESS);
    CPasswordEntry first;
    first.InitNewRecord(L"Bank", L"1234");
    ASSERT_EQ(manager.GetDatabaseTree().AddRecord(first), 0);
    ASSERT_EQ(manager.Write(ui), RESULT_SUCCESS);
    const std::string before = FileBytes(database);

    EXPECT_EQ(FillDrive(root + L"filler.bin"), DWORD(ERROR_DISK_FULL));
    CPasswordEntry big;
    big.InitNewRecord(L"Notes", L"5678");
    big.SetString(L"PWDATA_INFO", TStrW(Noise(300 * 1024, 9).c_str()));
    ASSERT_EQ(manager.GetDatabaseTree().AddRecord(big), 1);
    ui.m_log.clear();
    const int result = manager.Write(ui);
    EXPECT_NE(result, RESULT_SUCCESS);
    ASSERT_EQ(ui.m_log.size(), 1u);
    EXPECT_EQ(ui.m_log[0].compare(0, 29, L"error:IDS_HVR_ERR_WRITEFAILED"), 0) << ui.m_log[0];
    EXPECT_EQ(manager.GetState(), PWM_STATE_OPEN);
    EXPECT_EQ(manager.GetDatabaseTree().GetRecordCount(), 2);
    EXPECT_TRUE(FileBytes(database) == before);
    EXPECT_EQ(GetFileAttributesW((root + L"password.zub.tmp").c_str()), INVALID_FILE_ATTRIBUTES);

    // room again: the same records are saved
    ASSERT_TRUE(DeleteFileW((root + L"filler.bin").c_str()));
    ui.m_log.clear();
    EXPECT_EQ(manager.Close(ui, 1), RESULT_SUCCESS);
    CPassword again = Typed(L"full drive");
    ASSERT_EQ(manager.Open(ui, again, 1), RESULT_SUCCESS);
    EXPECT_EQ(manager.GetDatabaseTree().GetRecordCount(), 2);
    EXPECT_EQ(manager.Close(ui, 1), RESULT_SUCCESS);
}
