// The working copy: open, add, save, close, the carrier trial and the faults of each.
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "core/text/FormatChecked.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/testing/TestPassword.h"
#include "features/filemanager/core/FileManCore.h"
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

// Every test gets a temporary folder of its own, so that working folders and trial copies left
// behind are seen, and nothing of other tests is counted.
class FileManCoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetEnvironmentVariableW(L"TMP", m_oldTmp, MAX_PATH);
        GetEnvironmentVariableW(L"TEMP", m_oldTemp, MAX_PATH);
        const TStrW temp = MakeBackslashPath(m_temp.Path());
        SetEnvironmentVariableW(L"TMP", temp);
        SetEnvironmentVariableW(L"TEMP", temp);
        ASSERT_TRUE(m_data.MakeFolder(L"src"));
        ASSERT_TRUE(m_data.MakeFolder(L"src/Folder"));
        ASSERT_TRUE(m_data.WriteFile(L"src/one.txt", "first file", 10));
        ASSERT_TRUE(m_data.WriteFile(L"src/Folder/two.txt", "second", 6));
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"TMP", m_oldTmp);
        SetEnvironmentVariableW(L"TEMP", m_oldTemp);
    }
    int Count(const wchar_t* pattern) { return Files::CountFiles(m_temp / pattern); }
    TArray<TStrW> Sources() { return TArray<TStrW>(m_data / L"src/one.txt", m_data / L"src/Folder"); }

    // A container made through the path the window takes: New, Add, name and password, Save.
    void MakeContainer(const TStrW& path, const wchar_t* password = L"secret")
    {
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = Sources();
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(path);
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(password)));
        ASSERT_EQ(RESULT_SUCCESS, core.Save(1));
        ASSERT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }

    CTestFolder m_temp;
    CTestFolder m_data;
    wchar_t m_oldTmp[MAX_PATH] = {};
    wchar_t m_oldTemp[MAX_PATH] = {};
};

// An owner that declines every overwrite and counts the questions.
class CDecliningCore : public CFileManCoreImpl {
public:
    int AskOverwrite(int&, const TArray<TStrW>& names) override
    {
        ++asked;
        clashes = names.GetCount();
        return 1;
    }
    int asked = 0;
    int clashes = 0;
};

TArray<TStrW> One(const TStrW& text)
{
    TArray<TStrW> list;
    list.Add(text);
    return list;
}

std::vector<uint8_t> Bytes(const TStrW& path) { return Files::ReadBytes(path); }

TStrW TrialName(DWORD tick, const TStrW& extension)
{
    return FormatChecked(L"pzr_%u.tmp.%s", {unsigned(tick), extension});
}

} // namespace

TEST_F(FileManCoreTest, NewAddSaveCloseOpenRoundTrip)
{
    const TStrW container = m_data / L"x.zub";
    MakeContainer(container);
    ASSERT_TRUE(IsFile(container));
    EXPECT_EQ(0, Count(L"QALT_*"));

    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    EXPECT_EQ(FM_STATE_OPEN, core.GetState());
    const TStrW work = core.GetWorkFolder();
    EXPECT_EQ(std::vector<uint8_t>({'f', 'i', 'r', 's', 't', ' ', 'f', 'i', 'l', 'e'}), Bytes(work + L"one.txt"));
    EXPECT_EQ(6u, Bytes(work + L"Folder/two.txt").size());
    EXPECT_EQ(RESULT_PASSWORD_WRONG, core.CheckPassword(TestPassword(L"other")));
    EXPECT_EQ(RESULT_SUCCESS, core.CheckPassword(TestPassword(L"secret")));
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    EXPECT_FALSE(IsDirectory(work));

    CFileManCoreImpl wrong;
    EXPECT_EQ(RESULT_ENCRYPTION_PASSWORD, wrong.Open(container, TestPassword(L"other")));
    EXPECT_EQ(FM_STATE_CLOSED, wrong.GetState());
    EXPECT_EQ(0, Count(L"QALT_*"));

    EXPECT_EQ(RESULT_FILE_NOTFOUND, CFileManCore::TryOpen(m_data / L"missing.zub", TestPassword(L"secret")));
    EXPECT_EQ(RESULT_SUCCESS, CFileManCore::TryOpen(container, TestPassword(L"secret")));
    EXPECT_EQ(0, Count(L"QALT_*"));
}

TEST_F(FileManCoreTest, AddDropsTheContainerRefusesEmptyFoldersAndAsksOnClashes)
{
    const TStrW container = m_data / L"x.zub";
    MakeContainer(container);
    CDecliningCore core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    const TStrW work = core.GetWorkFolder();

    TArray<TStrW> itself = One(container);
    EXPECT_EQ(RESULT_SUCCESS, core.Add(itself, 0, 1));
    EXPECT_EQ(0, itself.GetCount());
    EXPECT_FALSE(IsFile(work + L"x.zub"));

    ASSERT_TRUE(m_data.MakeFolder(L"empty"));
    TArray<TStrW> empty = One(m_data / L"empty");
    EXPECT_EQ(RESULT_DIRECTORY_EMPTY, core.Add(empty, 0, 1));
    EXPECT_FALSE(IsDirectory(work + L"empty/"));

    ASSERT_TRUE(m_data.WriteFile(L"src/three.txt", "3", 1));
    ASSERT_TRUE(m_data.WriteFile(L"src/one.txt", "changed", 7));
    TArray<TStrW> clashing(m_data / L"src/three.txt", m_data / L"src/one.txt");
    EXPECT_EQ(RESULT_USER_CANCELED, core.Add(clashing, 0, 1));
    EXPECT_EQ(1, core.asked);
    EXPECT_EQ(1, core.clashes);
    EXPECT_FALSE(IsFile(work + L"three.txt"));
    EXPECT_EQ(10u, Bytes(work + L"one.txt").size());
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
}

TEST_F(FileManCoreTest, CloseWithSaveOfAnUnchangedContainerLeavesTheFileAlone)
{
    const TStrW container = m_data / L"x.zub";
    MakeContainer(container);
    const std::vector<uint8_t> before = Bytes(container);
    WIN32_FILE_ATTRIBUTE_DATA timeBefore, timeAfter;
    ASSERT_TRUE(GetEntryData(container, timeBefore));
    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    EXPECT_EQ(RESULT_SUCCESS, core.Close(1, 1));
    ASSERT_TRUE(GetEntryData(container, timeAfter));
    EXPECT_EQ(before, Bytes(container));
    EXPECT_EQ(0, CompareFileTime(&timeBefore.ftLastWriteTime, &timeAfter.ftLastWriteTime));
}

// A failed save must keep the only copy of the changes, whatever safe says.
TEST_F(FileManCoreTest, FailedSaveKeepsTheContainerOpen)
{
    for (int safe = 0; safe < 2; ++safe) {
        SCOPED_TRACE(safe);
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = Sources();
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(m_data / L"no such folder/x.zub");
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        const TStrW work = core.GetWorkFolder();
        EXPECT_NE(RESULT_SUCCESS, core.Close(1, safe));
        EXPECT_TRUE(IsFile(work + L"one.txt"));
        EXPECT_FALSE(core.IsClosed());
        core.SetContainerPath(m_data / L"saved.zub");
        EXPECT_EQ(RESULT_SUCCESS, core.Close(1, safe));
        EXPECT_FALSE(IsDirectory(work));
    }
}

// Container paths come from views and drops: none may reach outside the working folder.
TEST_F(FileManCoreTest, ItemPathsStayInsideTheWorkingFolder)
{
    const TStrW container = m_data / L"x.zub";
    MakeContainer(container);
    ASSERT_TRUE(m_data.WriteFile(L"victim.txt", "keep", 4));
    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    const TStrW work = core.GetWorkFolder();
    // from the working folder in the temporary folder to the data folder
    const TStrW up = TStrW(L"/../../") + GetFileObjectNameComponent(m_data.Path()) + L"/victim.txt";

    struct {
        const char* why;
        TStrW item;
        int result;
    } const cases[] = {
        {"a plain item", L"/one.txt", RESULT_SUCCESS},
        {"a folder item", L"/Folder/", RESULT_SUCCESS},
        {"doubled separators", L"//Folder//two.txt", RESULT_SUCCESS},
        {"dot-dot out of the folder", up, RESULT_FILESYS_PATH_INVALID},
        {"another drive-qualified path", m_data / L"victim.txt", RESULT_FILESYS_PATH_INVALID},
        {"a drive-qualified path inside", work + L"one.txt", RESULT_SUCCESS},
        {"dot-dot that stays inside", L"/Folder/../one.txt", RESULT_SUCCESS},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        TStrW absolute;
        EXPECT_EQ(row.result, core.ContainerToAbsolutePath(row.item, absolute));
    }

    TArray<TStrW> outside = One(up);
    EXPECT_EQ(RESULT_FILESYS_PATH_INVALID, core.Remove(outside, TArray<TStrW>()));
    EXPECT_TRUE(IsFile(m_data / L"victim.txt"));
    ASSERT_TRUE(m_data.MakeFolder(L"out"));
    EXPECT_EQ(RESULT_FILESYS_PATH_INVALID, core.Extract(&outside, m_data / L"out/", 1));
    EXPECT_FALSE(IsFile(m_data / L"out/victim.txt"));

    TArray<TStrW> inside = One(TStrW(L"/Folder/"));
    EXPECT_EQ(RESULT_SUCCESS, core.Extract(&inside, m_data / L"out/", 1));
    EXPECT_TRUE(IsFile(m_data / L"out/Folder/two.txt"));
    EXPECT_EQ(RESULT_SUCCESS, core.Extract(nullptr, m_data / L"all/", 1));
    EXPECT_TRUE(IsFile(m_data / L"all/one.txt"));
    EXPECT_EQ(RESULT_SUCCESS, core.Remove(inside, TArray<TStrW>()));
    EXPECT_FALSE(IsDirectory(work + L"Folder/"));
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
}

// A folder that holds the working folder would be copied into itself until the disk is full.
TEST_F(FileManCoreTest, AddRefusesASourceHoldingTheWorkingFolder)
{
    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.New());
    const TStrW work = core.GetWorkFolder();
    TArray<TStrW> sources(m_data / L"src/one.txt", m_temp.Path());
    EXPECT_EQ(RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE, core.Add(sources, 0, 1));
    EXPECT_FALSE(IsFile(work + L"one.txt"));
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
}

TEST_F(FileManCoreTest, CloseOfAFolderThatCannotBeEmptiedStaysOpen)
{
    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.New());
    TArray<TStrW> sources = Sources();
    ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
    const TStrW work = core.GetWorkFolder();
    HANDLE held = CreateFileW(MakeBackslashPath(work + L"one.txt"), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_NE(RESULT_SUCCESS, core.Close(0, 0));
    EXPECT_EQ(FM_STATE_CLOSING, core.GetState());
    EXPECT_TRUE(IsFile(work + L"one.txt"));
    CloseHandle(held);
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    EXPECT_FALSE(IsDirectory(work));
}

TEST_F(FileManCoreTest, CarrierSavesTryFirst)
{
    // Too small: the trial fails, the carrier stays byte-identical, no trial copy is left.
    const TStrW small = m_data / L"small.bmp";
    ASSERT_TRUE(Files::WriteBytes(small, Files::Bmp(3000, 24)));
    ASSERT_TRUE(m_data.WriteFile(L"src/big.bin", Files::Noise(20000, 7).data(), 20000));
    {
        const std::vector<uint8_t> before = Bytes(small);
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = One(m_data / L"src/big.bin");
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(small);
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        const int result = core.Save(1);
        EXPECT_TRUE(result == RESULT_FORMAT_INVALID || result == RESULT_CARRIER_CAPACITY_LOW) << result;
        EXPECT_EQ(before, Bytes(small));
        EXPECT_EQ(0, Count(L"pzr_*"));
        EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }

    // Carriers that fit round-trip; trial names already taken are left alone.
    const TStrW bmp = m_data / L"photo.bmp", wav = m_data / L"sound.wav", jpg = m_data / L"photo.jpg";
    ASSERT_TRUE(Files::WriteBytes(bmp, Files::Bmp(300000, 24)));
    ASSERT_TRUE(Files::WriteBytes(wav, Files::Wav(16, 600000)));
    ASSERT_TRUE(Files::WriteJpeg(jpg, 640, 480));
    for (const TStrW& carrier : {bmp, wav, jpg}) {
        SCOPED_TRACE(carrier.ToUTF8().GetBuffer());
        // the names of the next moments are taken by someone else's files (only the first carrier)
        const DWORD now = GetTickCount();
        std::vector<TStrW> taken;
        // (half a second past the time the files took, so that the save meets some of them)
        for (DWORD n = 0; carrier == bmp && n < GetTickCount() - now + 500 && n < 20000; ++n) {
            taken.push_back(m_temp / TrialName(now + n, GetFileExtension(carrier)));
            ASSERT_TRUE(Files::WriteBytes(taken.back(), {'m', 'i', 'n', 'e'}));
        }
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = Sources();
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(carrier);
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        ASSERT_EQ(RESULT_SUCCESS, core.Save(1));
        ASSERT_EQ(RESULT_SUCCESS, core.Close(0, 0));
        for (const TStrW& path : taken)
            EXPECT_EQ(std::vector<uint8_t>({'m', 'i', 'n', 'e'}), Bytes(path));
        for (const TStrW& path : taken)
            DeleteFileW(MakeBackslashPath(path));
        EXPECT_EQ(0, Count(L"pzr_*"));

        CFileManCoreImpl reader;
        ASSERT_EQ(RESULT_SUCCESS, reader.Open(carrier, TestPassword(L"secret")));
        EXPECT_EQ(10u, Bytes(reader.GetWorkFolder() + L"one.txt").size());
        EXPECT_EQ(RESULT_SUCCESS, reader.Close(0, 0));
    }
}

// An empty old password means the container's own; the change reaches the file with the save.
TEST_F(FileManCoreTest, ChangedPasswordIsWrittenByTheClosingSave)
{
    const TStrW container = m_data / L"x.zub";
    MakeContainer(container);
    {
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
        EXPECT_EQ(RESULT_PASSWORD_WRONG, core.ChangePassword(TestPassword(L"guess"), TestPassword(L"fresh")));
        EXPECT_FALSE(core.IsModified());
        EXPECT_EQ(RESULT_SUCCESS, core.ChangePassword(CPassword(), TestPassword(L"fresh")));
        EXPECT_TRUE(core.IsModified());
        EXPECT_EQ(RESULT_SUCCESS, core.Close(1, 1));
    }
    EXPECT_EQ(RESULT_ENCRYPTION_PASSWORD, CFileManCore::TryOpen(container, TestPassword(L"secret")));
    EXPECT_EQ(RESULT_SUCCESS, CFileManCore::TryOpen(container, TestPassword(L"fresh")));
}

// Sources kept by a deferred add become the content of the first save; the plain copies made for
// it do not stay behind.
TEST_F(FileManCoreTest, DeferredAddIsWrittenByTheFirstSave)
{
    const TStrW container = m_data / L"later.zub";
    {
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = Sources();
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 0));
        EXPECT_FALSE(IsFile(core.GetWorkFolder() + L"one.txt"));
        core.SetContainerPath(container);
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        ASSERT_EQ(RESULT_SUCCESS, core.Save(1));
        EXPECT_EQ(1, Count(L"QALT_*"));   // the core's own, empty working folder
        ASSERT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }
    EXPECT_EQ(0, Count(L"QALT_*"));
    CFileManCoreImpl reader;
    ASSERT_EQ(RESULT_SUCCESS, reader.Open(container, TestPassword(L"secret")));
    EXPECT_TRUE(IsFile(reader.GetWorkFolder() + L"one.txt"));
    EXPECT_TRUE(IsFile(reader.GetWorkFolder() + L"Folder/two.txt"));
    EXPECT_EQ(RESULT_SUCCESS, reader.Close(0, 0));
}
