// Creating containers on the stand-in engine: size and space checks, progress and cancelling,
// the password record, and the format.com batch on the systems that format new drives (a
// recorder runs in its place: format.com does not exist under Wine).
#include "features/safe/format/ContainerFormat.h"
#include "features/safe/format/FormatBatch.h"
#include "features/safe/testing/SafeEngineTest.h"
#include "core/files/Drive.h"
#include "core/testing/TestDrive.h"
#include "crypto/base/Progress.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace LiveEncryptionEngine;

const wchar_t kPassword[] = L"correct horse 42";

// Answers every report with the given code and counts them.
class CAnsweringSink : public ICBFX {
public:
    explicit CAnsweringSink(int answer) : m_answer(answer) {}
    int Notify(int code, CBFXARG argument) override
    {
        codes.push_back(code);
        if (code == CBFX_POSITION)
            percents.push_back(argument.value);
        return code == CBFX_POSITION ? m_answer : 0;
    }
    std::vector<int> codes;
    std::vector<double> percents;

private:
    int m_answer;
};

class ContainerFormat : public CEngineTest {
protected:
    void SetUp() override
    {
        CEngineTest::SetUp();
        // the batch and answer files go to a temporary folder of the test's own
        m_temp = m_base + L"\\temp";
        CreateDirectoryW(m_temp.c_str(), nullptr);
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            m_savedTemp.push_back(Env(name));
            SetEnvironmentVariableW(name, m_temp.c_str());
        }
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"TMP", m_savedTemp[0].empty() ? nullptr : m_savedTemp[0].c_str());
        SetEnvironmentVariableW(L"TEMP", m_savedTemp[1].empty() ? nullptr : m_savedTemp[1].c_str());
        CEngineTest::TearDown();
    }
    bool Exists(const TStrW& path) const { return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES; }
    int TempEntries() const
    {
        int n = 0;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((m_temp + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            n += wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L"..") ? 1 : 0;
        } while (FindNextFileW(find, &found));
        FindClose(find);
        return n;
    }
    // The line format.com gets for the drive and file system, with the answer file of the run.
    static std::string Line(const std::string& drive, const char* fileSystem, const CRecordingSystem::Run& run)
    {
        return "format.com " + drive + " /q  /fs:" + fileSystem + " /x < " +
               std::string(run.answerPath.begin(), run.answerPath.end());
    }

    std::wstring m_temp;
    std::vector<std::wstring> m_savedTemp;
};

// Sizes outside what the drive takes are refused before anything is written.
TEST_F(ContainerFormat, SizesOutsideTheLimitsAreRefusedBeforeTheDisk)
{
    const uint32_t limit = m_engine.GetContainerSizeLimit(GetPathDrive(Container(L"x.kbn")));
    const struct { const char* name; uint32_t sizeMiB; } rows[] = {
        {"1 MiB", 1},
        {"0 MiB", 0},
        {"above the drive's limit", limit + 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW path = Container(L"new/small.kbn");
        EXPECT_EQ(m_engine.Format(path, TextPassword(kPassword), row.sizeMiB, nullptr), RESULT_DEVICE_SIZE);
        EXPECT_FALSE(Exists(GetFileObjectPathComponent(path))) << "not even the folder";
    }
    EXPECT_TRUE(m_system.runs.empty());
}

// More than the drive has free: an 8 MiB volume.
TEST_F(ContainerFormat, MoreThanTheFreeSpaceOnTmpfs)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    const TStrW path = drive.Root() + L"big.kbn";
    EXPECT_EQ(m_engine.Format(path, TextPassword(kPassword), 10, nullptr), RESULT_DEVICE_FREESPACE);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(m_engine.Format(path, TextPassword(kPassword), 2, nullptr), RESULT_SUCCESS) << "what fits is made";
    EXPECT_TRUE(Exists(path));
}

// The engine's progress reaches the sink; a cancel there stops the engine, and the folder made
// for the container goes with it.
TEST_F(ContainerFormat, CancelledFromTheSink)
{
    CAnsweringSink going(0);
    const TStrW made = Container(L"made.kbn");
    ASSERT_EQ(m_engine.Format(made, TextPassword(kPassword), 2, &going), RESULT_SUCCESS);
    ASSERT_GE(going.codes.size(), 3u);
    EXPECT_EQ(going.codes.front(), CBFX_BEGIN_RANGE);
    EXPECT_EQ(going.codes.back(), CBFX_END_RANGE);
    ASSERT_FALSE(going.percents.empty());
    EXPECT_EQ(going.percents.back(), 100.0);

    const size_t runs = m_system.runs.size();
    CAnsweringSink stopping(RESULT_USER_CANCELED);
    const TStrW path = Container(L"new/deeper/cancelled.kbn");
    EXPECT_EQ(m_engine.Format(path, TextPassword(kPassword), 2, &stopping), RESULT_USER_CANCELED);
    EXPECT_EQ(stopping.codes.back(), CBFX_END_RANGE);
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(Container(L"new/deeper/")));
    EXPECT_TRUE(Exists(Container(L"new/"))) << "only the folder this call made goes";
    EXPECT_EQ(m_system.runs.size(), runs) << "nothing to format";
}

// The callback's protocol: kind 1 hands a value to keep, other kinds are percentages (at most
// 100) and a cancel from the sink asks the engine to stop.
TEST_F(ContainerFormat, ProgressCallback)
{
    int stored = 0;
    CAnsweringSink going(0), stopping(RESULT_USER_CANCELED);
    EXPECT_EQ(EngineProgressCallback(77, 1, &going, &stored), 0);
    EXPECT_EQ(stored, 77);
    EXPECT_TRUE(going.codes.empty());
    EXPECT_EQ(EngineProgressCallback(140, 2, &going, &stored), 0);
    EXPECT_EQ(going.percents, std::vector<double>{100.0});
    EXPECT_EQ(EngineProgressCallback(5, 2, nullptr, &stored), 0);
    EXPECT_EQ(EngineProgressCallback(5, 2, &stopping, &stored), 1);
}

// A new safe's password must have an exact ANSI form: one that collapses onto others ('?' or a
// best fit) would open it too.
TEST_F(ContainerFormat, PasswordsWithoutAnExactAnsiFormAreRefused)
{
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "every text has an exact form in UTF-8";
    const struct { const char* name; const wchar_t* password; } rows[] = {
        {"no form: L with stroke", L"pa\x0141ss"},
        {"best fit: A with macron", L"pa\x0100ss"},
        {"beyond the 16 bits", L"pa\xD83D\xDE00ss"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW path = Container(L"refused/new.kbn");
        EXPECT_EQ(m_engine.Format(path, TextPassword(row.password), 2, nullptr), RESULT_PASSWORD_INVALID);
        EXPECT_FALSE(Exists(GetFileObjectPathComponent(path)));
    }
    const TStrW path = Container(L"accented.kbn");
    ASSERT_EQ(m_engine.Format(path, TextPassword(L"pa\x00e9ss"), 2, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword(L"pa\x00e9ss")), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword(L"pa?ss")), RESULT_ENCRYPTION_PASSWORD);
}

// Where Windows formats new drives itself the container is mounted on the highest free letter
// while the batch runs; both of its files are gone afterwards. Windows 10 runs no batch.
TEST_F(ContainerFormat, BatchOnTheHighestFreeLetter)
{
    TArray<TStrW> letters;
    ASSERT_GT(m_engine.GetFreeDriveLetters(letters), 0);
    const TStrW drive = letters[-1];
    const TStrW path = Container(L"formatted.kbn");
    int mountedDuringRun = -1;
    m_system.whileRunning = [&] { mountedDuringRun = m_engine.IsContainerMounted(path); };
    ASSERT_EQ(m_engine.Format(path, TextPassword(kPassword), 2, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(m_engine.IsDriveMounted(drive), 0) << "unmounted again";
    EXPECT_EQ(TempEntries(), 0) << "answer and batch files deleted";
    CPassword record;
    ASSERT_EQ(m_engine.GetPasswordInfo(path, record), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(record.GetType().GetBuffer()), L"TEXT");
    if (IsWindows10Run()) {
        EXPECT_TRUE(m_system.runs.empty());
        return;
    }
    ASSERT_EQ(m_system.runs.size(), 1u);
    const CRecordingSystem::Run& run = m_system.runs[0];
    EXPECT_TRUE(run.hidden);
    EXPECT_EQ(mountedDuringRun, 1);
    const std::string device(drive.GetBuffer(), drive.GetBuffer() + 2);
    EXPECT_EQ(run.batch, Line(device, "FAT", run) + "\r\n" + Line(device, "FAT32", run));
    EXPECT_EQ(run.answers, "\r\n\r\n");
    EXPECT_EQ(GetFileAttributesW(run.batchPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(run.answerPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The batches for each file system, and the names refused without a run.
TEST_F(ContainerFormat, BatchLinesPerFileSystem)
{
    const struct { const char* name; const wchar_t* fileSystem; bool all; int result; std::vector<const char*> lines; } rows[] = {
        {"default", L"", false, RESULT_SUCCESS, {"FAT", "FAT32"}},
        {"FAT", L"FAT", false, RESULT_SUCCESS, {"FAT", "FAT32"}},
        {"FAT32", L"FAT32", false, RESULT_SUCCESS, {"FAT", "FAT32"}},
        {"NTFS", L"NTFS", false, RESULT_SUCCESS, {"NTFS"}},
        {"all, above 31000 MiB", nullptr, true, RESULT_SUCCESS, {"FAT", "FAT32", "NTFS"}},
        {"unknown", L"HPFS", false, RESULT_NOT_SUPPORTED, {}},
        {"lower case", L"ntfs", false, RESULT_NOT_SUPPORTED, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_system.runs.clear();
        const int result = row.all ? FormatWithBatchAllFileSystems(m_system, L"R:")
                                   : FormatWithBatch(m_system, L"R:", row.fileSystem);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(TempEntries(), 0);
        if (row.lines.empty()) {
            EXPECT_TRUE(m_system.runs.empty());
            continue;
        }
        ASSERT_EQ(m_system.runs.size(), 1u);
        std::string expected;
        for (const char* fileSystem : row.lines)
            expected += (expected.empty() ? "" : "\r\n") + Line("R:", fileSystem, m_system.runs[0]);
        EXPECT_EQ(m_system.runs[0].batch, expected);
    }
}

// FAT32 holds at most 31000 MiB: up to there the batch formats FAT, then FAT32; above it goes on
// to NTFS. (Containers of that size cannot be made here: the stand-in writes every byte.)
TEST_F(ContainerFormat, BatchAround31000MiB)
{
    const struct { uint32_t sizeMiB; std::vector<const char*> lines; } rows[] = {
        {2, {"FAT", "FAT32"}},
        {31000, {"FAT", "FAT32"}},
        {31001, {"FAT", "FAT32", "NTFS"}},
        {64000, {"FAT", "FAT32", "NTFS"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sizeMiB);
        m_system.runs.clear();
        ASSERT_EQ(FormatWithBatchForSize(m_system, L"R:", row.sizeMiB), RESULT_SUCCESS);
        ASSERT_EQ(m_system.runs.size(), 1u);
        std::string expected;
        for (const char* fileSystem : row.lines)
            expected += (expected.empty() ? "" : "\r\n") + Line("R:", fileSystem, m_system.runs[0]);
        EXPECT_EQ(m_system.runs[0].batch, expected);
        EXPECT_EQ(TempEntries(), 0);
    }
}

// Files that are there already are never written through, whoever put them there: the batch
// takes the next free name, and with none free nothing runs.
TEST_F(ContainerFormat, BatchFilesAreAlwaysNew)
{
    const std::wstring plantedBatch = m_temp + L"\\0000.bat", plantedAnswers = m_temp + L"\\~0000.tmp";
    ASSERT_TRUE(PutFileBytes(plantedBatch.c_str(), "planted"));
    ASSERT_TRUE(PutFileBytes(plantedAnswers.c_str(), "planted"));
    ASSERT_EQ(FormatWithBatch(m_system, L"R:", L""), RESULT_SUCCESS);
    ASSERT_EQ(m_system.runs.size(), 1u);
    EXPECT_NE(_wcsicmp(m_system.runs[0].batchPath.c_str(), plantedBatch.c_str()), 0);
    EXPECT_EQ(m_system.runs[0].answers, "\r\n\r\n");
    EXPECT_EQ(FileBytes(plantedBatch.c_str()), "planted");
    EXPECT_EQ(FileBytes(plantedAnswers.c_str()), "planted");
    EXPECT_EQ(TempEntries(), 2) << "only the planted files stay";

    for (int i = 1; i < 100; ++i) {
        wchar_t name[16];
        wsprintfW(name, L"\\~%04X.tmp", i);
        ASSERT_TRUE(PutFileBytes((m_temp + name).c_str(), "planted"));
    }
    m_system.runs.clear();
    EXPECT_EQ(FormatWithBatch(m_system, L"R:", L""), RESULT_ERROR);
    EXPECT_TRUE(m_system.runs.empty());
    EXPECT_EQ(FileBytes(plantedAnswers.c_str()), "planted");
}

// Gives a letter that vanished back to the engine's folder before unmounting, as a drive whose
// volume died would still be unmounted by the real engine.
class CRestoringEngine : public LiveEncryptionEngine::CLiveEncryptionEngine {
public:
    int Unmount(TStrW drive, int flags) override
    {
        if (letter && !unixFolder.empty()) {
            (void)TestDriveDetail::SendToMountManager(letter, DRIVE_FIXED, unixFolder);
            unixFolder.clear();
        }
        return CLiveEncryptionEngine::Unmount(drive, flags);
    }
    wchar_t letter = 0;
    std::string unixFolder;
};

// A format that leaves the drive without a file system makes the container useless: Format
// fails and deletes it once unmounted. A batch that never started leaves the drive as the engine
// made it.
TEST_F(ContainerFormat, UnusableDriveAfterTheBatch)
{
    if (IsWindows10Run())
        GTEST_SKIP() << "Windows 10 formats no new drive";
    CRestoringEngine engine;
    engine.SetSystem(&m_system);
    ASSERT_EQ(engine.Initialize(), RESULT_SUCCESS);
    const TStrW broken = Container(L"new/broken.kbn");
    m_system.whileRunning = [&] {
        // format.com left a volume that answers nothing. Wine answers GetVolumeInformationW for
        // every letter it knows, so the letter goes.
        for (wchar_t c = L'A'; c <= L'Z' && !engine.letter; ++c) {
            const wchar_t name[] = {c, L':', 0}, root[] = {c, L':', L'\\', 0};
            if (!engine.IsDriveMounted(name))
                continue;
            engine.unixFolder = TestDriveDetail::UnixPathOf(root);
            if (TestDriveDetail::SendToMountManager(c, DRIVE_NO_ROOT_DIR, ""))
                engine.letter = c;
        }
    };
    EXPECT_EQ(engine.Format(broken, TextPassword(kPassword), 2, nullptr), RESULT_ERROR);
    ASSERT_NE(engine.letter, 0);
    EXPECT_EQ(engine.IsContainerMounted(broken), 0);
    EXPECT_FALSE(Exists(broken));
    EXPECT_FALSE(Exists(Container(L"new/"))) << "the folder made for it too";
    ASSERT_EQ(m_system.runs.size(), 1u);

    m_system.whileRunning = nullptr;
    m_system.runResult = RESULT_ERROR;
    const TStrW unstarted = Container(L"unstarted.kbn");
    EXPECT_EQ(m_engine.Format(unstarted, TextPassword(kPassword), 2, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(Exists(unstarted));
    EXPECT_EQ(m_engine.CheckPassword(unstarted, TextPassword(kPassword)), RESULT_SUCCESS);
}

// Refuses the first unmount it is asked for, as the engine is refused one while a window or a
// program holds the drive.
class CRefusingEngine : public LiveEncryptionEngine::CLiveEncryptionEngine {
public:
    int Unmount(TStrW drive, int flags) override
    {
        if (refused.IsEmpty()) {
            refused = drive;
            return RESULT_DEVICE_INUSE;
        }
        return CLiveEncryptionEngine::Unmount(drive, flags);
    }
    TStrW refused;
};

// The formatted container that cannot be unmounted from its temporary letter is no finished
// safe: Format says so with the refusal's code, and the container stays, still mounted there,
// for the caller to release (deleting it under the mount would leave a drive of nothing).
TEST_F(ContainerFormat, ARefusedUnmountFailsTheFormat)
{
    if (IsWindows10Run())
        GTEST_SKIP() << "Windows 10 formats no new drive";
    CRefusingEngine engine;
    engine.SetSystem(&m_system);
    ASSERT_EQ(engine.Initialize(), RESULT_SUCCESS);
    const TStrW path = Container(L"held.kbn");
    EXPECT_EQ(engine.Format(path, TextPassword(kPassword), 2, nullptr), RESULT_DEVICE_INUSE);
    ASSERT_FALSE(engine.refused.IsEmpty()) << "no temporary drive was unmounted";
    EXPECT_EQ(engine.IsContainerMounted(path), 1);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(m_system.runs.size(), 1u);
    EXPECT_EQ(engine.Unmount(engine.refused, 1), RESULT_SUCCESS);
    EXPECT_EQ(engine.IsContainerMounted(path), 0);
}

// Every letter in use: the container is made and stays as the engine wrote it. The letters name
// an empty folder of this test's own: Wine names every file below a letter's folder through that
// letter, so a letter on a shared folder (such as /tmp, where a clone may live) would rename the
// programs other tests start meanwhile, and their start fails once the letter is gone.
TEST_F(ContainerFormat, NoFreeLetter)
{
    CTestFolder target;
    const std::string unixTarget = TestDriveDetail::UnixPathOf(MakeBackslashPath(target.Path()));
    ASSERT_FALSE(unixTarget.empty());
    std::vector<wchar_t> taken;
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        const wchar_t root[] = {c, L':', L'\\', 0};
        const UINT type = GetDriveTypeW(root);
        if ((type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) && TestDriveDetail::IsLetterFree(c) &&
            TestDriveDetail::SendToMountManager(c, DRIVE_FIXED, unixTarget))
            taken.push_back(c);
    }
    TArray<TStrW> letters;
    const int free = m_engine.GetFreeDriveLetters(letters);
    const TStrW path = Container(L"unformatted.kbn");
    const int result = m_engine.Format(path, TextPassword(kPassword), 2, nullptr);
    for (wchar_t c : taken)
        (void)TestDriveDetail::SendToMountManager(c, DRIVE_NO_ROOT_DIR, "");
    EXPECT_EQ(free, 0);
    EXPECT_EQ(result, RESULT_SUCCESS);
    EXPECT_TRUE(Exists(path));
    EXPECT_TRUE(m_system.runs.empty());
}

} // namespace
} // namespace Velmorak
