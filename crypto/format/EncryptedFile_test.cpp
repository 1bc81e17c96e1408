// Tests of the encrypted-file object: its working folder, writing and reading back a folder
// tree, refusals, the modified test, and what a failed or cancelled save leaves behind.
#include "crypto/format/EncryptedFile.h"
#include "crypto/testing/TestPassword.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/files/NarrowPath.h"
#include "core/base/Result.h"
#include "core/testing/TestChildProcess.h"
#include "core/testing/TestMemoryContainer.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/format/EncryptedFileCarrier.h"
#include "crypto/format/EncryptedFileFormat.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/fileops/FileCopy.h"
#include "FileContents.h"
#include "ImportPatch.h"
#include "RecordingSink.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

// The content container alone, as the password database keeps its records: a read gives it
// back, and the caller's password learns the identifier and type the file stores.
TEST(EncryptedFile, ReadContentAndPasswordInfo)
{
    CScratch scratch;
    const TStrW target = scratch / L"content.zub";
    {
        QALT writer;
        ASSERT_EQ(writer.Open(L""), RESULT_SUCCESS);
        CVariantContainer records;
        records.SetLong(7, 42, true);
        writer.GetPayload().SetChild(300, records, true);
        CPassword password = TestPassword(L"content");
        password.SetID(L"11111111-2222-3333-4444-555555555555");
        password.SetType(L"TEXT");
        ASSERT_EQ(writer.Write(target, password, nullptr), RESULT_SUCCESS);
        EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    }
    CPassword info;
    ASSERT_EQ(QALT::ReadPasswordInfo(target, info), RESULT_SUCCESS);
    EXPECT_EQ(info.GetID(), L"11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(info.GetType(), L"TEXT");
    EXPECT_TRUE(info.GetPassword().IsEmpty());
    EXPECT_NE(QALT::ReadPasswordInfo(scratch / L"missing.zub", info), RESULT_SUCCESS);

    QALT reader;
    CPassword password = TestPassword(L"content");
    EXPECT_EQ(reader.ReadContent(target, password, nullptr), RESULT_OBJECT_NOT_INIT);
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    EXPECT_EQ(reader.ReadContent(scratch / L"missing.zub", password, nullptr), RESULT_FILE_NOTFOUND);
    CPassword wrong = TestPassword(L"wrong");
    EXPECT_EQ(reader.ReadContent(target, wrong, nullptr), RESULT_ENCRYPTION_PASSWORD);
    EXPECT_FALSE(reader.GetPayload().HasChild(300));
    EXPECT_TRUE(wrong.GetID().IsEmpty());
    ASSERT_EQ(reader.ReadContent(target, password, nullptr), RESULT_SUCCESS);
    CVariantContainer records;
    records.Copy(reader.GetPayload().GetChild(300));
    EXPECT_EQ(records.GetLong(7, 0), 42);
    EXPECT_EQ(password.GetID(), L"11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(reader.GetPassword().GetID(), password.GetID());
    EXPECT_FALSE(reader.IsModified(nullptr));
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);

    // a file without an identifier: nothing is copied
    QALT plain;
    ASSERT_EQ(plain.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(plain.Write(scratch / L"plain.zub", TestPassword(L"p"), nullptr), RESULT_SUCCESS);
    EXPECT_EQ(plain.Close(nullptr), RESULT_SUCCESS);
    CPassword none;
    none.SetID(L"kept");
    EXPECT_EQ(QALT::ReadPasswordInfo(scratch / L"plain.zub", none), RESULT_ERROR);
    EXPECT_EQ(none.GetID(), L"kept");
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
// crypto/format/tests/tiny-volume.sh on a small volume named by VELMORAK_TINY_VOLUME.
TEST(EncryptedFile, FullDiskKeepsTheOldTarget)
{
    const char* volume = getenv("VELMORAK_TINY_VOLUME");
    if (!volume || !*volume)
        GTEST_SKIP() << "runs on a small volume: crypto/format/tests/tiny-volume.sh";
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

namespace {

std::string LE(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

// A keyed list (type 2) serialised with its children's bytes.
std::string ListBytes(uint16_t key, const std::vector<std::string>& children)
{
    std::string body = LE(uint32_t(children.size()), 4);
    for (const std::string& child : children)
        body += child;
    return LE(2, 2) + LE(key, 2) + LE(uint32_t(body.size()), 4) + body;
}

// One file object as a stream holds it, with whatever folder and name its maker chose.
std::string EntryBytes(const wchar_t* folder, const wchar_t* name, uint8_t kind, const std::string& content)
{
    CVariantContainer list;
    CVariant text;
    list.SetChild(FILEOBJECT_FOLDER, text.SetUTF8(folder), false);
    list.SetChild(FILEOBJECT_NAME, text.SetUTF8(name), false);
    list.SetByte(FILEOBJECT_KIND, kind, false);
    CTestMemoryContainer out;
    EXPECT_EQ(out.OpenWrite(), 0);
    EXPECT_EQ(list.Serialize(out), 0);
    std::string entry = LE(3100, 2) + LE(0, 2) + LE(0, 4) + std::string(out.bytes.begin(), out.bytes.end());
    if (kind == FILEOBJECT_FILE)
        entry += LE(uint32_t(content.size()), 4) + content;
    return entry;
}

// An encrypted file as somebody else may make it: a payload of hand-made file objects.
void WriteCraftedFile(const TStrW& target, const std::vector<std::string>& entries, const wchar_t* password)
{
    CPassword key = TestPassword(password);
    CVariantContainer header;
    CQALTZUBDataContainer stream;
    ASSERT_EQ(stream.Open(CONTAINER_WRITING, target, key, &header, nullptr, 0, Compression::COMPRESSION_ZLIB_FAST),
              RESULT_SUCCESS);
    const std::string payload = ListBytes(0, {ListBytes(QALT_PAYLOAD_FILES, entries)});
    ASSERT_EQ(stream.Write(payload.data(), uint32_t(payload.size())), RESULT_SUCCESS);
    ASSERT_EQ(stream.Close(), RESULT_SUCCESS);
}

int CountEntry(const wchar_t*, const wchar_t*, const wchar_t*, int, uintptr_t, uintptr_t, uintptr_t user)
{
    ++*reinterpret_cast<int*>(user);
    return RESULT_SUCCESS;
}

// Every file and folder below a folder, at any depth.
int TreeEntries(const TStrW& folder)
{
    int count = 0;
    EXPECT_EQ(EnumerateFilesRecursive(folder, L"", CountEntry, 0, 0, WALK_SPECIAL_FOLDERS,
                                      reinterpret_cast<uintptr_t>(&count)),
              RESULT_SUCCESS);
    return count;
}

} // namespace

// An encrypted file from somebody else whose names try to leave the working folder through the
// best-fit ANSI form of look-alike characters, or name devices. Each entry stands in a folder
// the file creates first and in one that does not exist (there the wide call fails, and a
// narrow retry with the best-fit name used to land two folders up). Nothing may appear outside
// the working folder, and reading ends with the refusal code.
TEST(EncryptedFile, CraftedNamesStayInTheWorkingFolder)
{
    const struct {
        const char* name;
        const wchar_t* file;
        bool lookAlike;
    } rows[] = {
        {"U+FF0E and U+FF0F", L"\xFF0E\xFF0E\xFF0F\xFF0E\xFF0E\xFF0F" L"escaped.txt", true},
        {"U+2215", L"..\x2215..\x2215" L"escaped.txt", true},
        {"U+FF3C", L"..\xFF3C..\xFF3C" L"escaped.txt", true},
        {"U+2216", L"..\x2216..\x2216" L"escaped.txt", true},
        {"U+FF0E as folders", L"\xFF0E\xFF0E/\xFF0E\xFF0E/escaped.txt", true},
        {"CON", L"CON", false},
        {"nul with an extension", L"nul.txt", false},
        {"COM1 in lower case", L"com1", false},
        {"CONOUT$", L"CONOUT$", false},
    };
    const bool bestFit = AnsiLookAlike(L"\xFF0F", 1) == L"/";
    for (bool folderExists : {true, false}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (folderExists ? " in a made folder" : " in no folder"));
            if (row.lookAlike && !bestFit)
                continue; // such a code page leaves the look-alikes harmless
            CScratch scratch;
            const TStrW target = scratch / L"crafted.zub";
            // the file's own folder comes with the file name, so the climb starts one level down
            TStrW name(row.file);
            const int slash = name.ReverseFind(L'/');
            const TStrW folder = TStrW(folderExists ? L"made/" : L"none/") + (slash >= 0 ? name.Left(slash + 1) : TStrW());
            const TStrW file = slash >= 0 ? name.Mid(slash + 1) : name;
            std::vector<std::string> entries;
            if (folderExists)
                entries.push_back(EntryBytes(L"made/", L"", FILEOBJECT_DIRECTORY, ""));
            entries.push_back(EntryBytes(folder, file, FILEOBJECT_FILE, "planted"));
            WriteCraftedFile(target, entries, L"crafted");

            QALT reader;
            ASSERT_EQ(reader.Open(scratch / L"work/"), RESULT_SUCCESS);
            ASSERT_EQ(reader.SetTarget(target), RESULT_SUCCESS);
            ASSERT_EQ(reader.SetPassword(TestPassword(L"crafted")), RESULT_SUCCESS);
            EXPECT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_FILESYS_PATH_INVALID);
            // the encrypted file, the working folder and what the working folder made
            EXPECT_EQ(Entries(scratch.Path()), 2);
            EXPECT_EQ(TreeEntries(scratch / L"work/"), folderExists ? 1 : 0);
            EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
        }
    }
}

// Closing shreds the working folder: a file that cannot be shredded must not keep the files
// after it in clear. Everything else goes; the failure is reported.
TEST(EncryptedFile, CloseShredsEverythingItCan)
{
    QALT qalt;
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    const TStrW folder = qalt.GetWorkFolder();
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt", L"e.txt"})
        ASSERT_TRUE(Put(folder + name, "decrypted"));
    ASSERT_EQ(CreateDirectoryTree(folder + L"sub/"), RESULT_SUCCESS);
    ASSERT_TRUE(Put(folder + L"sub/f.txt", "decrypted"));
    // the first file the walk meets is held open by another program: all others come after it
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*"), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    while (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ASSERT_TRUE(FindNextFileW(find, &data));
    FindClose(find);
    const TStrW held = folder + data.cFileName;
    HANDLE holder = CreateFileW(MakeBackslashPath(held), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    EXPECT_EQ(qalt.Close(nullptr), RESULT_FILE_DELETE_ERROR);
    EXPECT_EQ(Entries(folder), 1) << "only the file that is held";
    EXPECT_TRUE(IsFile(held));
    CloseHandle(holder);
    EXPECT_EQ(DeleteDirectoryTree(folder), RESULT_SUCCESS);
}

// "Recycled" and "RECYCLER" are only the system's recycle bins at a drive's top; in a working
// folder they are the user's own folders and travel like any other.
TEST(EncryptedFile, FoldersNamedLikeRecycleBinsAreKept)
{
    CScratch scratch;
    const TStrW target = scratch / L"bins.zub";
    QALT writer;
    ASSERT_EQ(writer.Open(L""), RESULT_SUCCESS);
    const TStrW source = writer.GetWorkFolder();
    ASSERT_EQ(CreateDirectoryTree(source + L"Recycled/"), RESULT_SUCCESS);
    ASSERT_EQ(CreateDirectoryTree(source + L"docs/RECYCLER/empty/"), RESULT_SUCCESS);
    ASSERT_TRUE(Put(source + L"Recycled/a.txt", "kept a"));
    ASSERT_TRUE(Put(source + L"docs/RECYCLER/b.txt", "kept b"));
    ASSERT_EQ(writer.Write(target, TestPassword(L"bins"), nullptr), RESULT_SUCCESS);

    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetTarget(target), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetPassword(TestPassword(L"bins")), RESULT_SUCCESS);
    ASSERT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_SUCCESS);
    const TStrW back = reader.GetWorkFolder();
    EXPECT_EQ(Get(back + L"Recycled/a.txt"), "kept a");
    EXPECT_EQ(Get(back + L"docs/RECYCLER/b.txt"), "kept b");
    EXPECT_TRUE(IsDirectory(back + L"docs/RECYCLER/empty/"));
    // a change in such a folder is a change that needs saving
    EXPECT_FALSE(writer.IsModified(nullptr));
    ASSERT_TRUE(Put(source + L"Recycled/a.txt", "changed"));
    EXPECT_TRUE(writer.IsModified(nullptr));
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

namespace {

BOOL(WINAPI* g_setFileTime)(HANDLE, const FILETIME*, const FILETIME*, const FILETIME*) = nullptr;
int g_timeCalls = 0;

// The second file's times cannot be applied.
BOOL WINAPI SetFileTimeFailingOnce(HANDLE file, const FILETIME* created, const FILETIME* accessed,
                                   const FILETIME* written)
{
    if (++g_timeCalls == 2) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return g_setFileTime(file, created, accessed, written);
}

} // namespace

// A time or attribute that cannot be applied must not cost the content of the files after it:
// every file is unpacked, and the failure is the result at the end.
TEST(EncryptedFile, UnpackingGoesOnPastATimeThatCannotBeApplied)
{
    CScratch scratch;
    const TStrW target = scratch / L"times.zub";
    QALT writer;
    WriteTree(writer, target, L"times");

    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetTarget(target), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetPassword(TestPassword(L"times")), RESULT_SUCCESS);
    {
        CImportPatch times("SetFileTime", reinterpret_cast<void*>(&SetFileTimeFailingOnce));
        ASSERT_TRUE(times.IsActive());
        g_setFileTime = times.Original<decltype(g_setFileTime)>();
        g_timeCalls = 0;
        EXPECT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_ERROR);
        EXPECT_EQ(g_timeCalls, 4) << "every file's times were applied or tried";
    }
    ExpectSameTree(writer.GetWorkFolder(), reader.GetWorkFolder());
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

namespace {

// What a save asks of the file system, in order: "flush" (with the file's index in
// g_flushedFiles), "move <flags>" for MoveFileExW, "plain move" for MoveFileW.
std::vector<std::string> g_saveCalls;
std::vector<uint64_t> g_flushedFiles;
bool g_failFinalRename = false;   // the new file cannot take the target's name
std::wstring g_watchedTarget;     // a file that must exist after every rename of the save
bool g_targetWasMissing = false;  // ... and did not after one of them
BOOL(WINAPI* g_flush)(HANDLE) = nullptr;
BOOL(WINAPI* g_moveEx)(LPCWSTR, LPCWSTR, DWORD) = nullptr;
BOOL(WINAPI* g_move)(LPCWSTR, LPCWSTR) = nullptr;

uint64_t FileIndex(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return 0;
    return uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
}

uint64_t FileIndex(const wchar_t* path)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    const uint64_t index = FileIndex(file);
    CloseHandle(file);
    return index;
}

bool IsFinalRename(LPCWSTR from)
{
    const size_t length = wcslen(from);
    return g_failFinalRename && length > 8 && !_wcsicmp(from + length - 8, L".zub.tmp");
}

BOOL WINAPI RecordingFlush(HANDLE file)
{
    g_saveCalls.push_back("flush");
    g_flushedFiles.push_back(FileIndex(file));
    return g_flush(file);
}

BOOL WINAPI RecordingMoveEx(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    g_saveCalls.push_back("move " + std::to_string(flags));
    if (IsFinalRename(from)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const BOOL moved = g_moveEx(from, to, flags);
    if (!g_watchedTarget.empty() && !IsFile(g_watchedTarget.c_str()))
        g_targetWasMissing = true;
    return moved;
}

BOOL WINAPI RecordingMove(LPCWSTR from, LPCWSTR to)
{
    g_saveCalls.push_back("plain move");
    if (IsFinalRename(from)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return g_move(from, to);
}

struct CSavePatches {
    CImportPatch flush{"FlushFileBuffers", reinterpret_cast<void*>(&RecordingFlush)};
    CImportPatch moveEx{"MoveFileExW", reinterpret_cast<void*>(&RecordingMoveEx)};
    CImportPatch move{"MoveFileW", reinterpret_cast<void*>(&RecordingMove)};
    explicit CSavePatches(bool failFinalRename)
    {
        g_flush = flush.Original<decltype(g_flush)>();
        g_moveEx = moveEx.Original<decltype(g_moveEx)>();
        g_move = move.Original<decltype(g_move)>();
        g_saveCalls.clear();
        g_flushedFiles.clear();
        g_failFinalRename = failFinalRename;
        g_watchedTarget.clear();
        g_targetWasMissing = false;
    }
    bool IsActive() const { return flush.IsActive() && moveEx.IsActive() && move.IsActive(); }
};

} // namespace

// The new file's bytes reach the disk before its name replaces the target, and the renames are
// written through: a crash right after a save never leaves a target whose content was still in
// the cache. The new file replaces an old one in one rename, so that the target names a file
// at every moment of the save (a crash between two renames would otherwise leave none, and
// another program looking then would find none). Checked for a new target and for one that
// replaces an old file.
TEST(EncryptedFile, SavesFlushBeforeTheyRename)
{
    CScratch scratch;
    const TStrW target = scratch / L"durable.zub";
    QALT qalt;
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    FillTree(qalt.GetWorkFolder());
    const std::string through = "move " + std::to_string(MOVEFILE_WRITE_THROUGH);
    const std::string replace = "move " + std::to_string(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    for (bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new");
        const std::string before = replacing ? Get(target) : std::string();
        {
            CSavePatches patches(false);
            ASSERT_TRUE(patches.IsActive());
            if (replacing)
                g_watchedTarget = target.GetBuffer();
            ASSERT_EQ(qalt.Write(target, TestPassword(L"durable"), nullptr), RESULT_SUCCESS);
        }
        // the payload check renames files of the working folder before; the swap starts with
        // the flush
        const auto flush = std::find(g_saveCalls.begin(), g_saveCalls.end(), "flush");
        ASSERT_NE(flush, g_saveCalls.end());
        const std::vector<std::string> swap(flush, g_saveCalls.end());
        ASSERT_EQ(swap.size(), 2u) << "one flush, one rename";
        EXPECT_EQ(g_flushedFiles[0], FileIndex(target)) << "the flushed file is the one now in place";
        EXPECT_EQ(swap[1], replacing ? replace : through);
        EXPECT_FALSE(g_targetWasMissing) << "the target named no file between two renames";
        if (replacing) {
            // the old content was shredded under its second name; only the target is left
            EXPECT_FALSE(Get(target) == before);
            EXPECT_EQ(Entries(scratch.Path()), 1);
        }
    }
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

// When the new file cannot take the target's name, the target stays as it was, and the old
// content's second name goes without shredding what the target still shows.
TEST(EncryptedFile, AFailedFinalRenamePutsTheOldFileBack)
{
    CScratch scratch;
    const TStrW target = scratch / L"back.zub";
    QALT qalt;
    WriteTree(qalt, target, L"old");
    const std::string before = Get(target);
    ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"added.txt", "new"));
    {
        CSavePatches patches(true);
        ASSERT_TRUE(patches.IsActive());
        EXPECT_EQ(qalt.Write(L"", TestPassword(L"new"), nullptr), RESULT_FILE_RENAME_ERROR);
    }
    EXPECT_TRUE(Get(target) == before);
    // the target and the new file beside it; nothing of the old file elsewhere
    EXPECT_EQ(Entries(scratch.Path()), 2);
    EXPECT_TRUE(IsFile(target + L".tmp"));
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

namespace {

// A save on a volume without hard links whose ReplaceFile moves the target aside to the backup
// name and then fails, and where the old file cannot be moved back either.
BOOL(WINAPI* g_originalMoveEx)(LPCWSTR, LPCWSTR, DWORD) = nullptr;
std::wstring g_backupName;

BOOL WINAPI RefusedHardLink(LPCWSTR, LPCWSTR, LPSECURITY_ATTRIBUTES)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL WINAPI HalfwayReplace(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID)
{
    g_backupName = backup ? backup : L"";
    if (backup && g_originalMoveEx(replaced, backup, 0))
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
}

BOOL WINAPI RefusedMoveBack(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (!g_backupName.empty() && lstrcmpiW(from, g_backupName.c_str()) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return g_originalMoveEx(from, to, flags);
}

} // namespace

// When the old file was moved aside and cannot go back, it is the only copy of the content:
// the failed save keeps it under the name it was moved to.
TEST(EncryptedFile, AReplaceThatFailsHalfwayKeepsTheOldContent)
{
    CScratch scratch;
    const TStrW target = scratch / L"aside.zub";
    QALT qalt;
    WriteTree(qalt, target, L"old");
    const std::string before = Get(target);
    ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"added.txt", "new"));
    {
        CImportPatch link{"CreateHardLinkW", reinterpret_cast<void*>(&RefusedHardLink)};
        CImportPatch replace{"ReplaceFileW", reinterpret_cast<void*>(&HalfwayReplace)};
        CImportPatch moveEx{"MoveFileExW", reinterpret_cast<void*>(&RefusedMoveBack)};
        ASSERT_TRUE(link.IsActive() && replace.IsActive() && moveEx.IsActive());
        g_originalMoveEx = moveEx.Original<decltype(g_originalMoveEx)>();
        g_backupName.clear();
        EXPECT_EQ(qalt.Write(L"", TestPassword(L"new"), nullptr), RESULT_FILE_RENAME_ERROR);
    }
    ASSERT_FALSE(g_backupName.empty()) << "the save went through ReplaceFile";
    EXPECT_FALSE(IsFile(target));
    EXPECT_TRUE(Get(g_backupName.c_str()) == before) << "the old content is still on the disk";
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

namespace {

// Questions about names: directory searches, attribute queries and renames.
int g_lookups = 0;
HANDLE(WINAPI* g_findFirst)(LPCWSTR, LPWIN32_FIND_DATAW) = nullptr;
DWORD(WINAPI* g_attributes)(LPCWSTR) = nullptr;
BOOL(WINAPI* g_attributesEx)(LPCWSTR, GET_FILEEX_INFO_LEVELS, LPVOID) = nullptr;

HANDLE WINAPI CountedFindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    ++g_lookups;
    return g_findFirst(pattern, data);
}

DWORD WINAPI CountedAttributes(LPCWSTR path)
{
    ++g_lookups;
    return g_attributes(path);
}

BOOL WINAPI CountedAttributesEx(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data)
{
    ++g_lookups;
    return g_attributesEx(path, level, data);
}

BOOL WINAPI CountedMove(LPCWSTR from, LPCWSTR to)
{
    ++g_lookups;
    return g_move(from, to);
}

struct CLookupCount {
    CImportPatch findFirst{"FindFirstFileW", reinterpret_cast<void*>(&CountedFindFirst)};
    CImportPatch attributes{"GetFileAttributesW", reinterpret_cast<void*>(&CountedAttributes)};
    CImportPatch attributesEx{"GetFileAttributesExW", reinterpret_cast<void*>(&CountedAttributesEx)};
    CImportPatch move{"MoveFileW", reinterpret_cast<void*>(&CountedMove)};
    CLookupCount()
    {
        g_findFirst = findFirst.Original<decltype(g_findFirst)>();
        g_attributes = attributes.Original<decltype(g_attributes)>();
        g_attributesEx = attributesEx.Original<decltype(g_attributesEx)>();
        g_move = move.Original<decltype(g_move)>();
        g_lookups = 0;
    }
    bool IsActive() const { return findFirst.IsActive() && attributes.IsActive() && attributesEx.IsActive(); }
};

} // namespace

// Packing and unpacking n files must cost O(n). Every question about a name costs the system a
// lookup, which on some file systems means reading the folder; asked again and again for each
// entry (the base folder, whether the file just written is a file, its size three times over,
// renames of every file away and back), they made 10,000 files take minutes. A few questions
// per file are what the work needs; more means something is repeated per entry.
TEST(EncryptedFile, QuestionsAboutNamesPerEntryStayFew)
{
    const int files = 25;
    CScratch scratch;
    const TStrW target = scratch / L"many.zub";
    QALT writer;
    ASSERT_EQ(writer.Open(L""), RESULT_SUCCESS);
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE(Put(writer.GetWorkFolder() + TStrW().Format(L"f%02d.txt", i), "x"));
    {
        CLookupCount count;
        ASSERT_TRUE(count.IsActive());
        ASSERT_EQ(writer.Write(target, TestPassword(L"many"), nullptr), RESULT_SUCCESS);
        // one question per file: the measuring pass asks, and the packing right after it packs
        // what that found (the digest comes with packing)
        EXPECT_LE(g_lookups, files + 20) << g_lookups << " questions";
    }
    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetTarget(target), RESULT_SUCCESS);
    ASSERT_EQ(reader.SetPassword(TestPassword(L"many")), RESULT_SUCCESS);
    {
        CLookupCount count;
        ASSERT_EQ(reader.TransferContainer(CONTAINER_READING, nullptr), RESULT_SUCCESS);
        // applying the times: one question per file (the digest comes with unpacking)
        EXPECT_LE(g_lookups, files + 10) << g_lookups << " questions";
    }
    EXPECT_EQ(Entries(reader.GetWorkFolder()), files);
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

// Packs the folder "input" of VELMORAK_OUTSIDE_CHECK into "out.zub" there, with the password
// of VELMORAK_OUTSIDE_PASSWORD, for crypto/format/tests/check_zub.py, which decrypts it on its own.
TEST(EncryptedFile, PacksAFolderForTheOutsideCheck)
{
    const wchar_t* folder = _wgetenv(L"VELMORAK_OUTSIDE_CHECK");
    const wchar_t* password = _wgetenv(L"VELMORAK_OUTSIDE_PASSWORD");
    if (!folder || !password)
        GTEST_SKIP() << "run by crypto/format/tests/check_zub.py";
    const TStrW base = MakeSlashDirectoryPath(folder);
    QALT qalt;
    ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
    ASSERT_EQ(CopyFolderTree(base + L"input/", qalt.GetWorkFolder(), 0, 1, 0, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(qalt.Write(base + L"out.zub", TestPassword(password), nullptr), RESULT_SUCCESS);
    EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
}

namespace {

// The header an encrypted file stores, read without a password.
CVariantContainer StoredHeader(const TStrW& path)
{
    CVariantContainer header;
    CPassword none;
    CQALTZUBDataContainer stream;
    EXPECT_EQ(stream.Open(CONTAINER_READING, path, none, &header, nullptr, 1, 0), RESULT_SUCCESS);
    return header;
}

// How many bytes of serialised content the file holds, counted as they are decrypted.
uint32_t StoredContentBytes(const TStrW& path, const wchar_t* password)
{
    CVariantContainer header;
    CPassword key = TestPassword(password);
    CQALTZUBDataContainer stream;
    EXPECT_EQ(stream.Open(CONTAINER_READING, path, key, &header, nullptr, 0, 0), RESULT_SUCCESS);
    uint32_t count = 0;
    char byte;
    while (stream.Read(&byte, 1) == RESULT_SUCCESS)
        ++count;
    (void)stream.Close();
    return count;
}

} // namespace

// A write takes what it is not given from the session: the target set before when the path is
// empty, the session's password when the given one is empty. The header's total (key 30) is
// the exact size of the serialised content when a progress sink is given, and absent without.
TEST(EncryptedFile, WriteTakesTargetAndPasswordFromTheSession)
{
    CScratch scratch;
    const TStrW target = scratch / L"session.zub";
    QALT writer;
    ASSERT_EQ(writer.Open(L""), RESULT_SUCCESS);
    FillTree(writer.GetWorkFolder());
    ASSERT_EQ(writer.SetTarget(target), RESULT_SUCCESS);
    EXPECT_FALSE(IsFile(target));
    ASSERT_EQ(writer.Write(L"", TestPassword(L"session"), nullptr), RESULT_SUCCESS);
    ASSERT_TRUE(IsFile(target));
    EXPECT_FALSE(StoredHeader(target).HasChild(ZUB_KEY_TOTAL)) << "no sink, no total";

    CRecordingSink sink;
    ASSERT_EQ(writer.Write(L"", CPassword(), &sink), RESULT_SUCCESS);
    EXPECT_EQ(Entries(scratch.Path()), 1);
    const uint32_t total = uint32_t(StoredHeader(target).GetLong(ZUB_KEY_TOTAL, 0));
    EXPECT_GT(total, 200000u);
    EXPECT_EQ(total, StoredContentBytes(target, L"session"));
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);

    // the file still opens with the password given to the first write only
    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    CPassword password = TestPassword(L"session");
    ASSERT_EQ(reader.ReadContent(target, password, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(Get(reader.GetWorkFolder() + L"db/records.bin"), Noise(200000, 7));
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

// A picture whose hidden stream decrypts but holds no keyed list is no session's content.
TEST(EncryptedFile, ACarrierWithoutAListIsRefused)
{
    CScratch scratch;
    const std::vector<uint8_t> bmp = CarrierTestFiles::Bmp(200000, 24);
    const TStrW picture = scratch / L"plain.bmp";
    ASSERT_TRUE(Put(picture, std::string(bmp.begin(), bmp.end())));
    {
        CPassword key = TestPassword(L"carrier");
        CVariantContainer carrierHeader;
        CONTAINERCONTEXT context;
        CQALTCarrierDataContainer stream;
        ASSERT_EQ(stream.Open(CONTAINER_WRITING, picture, Steganography::DetectCarrierType(picture), key,
                              &carrierHeader, &context, 0),
                  RESULT_SUCCESS);
        CVariant number;
        number.SetLong(42);
        ASSERT_EQ(number.Serialize(stream), RESULT_SUCCESS);
        ASSERT_EQ(stream.Close(), RESULT_SUCCESS);
    }
    QALT reader;
    ASSERT_EQ(reader.Open(L""), RESULT_SUCCESS);
    reader.GetPayload().SetLong(7, 1, true);
    CPassword password = TestPassword(L"carrier");
    EXPECT_EQ(reader.ReadContent(picture, password, nullptr), RESULT_FORMAT_INVALID);
    EXPECT_EQ(reader.GetTargetKind(), QALT_TARGET_CARRIER);
    EXPECT_EQ(reader.GetPayload().GetCount(), 0) << "nothing of it is kept";
    EXPECT_EQ(Entries(reader.GetWorkFolder()), 0);
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
}

// A file of the working folder that another program holds open stops the write, found by the
// open that packs it: no temporary file stays, and a target, old or new, is as it was.
TEST(EncryptedFile, AFileHeldByAnotherProgramStopsTheWriteFirst)
{
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        CScratch scratch;
        const TStrW target = scratch / L"held.zub";
        QALT qalt;
        ASSERT_EQ(qalt.Open(L""), RESULT_SUCCESS);
        ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"free.txt", "free"));
        ASSERT_TRUE(Put(qalt.GetWorkFolder() + L"open.doc", "being edited"));
        if (existing) {
            ASSERT_EQ(qalt.Write(target, TestPassword(L"held"), nullptr), RESULT_SUCCESS);
        }
        const std::string before = existing ? Get(target) : std::string("<missing>");
        {
            CFileHeldElsewhere holder("EncryptedFileChild.DISABLED_HoldFile",
                                      MakeBackslashPath(qalt.GetWorkFolder() + L"open.doc").GetBuffer());
            ASSERT_TRUE(holder.IsHeld());
            CRecordingSink sink;
            EXPECT_EQ(qalt.Write(target, TestPassword(L"held"), &sink), RESULT_FILE_ACCESSDENIED);
            EXPECT_TRUE(holder.Release());
        }
        EXPECT_FALSE(IsFile(target + L".tmp"));
        EXPECT_EQ(Entries(scratch.Path()), existing ? 1 : 0);
        EXPECT_TRUE(Get(target) == before);   // byte for byte, or still missing
        EXPECT_EQ(qalt.Close(nullptr), RESULT_SUCCESS);
    }
}

TEST(EncryptedFileChild, DISABLED_HoldFile)
{
    EXPECT_TRUE(HoldFileForParent());
}

namespace {

const int kSessionsPerProgram = 200;

// The clock stands still while the object lives, as if every call came in the same second.
time_t __cdecl StillClock64(time_t* out)
{
    const time_t now = 1700000000;
    if (out)
        *out = now;
    return now;
}

class CStoppedClock {
public:
    CStoppedClock()
        : m_time64("_time64", reinterpret_cast<void*>(&StillClock64)),
          m_time("time", reinterpret_cast<void*>(&StillClock64))
    {
    }

private:
    CImportPatch m_time64;
    CImportPatch m_time;
};

// Opens sessions on new working folders in the temporary folder; the folders of those that
// opened, and how many failed.
struct COpenedSessions {
    std::vector<std::unique_ptr<QALT>> sessions;
    std::vector<std::wstring> folders;
    int failed = 0;

    void Open(int count)
    {
        for (int i = 0; i < count; ++i) {
            sessions.push_back(std::make_unique<QALT>());
            if (sessions.back()->Open(L"") == RESULT_SUCCESS)
                folders.push_back(sessions.back()->GetWorkFolder().GetBuffer());
            else
                ++failed;
        }
    }
    int Close()
    {
        int failures = 0;
        for (auto& session : sessions)
            if (session->IsOpen() && session->Close(nullptr) != RESULT_SUCCESS)
                ++failures;
        return failures;
    }
};

} // namespace

// Two programs opening many sessions at once, all within one second of the clock: every session
// gets a folder of its own and none fails for want of a name.
TEST(EncryptedFile, SessionsOfTwoProgramsInOneSecondNeverMeet)
{
    CScratch scratch;
    const TStrW list = scratch / L"child-folders.txt";
    CTestSignal start(L"SessionsStart"), opened(L"SessionsOpened"), close(L"SessionsClose");
    CTestChild child("EncryptedFileChild.DISABLED_OpenSessions",
                     {{L"VELMORAK_TEST_SESSIONS_START", start.Name()},
                      {L"VELMORAK_TEST_SESSIONS_OPENED", opened.Name()},
                      {L"VELMORAK_TEST_SESSIONS_CLOSE", close.Name()},
                      {L"VELMORAK_TEST_SESSIONS_LIST", MakeBackslashPath(list).GetBuffer()}});
    ASSERT_TRUE(child.Started());
    COpenedSessions mine;
    {
        CStoppedClock clock;
        start.Set();
        mine.Open(kSessionsPerProgram);
    }
    ASSERT_TRUE(opened.Wait(child.Process()));
    EXPECT_EQ(mine.failed, 0);

    std::vector<std::wstring> all = mine.folders;
    const std::string theirs = Get(list);
    for (size_t at = 0; at < theirs.size(); at = theirs.find('\n', at) + 1) {
        const size_t end = theirs.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        all.push_back(std::wstring(theirs.begin() + at, theirs.begin() + end));
    }
    EXPECT_EQ(all.size(), size_t(2 * kSessionsPerProgram));
    for (const std::wstring& folder : all)
        EXPECT_TRUE(IsDirectory(folder.c_str())) << std::string(folder.begin(), folder.end());
    std::vector<std::wstring> names = all;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "two sessions share a folder";

    close.Set();
    EXPECT_TRUE(child.Passed());
    EXPECT_EQ(mine.Close(), 0);
    for (const std::wstring& folder : all)
        EXPECT_FALSE(IsDirectory(folder.c_str()));
}

// The other program of the test above: opens its sessions when told, lists their folders
// (ASCII, one a line) and keeps them until the parent has seen both programs' folders.
TEST(EncryptedFileChild, DISABLED_OpenSessions)
{
    CTestSignal start(TestChildValue(L"VELMORAK_TEST_SESSIONS_START"));
    CTestSignal opened(TestChildValue(L"VELMORAK_TEST_SESSIONS_OPENED"));
    CTestSignal close(TestChildValue(L"VELMORAK_TEST_SESSIONS_CLOSE"));
    ASSERT_TRUE(start.Wait());
    COpenedSessions sessions;
    {
        CStoppedClock clock;
        sessions.Open(kSessionsPerProgram);
    }
    EXPECT_EQ(sessions.failed, 0);
    std::string list;
    for (const std::wstring& folder : sessions.folders)
        list += std::string(folder.begin(), folder.end()) + "\n";
    EXPECT_TRUE(Put(TestChildValue(L"VELMORAK_TEST_SESSIONS_LIST").c_str(), list));
    opened.Set();
    EXPECT_TRUE(close.Wait());
    EXPECT_EQ(sessions.Close(), 0);
}
