// Tests of drive runs that fill the free space: a fake volume of 216 MiB on drive X: takes the
// filler files, counts their bytes and reports its free space.
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredScheme.h"
#include "features/shredder/ShredState.h"
#include "features/shredder/testing/FakeShredSystem.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestFolder.h"
#include "crypto/base/Progress.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using namespace Velmorak;

namespace {

const uint64_t kMiB = 1024 * 1024;

class CPhaseSink : public ICBFX {
public:
    std::set<uint32_t> phases;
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
            phases.insert(phase);
            DWORD value = 0xFFFFFFFF;
            if (root && phase == KWZ_PHASE_FREESPACE && RegistryReadDWORD(root, path, name, value) != RESULT_SUCCESS)
                value = 0xFFFFFFFF;
            if (root && phase == KWZ_PHASE_FREESPACE)
                seen.insert(value);
        }
        if (code == CBFX_BEGIN_STEP)
            steps.push_back(argument.value);
        if (code == CBFX_POSITION && cancelAt >= 0 && m_positions++ == cancelAt)
            return RESULT_USER_CANCELED;
        return 0;
    }

private:
    int m_positions = 0;
};

void PlayDrive(CFakeShredSystem& fake, const CTestFolder& folder, uint64_t bytes)
{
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
                           Row{0, L"NTFS", all, {88, 5, 7}}}) {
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
    };
    for (const Row& row : {Row{false, 0xFFFFFFFF, 1}, Row{false, 0, 1}, Row{false, 7, 1},
                           Row{true, 0xFFFFFFFF, 1u << 23}, Row{true, 5, 1u << 23}}) {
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
        if (row.before != 0xFFFFFFFF)
            ASSERT_EQ(RegistryWriteDWORD(sink.root, sink.path, sink.name, row.before), RESULT_SUCCESS);
        CTestFolder folder;
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 2 * kMiB);
        fake.windows9x = row.windows9x;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, KWZ_OPTION_FREESPACE), RESULT_SUCCESS);
        EXPECT_EQ(sink.seen, std::set<DWORD>({row.during}));
        DWORD after = 0xFFFFFFFF;
        if (RegistryReadDWORD(sink.root, sink.path, sink.name, after) != RESULT_SUCCESS)
            after = 0xFFFFFFFF;
        EXPECT_EQ(after, row.before);
    }
}
