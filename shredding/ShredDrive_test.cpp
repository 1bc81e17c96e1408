// Tests of drive runs that fill the free space: a fake volume of 216 MiB on drive X: takes the
// filler files, counts their bytes and reports its free space.
#include "shredding/ShredEngine.h"
#include "shredding/ShredScheme.h"
#include "shredding/ShredState.h"
#include "shredding/testing/FakeShredSystem.h"
#include "features/shredder/testing/VolumeLetter.h"
#include "standins/kryvol/WineDrive.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestLinks.h"
#include "FileContents.h"
#include "crypto/base/Progress.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

using namespace Velmorak;

namespace {

const uint64_t kMiB = 1024 * 1024;

class CPhaseSink : public ICBFX {
public:
    std::set<uint32_t> phases;
    std::vector<uint32_t> phaseOrder; // each phase where it first shows
    int cancelAt = -1; // the position report that cancels
    // a registry value as the fill sees it
    HKEY root = nullptr;
    const wchar_t* path = nullptr;
    const wchar_t* name = nullptr;
    std::set<DWORD> seen; // 0xFFFFFFFF: absent
    std::vector<double> steps; // the weights of the steps begun
    int Notify(int code, CBFXARG argument) override
    {
        if (code == KWZ_NOTIFY_DETAIL) {
            const uint32_t phase = reinterpret_cast<const KWZ_PROGRESS*>(argument.raw)->phase;
            if (phases.insert(phase).second)
                phaseOrder.push_back(phase);
            DWORD value = 0xFFFFFFFF;
            if (root && phase == KWZ_PHASE_FREESPACE && RegistryReadDWORD(root, path, name, value) != RESULT_SUCCESS)
                value = 0xFFFFFFFF;
            if (root && phase == KWZ_PHASE_FREESPACE)
                seen.insert(value);
        }
        // the steps of the run, not those that a step makes of its own parts
        if (code == CBFX_BEGIN_STEP && !m_depth++)
            steps.push_back(argument.value);
        if (code == CBFX_END_STEP)
            --m_depth;
        if (code == CBFX_POSITION && cancelAt >= 0 && m_positions++ == cancelAt)
            return RESULT_USER_CANCELED;
        return 0;
    }

private:
    int m_positions = 0;
    int m_depth = 0;
};

void PlayDrive(CFakeShredSystem& fake, const CTestFolder& folder, uint64_t bytes, wchar_t letter = L'X')
{
    fake.driveLetter = letter;
    fake.driveFolder = std::wstring(MakeBackslashPath(folder.Path()));
    fake.driveFolder.pop_back(); // "X:" + "\..." follows
    fake.volumeBytes = bytes;
    fake.fileSystem = L"FAT32";
    fake.bytesPerSector = 512;
    fake.sectorsPerCluster = 8;
}

} // namespace

// 100 MiB files, the last claiming the rest, until the volume is full; a short write that calls
// itself a success ends the fill as a full volume does. Nothing stays behind.
// A volume called NTFS that does not answer as one runs the steps of other volumes: the MFT step
// is left out and the weights are shared among the rest.
TEST(ShredFreeSpace, FillsTheVolumeAndLeavesNothing)
{
    struct Row {
        uint64_t overstated;
        const wchar_t* fileSystem;
        uint32_t options;
        std::vector<double> steps;
    };
    const uint32_t all = KWZ_OPTION_FREESPACE | KWZ_OPTION_ENTRIES | KWZ_OPTION_MFT;
    for (const Row& row : {Row{0, L"FAT32", KWZ_OPTION_FREESPACE, {95, 5}}, Row{3 * kMiB, L"FAT32", KWZ_OPTION_FREESPACE, {95, 5}},
                           Row{0, L"NTFS", all, {90, 5, 5}}}) {
        SCOPED_TRACE(testing::Message() << row.overstated << " " << row.options);
        CTestFolder folder;
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 216 * kMiB);
        fake.overstatedBytes = row.overstated;
        fake.fileSystem = row.fileSystem;
        CPhaseSink sink;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, row.options), RESULT_SUCCESS);
        EXPECT_EQ(sink.steps, row.steps);
        const std::vector<std::pair<std::wstring, uint64_t>> expected = {
            {L"X:\\~KWZFS\\00000000.000", 100 * kMiB}, {L"X:\\~KWZFS\\00000001.000", 116 * kMiB}};
        EXPECT_EQ(fake.driveDeletions, expected);
        EXPECT_EQ(fake.writeOpens, std::vector<std::wstring>({expected[0].first, expected[1].first}));
        EXPECT_EQ(fake.UsedBytes(), 0u); // the free space is back
        EXPECT_FALSE(IsDirectory(folder / L"~KWZFS/"));
        EXPECT_TRUE(sink.phases.count(KWZ_PHASE_FREESPACE));
        EXPECT_TRUE(sink.phases.count(KWZ_PHASE_REMOVE));
    }
}

// The removal runs in every drive run: after a cancel, and with no step selected it takes away
// what an interrupted run left.
TEST(ShredFreeSpace, TheFillerFolderGoesInAnyCase)
{
    struct Row {
        const char* what;
        uint32_t options;
        int cancelAt;
        bool notAdmin;
        int result;
    };
    const uint32_t all = KWZ_OPTION_FREESPACE | KWZ_OPTION_ENTRIES;
    for (const Row& row : {Row{"cancelled during the fill", all, 3, false, RESULT_USER_CANCELED},
                           Row{"no step selected", KWZ_OPTION_CLUSTERS, -1, false, RESULT_ERROR},
                           Row{"no administrator rights", all, -1, true, RESULT_ADMIN_REQUIRED}}) {
        SCOPED_TRACE(row.what);
        CTestFolder folder;
        folder.MakeFolder(L"~KWZFS");
        folder.WriteFile(L"~KWZFS/00000000.000", "left", 4);
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 216 * kMiB);
        CPhaseSink sink;
        sink.cancelAt = row.cancelAt;
        fake.notAdmin = row.notAdmin;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, row.options), row.result);
        EXPECT_FALSE(IsDirectory(folder / L"~KWZFS/"));
        EXPECT_EQ(fake.UsedBytes(), 0u);
        // neither the fill nor the entry step ran after a cancel or without rights
        EXPECT_EQ(fake.writeOpens, std::vector<std::wstring>(row.cancelAt >= 0 ? 1 : 0, L"X:\\~KWZFS\\00000000.000"));
        EXPECT_FALSE(std::count(fake.calls.begin(), fake.calls.end(), "Lock"));
    }
}

// A filler folder left behind may hold a link that another user put there: the run removes the
// link, not the files of the folder it names.
TEST(ShredFreeSpace, LinksInTheFillerFolderAreNotFollowed)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"~KWZFS"));
    ASSERT_TRUE(folder.MakeFolder(L"outside"));
    ASSERT_TRUE(folder.WriteFile(L"outside/precious.txt", "precious", 8));
    CFakeShredSystem fake;
    PlayDrive(fake, folder, 216 * kMiB);
    if (MakeTestJunction(MakeBackslashPath(folder / L"~KWZFS/link"), MakeBackslashPath(folder / L"outside"))) {
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, nullptr, KWZ_OPTION_CLUSTERS), RESULT_ERROR); // no step chosen
        EXPECT_FALSE(IsDirectory(folder / L"~KWZFS/"));
        EXPECT_EQ(FileBytes(folder / L"outside/precious.txt"), "precious");
    }
    // Where the file system holds no junctions, a folder that the listing calls a link shows the
    // same: its files stay (and so does the folder, which is not a link to remove).
    ASSERT_TRUE(folder.MakeFolder(L"~KWZFS/other"));
    ASSERT_TRUE(folder.WriteFile(L"~KWZFS/other/precious.txt", "precious", 8));
    fake.linkName = L"other";
    EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, nullptr, KWZ_OPTION_CLUSTERS), RESULT_ERROR);
    EXPECT_EQ(FileBytes(folder / L"~KWZFS/other/precious.txt"), "precious");
}

// Only a full volume ends the filling as it should; any other failed write leaves free space
// unwritten and is the run's result. The filler folder goes in every case.
TEST(ShredFreeSpace, OtherWriteFailuresAreTheResult)
{
    struct Row {
        const char* name;
        DWORD error;
        int result;
    } rows[] = {
        {"disk full", ERROR_DISK_FULL, RESULT_SUCCESS},
        {"handle disk full", ERROR_HANDLE_DISK_FULL, RESULT_SUCCESS},
        {"write protected", ERROR_WRITE_PROTECT, RESULT_DEVICE_READONLY},
        {"access denied", ERROR_ACCESS_DENIED, RESULT_FILE_ACCESSDENIED},
        {"device error", ERROR_IO_DEVICE, RESULT_FILE_WRITE_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 216 * kMiB);
        fake.failWritesWith = row.error;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, nullptr, KWZ_OPTION_FREESPACE), row.result);
        EXPECT_FALSE(IsDirectory(folder / L"~KWZFS/"));
        EXPECT_EQ(fake.UsedBytes(), 0u);
    }
}

// The low-disk warnings are off while the run writes and as before afterwards: a value that was
// not there is not left behind as 0.
TEST(ShredFreeSpace, LowDiskWarningsOffWhileWriting)
{
    const wchar_t* const ntPath = L"Software/Microsoft/Windows/CurrentVersion/Policies/Explorer";
    const wchar_t* const nineXPath = L"System/CurrentControlSet/Control/FileSystem";
    struct Row {
        bool windows9x;
        DWORD before; // 0xFFFFFFFF: absent
        DWORD during;
        const wchar_t* drive;
    };
    // Windows 9x: the drive's bit, the whole value replaced while the run writes
    for (const Row& row : {Row{false, 0xFFFFFFFF, 1, L"X:"}, Row{false, 0, 1, L"X:"}, Row{false, 7, 1, L"X:"},
                           Row{true, 0xFFFFFFFF, 1u << 23, L"X:"}, Row{true, 5, 8, L"D:"}}) {
        SCOPED_TRACE(testing::Message() << row.windows9x << " " << row.before);
        CPhaseSink sink;
        sink.root = row.windows9x ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        sink.path = row.windows9x ? nineXPath : ntPath;
        sink.name = row.windows9x ? L"DisableLowDiskSpaceBroadcast" : L"NoLowDiskSpaceChecks";
        {
            CRegistryKey key;
            if (key.Open(sink.root, sink.path, KEY_SET_VALUE) == RESULT_SUCCESS)
                (void)RegDeleteValueW(key.Handle(), sink.name);
        }
        if (row.before != 0xFFFFFFFF) {
            ASSERT_EQ(RegistryWriteDWORD(sink.root, sink.path, sink.name, row.before), RESULT_SUCCESS);
        }
        CTestFolder folder;
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 2 * kMiB, row.drive[0]);
        fake.windows9x = row.windows9x;
        EXPECT_EQ(kwz_Run(row.drive, KWZ_MODE_ZEROS, &sink, KWZ_OPTION_FREESPACE), RESULT_SUCCESS);
        EXPECT_EQ(sink.seen, std::set<DWORD>({row.during}));
        DWORD after = 0xFFFFFFFF;
        if (RegistryReadDWORD(sink.root, sink.path, sink.name, after) != RESULT_SUCCESS)
            after = 0xFFFFFFFF;
        EXPECT_EQ(after, row.before);
    }
}

namespace {

const uint32_t kAllSteps = KWZ_OPTION_FREESPACE | KWZ_OPTION_ENTRIES | KWZ_OPTION_MFT;

// Drive X: answers as NTFS: once full, 5 more files fit, each holding 700 bytes in its record;
// the MFT grows after 45 new files.
void PlayNtfs(CFakeShredSystem& fake, const CTestFolder& folder)
{
    PlayDrive(fake, folder, 216 * kMiB);
    fake.fileSystem = L"NTFS";
    fake.ntfs = true;
    folder.WriteFile(L"device", "", 0);
    fake.volumeFile = std::wstring(MakeBackslashPath(folder / L"device"));
    fake.freeRecords = 5;
    fake.recordBytes = 700;
    fake.mftGrowsAfter = 45;
}

std::vector<std::wstring> CreatedUnder(const CFakeShredSystem& fake, const std::wstring& prefix)
{
    std::vector<std::wstring> paths;
    for (const auto& created : fake.driveCreates)
        if (!created.first.compare(0, prefix.size(), prefix))
            paths.push_back(created.first);
    return paths;
}

bool LeftOnVolume(const CTestFolder& folder)
{
    for (const wchar_t* name : {L"~KWZFS/", L"~KWZFE0000/"})
        if (IsDirectory(folder / name))
            return true;
    return IsFile(folder / L"~0000000.tmp");
}

} // namespace

// All steps on NTFS: the fill, the hidden record files on the full volume (each written with
// the first size its record takes), the entry files until the MFT grows; then nothing remains.
TEST(ShredNtfsSteps, AllStepsOnNtfs)
{
    CTestFolder folder;
    CFakeShredSystem fake;
    PlayNtfs(fake, folder);
    folder.MakeFolder(L"~KWZFS"); // compressed, left by an earlier run
    fake.compressedFolders.insert(L"X:\\~KWZFS");
    CPhaseSink sink;
    EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, kAllSteps), RESULT_SUCCESS);
    EXPECT_EQ(sink.steps, std::vector<double>({85, 5, 5, 5}));
    EXPECT_EQ(sink.phaseOrder, std::vector<uint32_t>({KWZ_PHASE_FREESPACE, KWZ_PHASE_MFT, KWZ_PHASE_REMOVE,
                                                      KWZ_PHASE_ENTRIES}));
    EXPECT_EQ(fake.decompressed, std::vector<std::wstring>({L"X:\\~KWZFS"}));
    // the fillers, then the record files: the five that the MFT had room for
    std::vector<std::pair<std::wstring, uint64_t>> expected = {{L"X:\\~KWZFS\\00000000.000", 100 * kMiB},
                                                               {L"X:\\~KWZFS\\00000001.000", 116 * kMiB}};
    std::vector<std::pair<std::wstring, uint64_t>> records;
    for (const auto& deletion : fake.driveDeletions)
        if (deletion.first.find(L"KWZF") == std::wstring::npos)
            records.push_back(deletion);
    for (unsigned number = 0; number < 5; ++number) {
        const std::wstring name = L"X:\\~000000" + std::to_wstring(number) + L".tmp";
        EXPECT_NE(std::find(records.begin(), records.end(), std::make_pair(name, uint64_t(700))), records.end());
        EXPECT_EQ(fake.driveCreates[name], DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_WRITE_THROUGH));
    }
    EXPECT_EQ(records.size(), 5u);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "W700"), 5);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "W4096"), 1); // the first size tried
    // entry files of 255-character paths, until the query after the 45th file shows the growth
    const std::vector<std::wstring> entries = CreatedUnder(fake, L"X:\\~KWZFE0000\\");
    EXPECT_EQ(entries.size(), 60u);
    for (const std::wstring& entry : entries)
        EXPECT_EQ(entry.size(), 255u);
    EXPECT_EQ(fake.UsedBytes(), 0u);
    EXPECT_FALSE(LeftOnVolume(folder));
}

// Without the fill the record step first reserves the free space with fillers that are only
// extended; a cancel during the fill skips the record and entry steps; a volume that stops
// opening gives the entry step's code. The fillers go in every case.
TEST(ShredNtfsSteps, ReserveCancelAndRefusedVolume)
{
    struct Row {
        const char* what;
        uint32_t options;
        int cancelAt;
        int volumeOpens;
        int result;
        bool records; // record files were written
        int freeRecords = -1;
    };
    for (const Row& row : {Row{"reserve", KWZ_OPTION_MFT, -1, -1, RESULT_SUCCESS, true},
                           Row{"no record free", kAllSteps, -1, -1, RESULT_ERROR, false, 0},
                           Row{"cancelled during the fill", kAllSteps, 3, -1, RESULT_USER_CANCELED, false},
                           Row{"volume refused to the entry step", KWZ_OPTION_ENTRIES, -1, 1,
                               RESULT_FILE_ACCESSDENIED, false}}) {
        SCOPED_TRACE(row.what);
        CTestFolder folder;
        CFakeShredSystem fake;
        PlayNtfs(fake, folder);
        fake.volumeOpensLeft = row.volumeOpens;
        if (row.freeRecords >= 0)
            fake.freeRecords = row.freeRecords;
        CPhaseSink sink;
        sink.cancelAt = row.cancelAt;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, row.options), row.result);
        EXPECT_EQ(CreatedUnder(fake, L"X:\\~0").size(), row.records ? 5u : 0u);
        EXPECT_TRUE(CreatedUnder(fake, L"X:\\~KWZFE").empty());
        EXPECT_EQ(fake.UsedBytes(), 0u);
        EXPECT_FALSE(LeftOnVolume(folder));
        if (row.options == KWZ_OPTION_MFT) {
            EXPECT_TRUE(sink.phases.count(KWZ_PHASE_RESERVE));
            // the fillers took the whole volume without a byte written to them
            const std::vector<std::pair<std::wstring, uint64_t>> fillers = {
                {L"X:\\~KWZFS\\00000000.000", 100 * kMiB}, {L"X:\\~KWZFS\\00000001.000", 116 * kMiB}};
            ASSERT_GE(fake.driveDeletions.size(), 2u);
            const std::vector<std::pair<std::wstring, uint64_t>> last(fake.driveDeletions.end() - 2,
                                                                      fake.driveDeletions.end());
            EXPECT_EQ(last, fillers);
            for (const auto& filler : fillers)
                EXPECT_FALSE(fake.driveWritten.count(filler.first));
        }
    }
}

namespace {

// What the volume holds when the fill has ended and the filler folder is about to go.
class CFilledSink : public ICBFX {
public:
    std::wstring root;
    std::map<std::wstring, uint64_t> fillers;
    uint64_t freeBytes = ~uint64_t(0);
    int Notify(int code, CBFXARG argument) override
    {
        if (code != KWZ_NOTIFY_DETAIL || !fillers.empty())
            return 0;
        if (reinterpret_cast<const KWZ_PROGRESS*>(argument.raw)->phase != KWZ_PHASE_REMOVE)
            return 0;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((root + L"~KWZFS\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                fillers[data.cFileName] = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        } while (FindNextFileW(find, &data));
        FindClose(find);
        ULARGE_INTEGER available, total, free;
        if (GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free))
            freeBytes = free.QuadPart;
        return 0;
    }
};

uint64_t FreeBytes(const std::wstring& root)
{
    ULARGE_INTEGER available, total, free;
    return GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free) ? free.QuadPart : 0;
}

} // namespace

// The fill on a real volume of 216 MiB: shredding/tests/drive-volume.sh mounts it and
// names a folder in it; Wine's mount manager gives that folder a letter for the time of the
// test. The writes end on the full volume, also where Wine reports a short write as success.
TEST(ShredFreeSpace, FillsAMountedVolume)
{
    const char* volume = getenv("VELMORAK_DRIVE_VOLUME");
    if (!volume || !*volume)
        GTEST_SKIP() << "runs on a volume of its own: shredding/tests/drive-volume.sh";
    CVolumeLetter taken(volume);
    ASSERT_NE(taken.Letter(), 0);
    // a drive run fills whatever volume its letter names: only the mounted folder is run on
    ASSERT_TRUE(taken.NamesTheVolume()) << "the letter does not name the mounted folder";
    const wchar_t letter = taken.Letter();
    const std::wstring root = taken.Root();
    const uint64_t before = FreeBytes(root);
    ASSERT_GT(before, 200 * kMiB);
    CFilledSink sink;
    sink.root = root;
    const wchar_t drive[] = {letter, L':', 0};
    EXPECT_EQ(kwz_Run(drive, KWZ_MODE_ZEROS, &sink, KWZ_OPTION_FREESPACE), RESULT_SUCCESS);
    ASSERT_EQ(sink.fillers.size(), 2u);
    EXPECT_EQ(sink.fillers[L"00000000.000"], 104857600u);
    EXPECT_GT(sink.fillers[L"00000001.000"], 100 * kMiB); // the rest
    EXPECT_LT(sink.freeBytes, 1 * kMiB);                 // the volume was full
    for (const wchar_t* name : {L"~KWZFS\\", L"~KWZFE0000\\"})
        EXPECT_EQ(GetFileAttributesW((root + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
    EXPECT_EQ(GetFileAttributesW((root + L"~0000000.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FreeBytes(root), before);
}
