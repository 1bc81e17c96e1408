// Tests of the encrypted-file object: its working folder, writing and reading back a folder
// tree, refusals, the modified test, and what a failed or cancelled save leaves behind.
#include "crypto/format/EncryptedFile.h"
#include "crypto/testing/TestPassword.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/format/EncryptedFileFormat.h"
#include "crypto/fileops/FileCopy.h"
#include "FileContents.h"
#include "RecordingSink.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

// A scratch folder with a full path, removed with its content at the end.
class CScratch {
public:
    CScratch() : m_path(MakeUniqueFileName(L"", L"vtest_")) {}
    ~CScratch() { (void)DeleteDirectoryTree(m_path); }
    const TStrW& Path() const { return m_path; }
    TStrW operator/(const wchar_t* relative) const { return m_path + relative; }

private:
    TStrW m_path;
};

bool Put(const wchar_t* path, const std::string& bytes) { return PutFileBytes(path, bytes); }
std::string Get(const wchar_t* path) { return FileBytes(path); }
int Entries(const wchar_t* folder) { return FolderEntryCount(folder); }

std::string Noise(size_t n, unsigned seed)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char(seed >> 16);
    }
    return bytes;
}

// A tree with what working folders hold: nested folders, an empty folder, an empty file and
// a name outside the ANSI code page.
void FillTree(const TStrW& folder)
{
    ASSERT_TRUE(Put(folder + L"notes.txt", "first notes"));
    ASSERT_TRUE(Put(folder + L"empty.dat", ""));
    ASSERT_EQ(CreateDirectoryTree(folder + L"db/old/"), RESULT_SUCCESS);
    ASSERT_EQ(CreateDirectoryTree(folder + L"nothing/"), RESULT_SUCCESS);
    ASSERT_TRUE(Put(folder + L"db/records.bin", Noise(200000, 7)));
    ASSERT_TRUE(Put(folder + L"db/old/\x0416\x0443\x0440\x043D\x0430\x043B.txt", "journal"));
}

void ExpectSameTree(const TStrW& a, const TStrW& b)
{
    for (const wchar_t* file : {L"notes.txt", L"empty.dat", L"db/records.bin", L"db/old/\x0416\x0443\x0440\x043D\x0430\x043B.txt"}) {
        SCOPED_TRACE(std::wstring(file).size());
        EXPECT_EQ(Get(b + file), Get(a + file));
    }
    EXPECT_TRUE(IsDirectory(b + L"nothing/"));
}

// Writes a filled working folder to the target; the object stays open.
void WriteTree(QALT& qalt, const TStrW& target, const wchar_t* password)
{
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    FillTree(qalt.GetWorkFolder());
    ASSERT_EQ(qalt.Write(target, TestPassword(password), nullptr), RESULT_SUCCESS);
}

} // namespace

TEST(EncryptedFile, WorkingFolders)
{
    CScratch scratch;
    QALT qalt;
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    const TStrW folder = qalt.GetWorkFolder();
    EXPECT_TRUE(folder.StartsWith(GetTempDir() + L"QALT_"));
    EXPECT_TRUE(IsDirectory(folder));
    ASSERT_TRUE(Put(folder + L"a.txt", "a"));
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
    EXPECT_FALSE(IsDirectory(folder));   // shredded with its content
    EXPECT_FALSE(qalt.IsOpen());

    // an existing folder belongs to somebody else
    EXPECT_EQ(qalt.Open(scratch.Path()), RESULT_DIRECTORY_CREATE_ERROR);
    EXPECT_FALSE(qalt.IsOpen());
    ASSERT_EQ(qalt.Open(scratch / L"made/here/"), RESULT_SUCCESS);
    EXPECT_TRUE(IsDirectory(scratch / L"made/here/"));
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);

    // a missing folder hashes to 20 zero bytes
    const CVariant digest = qalt.HashWorkFolder(nullptr);
    EXPECT_EQ(digest.GetSize(), 20u);
    EXPECT_EQ(std::string(static_cast<const char*>(digest.GetData()), 20), std::string(20, '\0'));
}

TEST(EncryptedFile, WriteAndReadBackATree)
{
    CScratch scratch;
    const TStrW target = scratch / L"store.zub";
    QALT writer;
    WriteTree(writer, target, L"tree password");
    EXPECT_TRUE(IsFile(target));
    EXPECT_FALSE(IsFile(target + L".tmp"));
    EXPECT_EQ(Entries(scratch.Path()), 1);

    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetTarget(target), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetPassword(TestPassword(L"wrong")), RESULT_SUCCESS);
    EXPECT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_ENCRYPTION_PASSWORD);
    EXPECT_EQ(Entries(reader.GetWorkFolder()), 0);
    ASSERT_EQ(reader.SetPassword(TestPassword(L"tree password")), RESULT_SUCCESS);
    ASSERT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_SUCCESS);
    ExpectSameTree(writer.GetWorkFolder(), reader.GetWorkFolder());
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

TEST(EncryptedFile, Refusals)
{
    CScratch scratch;
    QALT qalt;
    EXPECT_EQ(qalt.Write(scratch / L"a.zub", TestPassword(L"p"), nullptr), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(qalt.SetTarget(scratch / L"a.zub"), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(qalt.SetPassword(TestPassword(L"p")), RESULT_OBJECT_NOT_INIT);
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    EXPECT_EQ(qalt.Write(L"", TestPassword(L"p"), nullptr), RESULT_FILE_NOTSPECIFIED);
    EXPECT_EQ(qalt.SetPassword(CPassword()), RESULT_PARAMETER_INVALID);

    // an older format is never overwritten
    const std::string legacy = std::string("Velmorak Encrypted File") + "old content";
    ASSERT_TRUE(Put(scratch / L"old.zub", legacy));
    EXPECT_EQ(qalt.Write(scratch / L"old.zub", TestPassword(L"p"), nullptr), RESULT_FORMAT_LEGACY);
    EXPECT_EQ(Get(scratch / L"old.zub"), legacy);
    EXPECT_FALSE(IsFile(scratch / L"old.zub.tmp"));

    // the extension is compared without case; an empty ".zub" is a new encrypted file
    ASSERT_TRUE(Put(scratch / L"CAPS.ZUB", ""));
    EXPECT_EQ(qalt.SetTarget(scratch / L"CAPS.ZUB"), RESULT_SUCCESS);
    EXPECT_EQ(qalt.GetTargetKind(), QALT_TARGET_FILE);
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

TEST(EncryptedFile, ModifiedFollowsEveryChange)
{
    CScratch scratch;
    QALT qalt;
    WriteTree(qalt, scratch / L"m.zub", L"m");
    const TStrW folder = qalt.GetWorkFolder();
    EXPECT_FALSE(qalt.IsModified(nullptr));   // just saved

    ASSERT_TRUE(Put(folder + L"added.txt", ""));
    EXPECT_TRUE(qalt.IsModified(nullptr));   // an empty file is a change
    ASSERT_EQ(qalt.Write(L"", CPassword(), nullptr), RESULT_SUCCESS);
    EXPECT_FALSE(qalt.IsModified(nullptr));

    ASSERT_TRUE(MoveFileW(MakeBackslashPath(folder + L"notes.txt"), MakeBackslashPath(folder + L"db/notes.txt")));
    EXPECT_TRUE(qalt.IsModified(nullptr));   // moved to another folder
    ASSERT_EQ(qalt.Write(L"", CPassword(), nullptr), RESULT_SUCCESS);

    EXPECT_EQ(qalt.SetPassword(TestPassword(L"m")), RESULT_SUCCESS);
    EXPECT_FALSE(qalt.IsModified(nullptr));   // the same password is no change
    EXPECT_EQ(qalt.SetPassword(TestPassword(L"new")), RESULT_SUCCESS);
    EXPECT_TRUE(qalt.IsModified(nullptr));
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

// A save that stops part way, cancelled by the user or failing, must leave the previous file
// exactly as it was and no temporary file, and keep the object marked modified.
TEST(EncryptedFile, StoppedWriteKeepsTheOldTarget)
{
    const struct { const char* name; int answer; } rows[] = {
        {"cancelled", RESULT_USER_CANCELED},
        {"failing", RESULT_FILE_WRITE_ERROR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CScratch scratch;
        const TStrW target = scratch / L"keep.zub";
        QALT qalt;
        WriteTree(qalt, target, L"keep");
        const std::string before = Get(target);
        ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"big.bin", Noise(3 * 1024 * 1024, 11)));
        CRecordingSink sink;
        sink.answerFrom = 30;   // well into the transfer
        sink.answer = row.answer;
        EXPECT_EQ(qalt.Write(L"", CPassword(), &sink), row.answer);
        EXPECT_TRUE(Get(target) == before);   // byte for byte
        EXPECT_EQ(Entries(scratch.Path()), 1);
        EXPECT_TRUE(qalt.IsModified(nullptr));
        EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
    }
}

// A full disk shows first when the last chunk is flushed at the end of the stream. Run by
// crypto/tests/tiny-volume.sh on a small volume named by VELMORAK_TINY_VOLUME.
TEST(EncryptedFile, FullDiskKeepsTheOldTarget)
{
    const char* volume = getenv("VELMORAK_TINY_VOLUME");
    if (!volume || !*volume)
        GTEST_SKIP() << "runs on a small volume: crypto/tests/tiny-volume.sh";
    const TStrW target = MakeSlashDirectoryPath(TStrW(volume)) + L"full.zub";
    QALT qalt;
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"small.txt", "the only copy of the passwords"));
    ASSERT_EQ(qalt.Write(target, TestPassword(L"full"), nullptr), RESULT_SUCCESS);
    const std::string before = Get(target);
    // incompressible and smaller than one cipher chunk: nothing reaches the disk before Close
    ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"big.bin", Noise(600 * 1024, 3)));
    EXPECT_EQ(qalt.Write(L"", CPassword(), nullptr), RESULT_FILE_WRITE_ERROR);
    EXPECT_TRUE(Get(target) == before);   // byte for byte
    EXPECT_FALSE(IsFile(target + L".tmp"));
    EXPECT_TRUE(qalt.IsModified(nullptr));
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

// A picture can hide the folder instead of a ".zub" file; it keeps its size and reads back.
TEST(EncryptedFile, CarrierTargets)
{
    CScratch scratch;
    const std::vector<uint8_t> bmp = CarrierTestFiles::Bmp(2000000, 24);
    const TStrW picture = scratch / L"holiday.bmp";
    ASSERT_TRUE(Put(picture, std::string(bmp.begin(), bmp.end())));
    QALT writer;
    ASSERT_EQ(writer.Open(L""), RESULT_SUCCESS);
    ASSERT_TRUE(Put(writer.GetWorkFolder() + L"secret.txt", std::string(20000, 's')));
    ASSERT_EQ(CreateDirectoryTree(writer.GetWorkFolder() + L"more/"), RESULT_SUCCESS);
    ASSERT_TRUE(Put(writer.GetWorkFolder() + L"more/key.bin", Noise(3000, 5)));
    ASSERT_EQ(writer.Write(picture, TestPassword(L"hidden"), nullptr), RESULT_SUCCESS);
    EXPECT_EQ(writer.GetTargetKind(), QALT_TARGET_CARRIER);
    EXPECT_EQ(GetFileSizeByPath(picture), bmp.size());
    EXPECT_EQ(Entries(scratch.Path()), 1);

    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetTarget(picture), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetPassword(TestPassword(L"hidden")), RESULT_SUCCESS);
    ASSERT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(Get(reader.GetWorkFolder() + L"secret.txt"), std::string(20000, 's'));
    EXPECT_EQ(Get(reader.GetWorkFolder() + L"more/key.bin"), Noise(3000, 5));
    ASSERT_EQ(reader.SetPassword(TestPassword(L"guess")), RESULT_SUCCESS);
    EXPECT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_CARRIER_NO_VALID_DATA);

    // more than the picture can hide, and a file that is no carrier at all
    ASSERT_TRUE(Put(writer.GetWorkFolder() + L"big.bin", Noise(400000, 9)));
    const std::string before = Get(picture);
    EXPECT_EQ(writer.Write(L"", CPassword(), nullptr), RESULT_CARRIER_CAPACITY_LOW);
    EXPECT_TRUE(Get(picture) == before);
    ASSERT_TRUE(Put(scratch / L"notes.txt", "plain text"));
    EXPECT_EQ(writer.Write(scratch / L"notes.txt", CPassword(), nullptr), RESULT_FORMAT_UNKNOWN);
    EXPECT_EQ(Get(scratch / L"notes.txt"), "plain text");
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

// Packs the folder "input" of VELMORAK_OUTSIDE_CHECK into "out.zub" there, with the password
// of VELMORAK_OUTSIDE_PASSWORD, for crypto/tests/check_zub.py, which decrypts it on its own.
TEST(EncryptedFile, PacksAFolderForTheOutsideCheck)
{
    const wchar_t* folder = _wgetenv(L"VELMORAK_OUTSIDE_CHECK");
    const wchar_t* password = _wgetenv(L"VELMORAK_OUTSIDE_PASSWORD");
    if (!folder || !password)
        GTEST_SKIP() << "run by crypto/tests/check_zub.py";
    const TStrW base = MakeSlashDirectoryPath(folder);
    QALT qalt;
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(CopyFolderTree(base + L"input/", qalt.GetWorkFolder(), 0, 1, 0, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(qalt.Write(base + L"out.zub", TestPassword(password), nullptr), RESULT_SUCCESS);
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}
