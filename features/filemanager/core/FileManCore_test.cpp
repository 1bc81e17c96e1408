// The working copy: open, add, save, close, the carrier trial and the faults of each.
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "core/text/FormatChecked.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/testing/TestPassword.h"
#include "features/filemanager/core/FileManCore.h"
#include "features/filemanager/core/FileManUse.h"
#include "features/filemanager/testing/TempRedirect.h"
#include <algorithm>
#include <atomic>
#include <functional>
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
        ASSERT_TRUE(m_data.MakeFolder(L"src"));
        ASSERT_TRUE(m_data.MakeFolder(L"src/Folder"));
        ASSERT_TRUE(m_data.WriteFile(L"src/one.txt", "first file", 10));
        ASSERT_TRUE(m_data.WriteFile(L"src/Folder/two.txt", "second", 6));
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

    // The usual container of Sources(), with the password "secret".
    TStrW MadeContainer()
    {
        const TStrW container = m_data / L"x.zub";
        MakeContainer(container);
        return container;
    }

    CTestFolder m_temp;
    CTestFolder m_data;
    // after the data folder, which stays outside the temporary folder the copies work in
    Testing::CTempRedirect m_redirect{m_temp.Path()};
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

// The entries of a folder tree, as paths below it; what a cancelled copy must not add to.
std::vector<TStrW> Entries(const TStrW& folder, const TStrW& below = L"")
{
    std::vector<TStrW> entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + below + L"*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        const TStrW name = below + data.cFileName;
        entries.push_back(name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const TStrW& inner : Entries(folder, name + L"/"))
                entries.push_back(inner);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(entries.begin(), entries.end(), [](const TStrW& a, const TStrW& b) { return a.Compare(b) < 0; });
    return entries;
}

// An owner that records every percentage and cancels at a chosen report, either by answering
// the cancel code or, as the window does, by setting the cancel flag.
class CProgressCore : public CFileManCoreImpl {
public:
    enum How { kNever, kAnswer, kFlag };
    int OnProgress(int kind, int percentage, int) override
    {
        EXPECT_EQ(1, kind);
        percentages.push_back(percentage);
        if (how == kNever || int(percentages.size()) <= cancelAfter)
            return 0;
        if (how == kFlag) {
            SetCancel();
            return 0;
        }
        return RESULT_USER_CANCELED;
    }
    void BeginBusy() override { ClearCancel(); }

    std::vector<int> percentages;
    How how = kNever;
    int cancelAfter = 0;
};

// Tells the test thread when the monitor saw a change.
class CWatchedCore : public CFileManCoreImpl {
public:
    CWatchedCore() : changed(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~CWatchedCore() override
    {
        StopMonitor();   // before the event goes
        CloseHandle(changed);
    }
    void OnFolderChanged() override
    {
        if (onChange)
            onChange();
        SetEvent(changed);
    }
    HANDLE changed;
    std::function<void()> onChange;   // on the monitor's thread, or the core's for its own changes
};

// The user of the window, scripted: what each prompt answers, and which prompts were asked. It
// shows no progress: the working copy's own answer to the reports is the one in use.
class CScriptedUse : public CFileManUse {
public:
    ~CScriptedUse() override { StopMonitor(); }
    void OnFolderChanged() override {}
    void BeginBusy() override { ClearCancel(); }
    void EndBusy() override {}
    void OnOpened(int) override {}
    void OnClosed(int) override {}
    int AskOverwrite(int&, const TArray<TStrW>&) override { return 7; }
    int ChooseFile(TStrW&, int, int) override { return RESULT_USER_CANCELED; }
    int GetPassword(CPassword& password, int operation) override
    {
        asked.push_back(operation);
        password = oldPassword;
        return RESULT_SUCCESS;
    }
    int GetNewPassword(CPassword& password, int operation) override
    {
        asked.push_back(-operation);
        password = newPassword;
        return RESULT_SUCCESS;
    }
    int AskSaveChanges(int& answer) override
    {
        answer = 7;
        return RESULT_SUCCESS;
    }
    int AskRemove(int& answer, const TArray<TStrW>&) override
    {
        ++removeAsked;
        answer = removeYes ? 1 : 0;
        return removeYes ? RESULT_SUCCESS : 7;
    }
    int ChooseItemsToAdd(TArray<TStrW>& items, int& overwrite, int folder) override
    {
        addFolder = folder;
        items = toAdd;
        overwrite = 0;
        return addAnswer;
    }
    int ChooseExtractFolder(TArray<TStrW>& items, TStrW& folder, int& overwrite, int& selectionOnly) override
    {
        items = toExtract;
        folder = extractFolder;
        overwrite = 1;
        selectionOnly = selection;
        return RESULT_SUCCESS;
    }

    CPassword oldPassword;
    CPassword newPassword;
    std::vector<int> asked;
    int removeAsked = 0;
    bool removeYes = false;
    TArray<TStrW> toAdd;
    int addAnswer = RESULT_SUCCESS;
    int addFolder = -1;
    TArray<TStrW> toExtract;
    TStrW extractFolder;
    int selection = 0;
};

TStrW TrialName(DWORD tick, const TStrW& extension)
{
    return FormatChecked(L"pzr_%u.tmp.%s", {unsigned(tick), extension});
}

} // namespace

TEST_F(FileManCoreTest, NewAddSaveCloseOpenRoundTrip)
{
    const TStrW container = MadeContainer();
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
    const TStrW container = MadeContainer();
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
    const TStrW container = MadeContainer();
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
    const TStrW container = MadeContainer();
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
        // (half a second past the time the files took, so that the save meets some of them; on a
        // machine so loaded that writing a name takes longer than its millisecond, at most 1500)
        for (DWORD n = 0; carrier == bmp && n < GetTickCount() - now + 500 && n < 1500; ++n) {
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
    const TStrW container = MadeContainer();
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

// Every long operation reaches the owner as one percentage that ends at 100, however deep the
// copies and shreds below it report; for the file operations it only rises. (The encrypted-file
// writer starts phases of its own over, so a save may step back.)
// An owner that tries a close from inside the first progress report, as a close message that
// the progress display pumps would.
class CClosingInsideCore : public CFileManCoreImpl {
public:
    int OnProgress(int, int, int) override
    {
        if (!tried) {
            tried = true;
            insideClose = Close(0, 0);
        }
        return 0;
    }
    bool tried = false;
    int insideClose = RESULT_SUCCESS;
};

// A close asked for while an open or a close runs is refused: the running operation keeps its
// file object and ends as it would have.
TEST_F(FileManCoreTest, CloseInsideARunningOperationIsRefused)
{
    const TStrW container = MadeContainer();
    CClosingInsideCore core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    EXPECT_TRUE(core.tried);
    EXPECT_EQ(RESULT_WRONG_MODE, core.insideClose);
    EXPECT_EQ(FM_STATE_OPEN, core.GetState());
    const TStrW work = core.GetWorkFolder();
    EXPECT_EQ(6u, Bytes(work + L"Folder/two.txt").size());

    core.tried = false;
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    EXPECT_TRUE(core.tried);
    EXPECT_EQ(RESULT_WRONG_MODE, core.insideClose);
    EXPECT_FALSE(IsDirectory(work));
    EXPECT_EQ(0, Count(L"QALT_*"));
}

TEST_F(FileManCoreTest, OperationsReportOneRisingPercentage)
{
    const TStrW container = MadeContainer();
    CProgressCore core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    ASSERT_TRUE(m_data.MakeFolder(L"more"));
    ASSERT_TRUE(m_data.WriteFile(L"more/a.txt", "a", 1));
    ASSERT_TRUE(m_data.WriteFile(L"more/b.txt", Files::Noise(300000, 3).data(), 300000));
    ASSERT_TRUE(m_data.WriteFile(L"c.txt", "c", 1));
    TArray<TStrW> extract = One(TStrW(L"/more/"));
    TArray<TStrW> remove(TStrW(L"/more/"), TStrW(L"/c.txt"));
    const struct {
        const char* what;
        bool rising;
        std::function<int()> run;
    } operations[] = {
        {"add", true, [&] { TArray<TStrW> s(m_data / L"more", m_data / L"c.txt"); return core.Add(s, 0, 1); }},
        {"extract", true, [&] { return core.Extract(&extract, m_data / L"out/", 1); }},
        {"save", false, [&] { return core.Save(1); }},
        {"remove", true, [&] { return core.Remove(remove, TArray<TStrW>()); }},
        {"close", false, [&] { return core.Close(1, 1); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.what);
        core.percentages.clear();
        ASSERT_EQ(RESULT_SUCCESS, operation.run());
        ASSERT_FALSE(core.percentages.empty());
        if (operation.rising)
            EXPECT_TRUE(std::is_sorted(core.percentages.begin(), core.percentages.end()))
                << testing::PrintToString(core.percentages);
        EXPECT_LE(0, *std::min_element(core.percentages.begin(), core.percentages.end()));
        EXPECT_GE(100, *std::max_element(core.percentages.begin(), core.percentages.end()));
        EXPECT_EQ(100, core.percentages.back());
    }
    EXPECT_TRUE(core.IsClosed());
}

// A cancel in the middle of a file's copy stops the copy there: the answer is the cancel code,
// no part of the file is left in the working folder, and nothing is recorded as added.
TEST_F(FileManCoreTest, CancelInsideACopyLeavesNoHalfFile)
{
    const TStrW container = MadeContainer();
    // 16 blocks of the copy: the cancel comes after the second
    ASSERT_TRUE(m_data.WriteFile(L"big.bin", Files::Noise(1 << 20, 5).data(), 1 << 20));
    for (CProgressCore::How how : {CProgressCore::kAnswer, CProgressCore::kFlag}) {
        SCOPED_TRACE(how);
        CProgressCore core;
        ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
        core.percentages.clear();
        core.how = how;
        core.cancelAfter = 2;
        const TStrW work = core.GetWorkFolder();
        const std::vector<TStrW> before = Entries(work);
        TArray<TStrW> sources = One(m_data / L"big.bin");
        EXPECT_EQ(RESULT_USER_CANCELED, core.Add(sources, 0, 1));
        EXPECT_LT(core.percentages.size(), 10u);   // stopped, not run to the end
        EXPECT_EQ(before, Entries(work));
        TArray<TStrW> added;
        EXPECT_EQ(0, core.GetAddedSources(added));
        core.how = CProgressCore::kNever;
        EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }
}

// A cancelled add into a folder the container had already must not take that folder's other
// files with it: only what the cancelled copy brought into being goes.
TEST_F(FileManCoreTest, CancelledAddKeepsWhatWasThereBefore)
{
    const TStrW container = MadeContainer();
    ASSERT_TRUE(m_data.MakeFolder(L"update"));
    ASSERT_TRUE(m_data.MakeFolder(L"update/Folder"));
    ASSERT_TRUE(m_data.WriteFile(L"update/Folder/three.txt", "3", 1));
    CProgressCore core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    core.how = CProgressCore::kFlag;
    const TStrW work = core.GetWorkFolder();
    TArray<TStrW> sources = One(m_data / L"update/Folder");
    EXPECT_EQ(RESULT_USER_CANCELED, core.Add(sources, 1, 1));
    EXPECT_TRUE(IsFile(work + L"Folder/two.txt"));
    core.how = CProgressCore::kNever;
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));

    // a folder the cancelled add brought in goes entirely
    CProgressCore fresh;
    ASSERT_EQ(RESULT_SUCCESS, fresh.Open(container, TestPassword(L"secret")));
    fresh.how = CProgressCore::kFlag;
    TArray<TStrW> update = One(m_data / L"update");
    EXPECT_EQ(RESULT_USER_CANCELED, fresh.Add(update, 0, 1));
    EXPECT_FALSE(IsDirectory(fresh.GetWorkFolder() + L"update/"));
    fresh.how = CProgressCore::kNever;
    EXPECT_EQ(RESULT_SUCCESS, fresh.Close(0, 0));
}

// A file changed in the working folder by another program (one opened from the view and saved)
// is a change of the container, so that closing asks to save it; the monitor ends with the close.
TEST_F(FileManCoreTest, OutsideChangesInTheWorkingFolderMarkTheContainerChanged)
{
    const TStrW container = MadeContainer();
    CWatchedCore core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    EXPECT_TRUE(core.IsRunning());
    EXPECT_FALSE(core.IsModified());
    const TStrW edited = core.GetWorkFolder() + L"edited.txt";
    ASSERT_TRUE(Files::WriteBytes(edited, {'n', 'e', 'w'}));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(core.changed, 20000));
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(RESULT_SUCCESS, core.Close(1, 1));
    EXPECT_FALSE(core.IsRunning());
    CFileManCoreImpl reader;
    ASSERT_EQ(RESULT_SUCCESS, reader.Open(container, TestPassword(L"secret")));
    EXPECT_TRUE(IsFile(reader.GetWorkFolder() + L"edited.txt"));
    EXPECT_EQ(RESULT_SUCCESS, reader.Close(0, 0));
}

// The core's own add and removal of many files are one change each for the owner, not one per
// file the monitor would see; the container counts as changed afterwards, and changes from
// outside are seen again.
TEST_F(FileManCoreTest, OwnAddsAndRemovalsAreOneChangeEach)
{
    ASSERT_TRUE(m_data.MakeFolder(L"many"));
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(m_data.WriteFile(FormatChecked(L"many/f%02d.txt", {i}), "bytes", 5));
    CWatchedCore core;
    std::atomic<int> heard{0};
    core.onChange = [&] { ++heard; };
    ASSERT_EQ(RESULT_SUCCESS, core.New());
    ASSERT_TRUE(core.IsRunning());
    TArray<TStrW> many = One(m_data / L"many");
    ASSERT_EQ(RESULT_SUCCESS, core.Add(many, 0, 1));
    EXPECT_EQ(1, heard.load());
    EXPECT_TRUE(core.IsModified());
    EXPECT_TRUE(core.IsRunning());
    heard = 0;
    const TArray<TStrW> items = One(L"/many/");
    ASSERT_EQ(RESULT_SUCCESS, core.Remove(items, items));
    EXPECT_EQ(1, heard.load());
    ResetEvent(core.changed);
    ASSERT_TRUE(Files::WriteBytes(core.GetWorkFolder() + L"outside.txt", {'o'}));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(core.changed, 20000));
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    EXPECT_FALSE(core.IsRunning());
}

// The window's add command: nothing happens while closed or when the user cancels the choice.
TEST_F(FileManCoreTest, UseAddsWhatTheUserChooses)
{
    CScriptedUse use;
    EXPECT_EQ(RESULT_WRONG_MODE, use.AddFromUser(0));
    ASSERT_EQ(RESULT_SUCCESS, use.New());
    const TStrW work = use.GetWorkFolder();
    use.toAdd = Sources();
    use.addAnswer = RESULT_USER_CANCELED;
    EXPECT_EQ(RESULT_USER_CANCELED, use.AddFromUser(1));
    EXPECT_EQ(1, use.addFolder);
    EXPECT_TRUE(Entries(work).empty());
    use.addAnswer = RESULT_SUCCESS;
    EXPECT_EQ(RESULT_SUCCESS, use.AddFromUser(0));
    EXPECT_EQ(0, use.addFolder);
    EXPECT_TRUE(IsFile(work + L"one.txt"));
    EXPECT_TRUE(IsFile(work + L"Folder/two.txt"));
    EXPECT_EQ(RESULT_SUCCESS, use.Close(0, 0));
}

// Extract takes the chosen items only when the user asked for the selection only.
TEST_F(FileManCoreTest, UseExtractsTheSelectionOrEverything)
{
    const TStrW container = MadeContainer();
    CScriptedUse use;
    EXPECT_EQ(RESULT_WRONG_MODE, use.Extract());
    ASSERT_EQ(RESULT_SUCCESS, use.Open(container, TestPassword(L"secret")));
    use.toExtract = One(TStrW(L"/one.txt"));
    const struct {
        int selection;
        const wchar_t* folder;
        std::vector<TStrW> entries;
    } cases[] = {
        {1, L"some/", {L"one.txt"}},
        {0, L"all/", {L"Folder", L"Folder/two.txt", L"one.txt"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.selection);
        use.selection = row.selection;
        use.extractFolder = m_data / row.folder;
        EXPECT_EQ(RESULT_SUCCESS, use.Extract());
        EXPECT_EQ(row.entries, Entries(m_data / row.folder));
    }
    EXPECT_EQ(RESULT_SUCCESS, use.Close(0, 0));
}

// The change asks for the old password first and stops at a wrong one before asking the new.
TEST_F(FileManCoreTest, UseChangesThePasswordAfterCheckingTheOldOne)
{
    const TStrW container = MadeContainer();
    {
        CScriptedUse use;
        ASSERT_EQ(RESULT_SUCCESS, use.New());
        EXPECT_EQ(RESULT_WRONG_MODE, use.ChangePassword());   // a new container has no password yet
        EXPECT_TRUE(use.asked.empty());
        EXPECT_EQ(RESULT_SUCCESS, use.Close(0, 0));
    }
    CScriptedUse use;
    ASSERT_EQ(RESULT_SUCCESS, use.Open(container, TestPassword(L"secret")));
    use.oldPassword = TestPassword(L"guess");
    use.newPassword = TestPassword(L"fresh");
    EXPECT_EQ(RESULT_PASSWORD_WRONG, use.ChangePassword());
    EXPECT_EQ(std::vector<int>({260}), use.asked);
    use.oldPassword = TestPassword(L"secret");
    EXPECT_EQ(RESULT_SUCCESS, use.ChangePassword());
    EXPECT_EQ(std::vector<int>({260, 260, -260}), use.asked);
    EXPECT_EQ(RESULT_SUCCESS, use.Close(1, 1));
    EXPECT_EQ(RESULT_SUCCESS, CFileManCore::TryOpen(container, TestPassword(L"fresh")));
}

// While interactive, removing asks first, and a No changes nothing and reports nothing.
TEST_F(FileManCoreTest, UseAsksBeforeRemovingOnlyWhileInteractive)
{
    const TStrW container = MadeContainer();
    CScriptedUse use;
    ASSERT_EQ(RESULT_SUCCESS, use.Open(container, TestPassword(L"secret")));
    const TStrW work = use.GetWorkFolder();
    TArray<TStrW> items = One(TStrW(L"/one.txt"));
    use.SetInteractive(1);
    EXPECT_EQ(RESULT_SUCCESS, use.Remove(items, items));
    EXPECT_EQ(1, use.removeAsked);
    EXPECT_TRUE(IsFile(work + L"one.txt"));
    use.removeYes = true;
    EXPECT_EQ(RESULT_SUCCESS, use.Remove(items, items));
    EXPECT_EQ(2, use.removeAsked);
    EXPECT_FALSE(IsFile(work + L"one.txt"));
    use.SetInteractive(0);
    TArray<TStrW> folder = One(TStrW(L"/Folder/"));
    EXPECT_EQ(RESULT_SUCCESS, use.Remove(folder, folder));
    EXPECT_EQ(2, use.removeAsked);
    EXPECT_FALSE(IsDirectory(work + L"Folder/"));
    EXPECT_EQ(RESULT_SUCCESS, use.Close(0, 0));
}

// On XP, TEMP is often made of short components (C:\DOCUME~1\...), while the shell views and
// the user name the same folders in long ones: both forms are one folder to the working copy,
// for container paths and for the check that keeps the working folder's parents out of it.
TEST_F(FileManCoreTest, ShortAndLongFormsOfTheWorkingFolderAreOneFolder)
{
    wchar_t shortTemp[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(MakeBackslashPath(m_temp.Path()), shortTemp, MAX_PATH));
    ASSERT_NE(MakeBackslashPath(m_temp.Path()), TStrW(shortTemp)) << "no short names on this volume";
    SetEnvironmentVariableW(L"TMP", shortTemp);
    SetEnvironmentVariableW(L"TEMP", shortTemp);

    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.New());
    const TStrW work = core.GetWorkFolder(), longWork = core.GetWorkFolder(true);
    ASSERT_NE(work, longWork);
    TArray<TStrW> parent = One(m_temp.Path());
    EXPECT_EQ(RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE, core.Add(parent, 0, 1));
    EXPECT_TRUE(Entries(work).empty());

    TArray<TStrW> sources = Sources();
    ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
    EXPECT_EQ(TStrW(L"/one.txt"), core.AbsoluteToContainerPath(longWork + L"one.txt"));
    EXPECT_EQ(TStrW(L"/one.txt"), core.AbsoluteToContainerPath(work + L"one.txt"));
    core.SetCurrentFolder(longWork + L"Folder/");
    EXPECT_EQ(TStrW(L"/Folder/"), core.GetCurrentFolder(false));
    // the working folder itself, named in its long form, is no item that could be removed
    TArray<TStrW> itself = One(longWork);
    EXPECT_EQ(RESULT_FILESYS_PATH_INVALID, core.Remove(itself, TArray<TStrW>()));
    EXPECT_TRUE(IsFile(work + L"one.txt"));
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
}

// An owner may go without closing its container (its program was told to quit): the core that
// goes with it takes the decrypted working folder along, shredded, for an opened container and
// for a new one alike.
TEST_F(FileManCoreTest, CoreThatGoesOpenLeavesNoWorkingFolder)
{
    const TStrW container = MadeContainer();
    TStrW opened;
    TStrW created;
    {
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
        opened = core.GetWorkFolder();
        ASSERT_TRUE(IsFile(opened + L"one.txt"));
    }
    {
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = Sources();
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        created = core.GetWorkFolder();
        ASSERT_TRUE(IsFile(created + L"Folder/two.txt"));
    }
    EXPECT_FALSE(IsDirectory(opened));
    EXPECT_FALSE(IsDirectory(created));
    EXPECT_EQ(0, Count(L"QALT_*"));
    // the originals outside are none of the working copy's
    EXPECT_TRUE(IsFile(m_data / L"src/one.txt"));
    EXPECT_TRUE(IsFile(m_data / L"src/Folder/two.txt"));
}

// What a save stores of the added sources, and so what the shredding of the originals may take:
// an added folder whole only while every file of it has an unchanged copy in the container,
// else the files that have one; an added file only while its copy is unchanged.
TEST_F(FileManCoreTest, StoredSourcesAreTheUnchangedCopies)
{
    const TStrW one = m_data / L"src/one.txt";
    const TStrW folder = m_data / L"src/Folder";
    const TStrW two = m_data / L"src/Folder/two.txt";
    const TStrW three = m_data / L"src/Folder/three.txt";
    struct Case {
        const char* name;
        std::function<void(CFileManCoreImpl&, const TStrW& work)> change;
        std::vector<TStrW> stored;
    };
    const Case cases[] = {
        {"nothing changed", [](CFileManCoreImpl&, const TStrW&) {}, {one, folder}},
        {"a file of the added folder removed",
         [](CFileManCoreImpl& core, const TStrW& work) {
             ASSERT_EQ(RESULT_SUCCESS, core.Remove(One(work + L"Folder/two.txt"), One(L"/Folder/two.txt")));
         },
         {one, three}},
        {"the added file changed in the container",
         [](CFileManCoreImpl&, const TStrW& work) {
             ASSERT_TRUE(Files::WriteBytes(work + L"one.txt", {'c', 'h', 'a', 'n', 'g', 'e', 'd', ' ', 'i', 't'}));
         },
         {folder}},
        {"a file of the added folder replaced by a folder",
         [](CFileManCoreImpl&, const TStrW& work) {
             ASSERT_TRUE(DeleteFileW(MakeBackslashPath(work + L"Folder/three.txt")));
             ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(work + L"Folder/three.txt"), nullptr));
         },
         {one, two}},
        {"the added file removed", [](CFileManCoreImpl& core, const TStrW& work) {
             ASSERT_EQ(RESULT_SUCCESS, core.Remove(One(work + L"one.txt"), One(L"/one.txt")));
         },
         {folder}},
    };
    ASSERT_TRUE(m_data.WriteFile(L"src/Folder/three.txt", "third", 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources = Sources();
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        c.change(core, core.GetWorkFolder());
        TArray<TStrW> stored;
        EXPECT_EQ(int(c.stored.size()), core.GetStoredSources(stored));
        std::vector<TStrW> listed(stored.begin(), stored.end());
        std::vector<TStrW> expected = c.stored;
        const auto before = [](const TStrW& a, const TStrW& b) { return CompareNoCase(a, b) < 0; };
        std::sort(listed.begin(), listed.end(), before);
        std::sort(expected.begin(), expected.end(), before);
        ASSERT_EQ(expected.size(), listed.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(0, CompareNoCase(MakeSlashPath(expected[i]), MakeSlashPath(listed[i])))
                << static_cast<const wchar_t*>(listed[i]);
        EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }
}

// A copy of the working folder goes into a new file with the container's password; the
// container's own file keeps what it had, and a copy without a password is refused.
TEST_F(FileManCoreTest, WriteCopyLeavesTheContainerAlone)
{
    const TStrW container = MadeContainer();
    CFileManCoreImpl core;
    ASSERT_EQ(RESULT_SUCCESS, core.Open(container, TestPassword(L"secret")));
    ASSERT_TRUE(Files::WriteBytes(core.GetWorkFolder() + L"new.txt", {'n', 'e', 'w'}));
    const TStrW copy = m_data / L"copy.zub";
    ASSERT_EQ(RESULT_SUCCESS, core.WriteCopy(copy));
    EXPECT_EQ(container, core.GetContainerPath());
    EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    const auto holds = [&](const TStrW& file, const wchar_t* item) {
        CFileManCoreImpl reader;
        if (reader.Open(file, TestPassword(L"secret")) != RESULT_SUCCESS)
            return false;
        const bool found = IsFile(reader.GetWorkFolder() + item);
        (void)reader.Close(0, 0);
        return found;
    };
    EXPECT_TRUE(holds(copy, L"new.txt"));
    EXPECT_TRUE(holds(copy, L"Folder/two.txt"));
    EXPECT_FALSE(holds(container, L"new.txt"));

    CFileManCoreImpl untitled;
    ASSERT_EQ(RESULT_SUCCESS, untitled.New());
    EXPECT_EQ(RESULT_PASSWORD_NOT_SPECIFIED, untitled.WriteCopy(m_data / L"untitled.zub"));
    EXPECT_FALSE(IsFile(m_data / L"untitled.zub"));
    EXPECT_EQ(RESULT_SUCCESS, untitled.Close(0, 0));
}
