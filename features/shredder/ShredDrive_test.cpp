// Tests of drive runs that fill the free space: a fake volume of 216 MiB on drive X: takes the
// filler files, counts their bytes and reports its free space.
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredScheme.h"
#include "features/shredder/ShredState.h"
#include "features/shredder/testing/FakeShredSystem.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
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
    int Notify(int code, CBFXARG argument) override
    {
        if (code == KWZ_NOTIFY_DETAIL)
            phases.insert(reinterpret_cast<const KWZ_PROGRESS*>(argument.raw)->phase);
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
TEST(ShredFreeSpace, FillsTheVolumeAndLeavesNothing)
{
    for (uint64_t overstated : {uint64_t(0), uint64_t(3 * kMiB)}) {
        SCOPED_TRACE(overstated);
        CTestFolder folder;
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 216 * kMiB);
        fake.overstatedBytes = overstated;
        CPhaseSink sink;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, KWZ_OPTION_FREESPACE), RESULT_SUCCESS);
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
        int result;
    };
    for (const Row& row : {Row{"cancelled during the fill", KWZ_OPTION_FREESPACE, 3, RESULT_USER_CANCELED},
                           Row{"no step selected", KWZ_OPTION_CLUSTERS, -1, RESULT_ERROR}}) {
        SCOPED_TRACE(row.what);
        CTestFolder folder;
        folder.MakeFolder(L"~KWZFS");
        folder.WriteFile(L"~KWZFS/00000000.000", "left", 4);
        CFakeShredSystem fake;
        PlayDrive(fake, folder, 216 * kMiB);
        CPhaseSink sink;
        sink.cancelAt = row.cancelAt;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_ZEROS, &sink, row.options), row.result);
        EXPECT_FALSE(IsDirectory(folder / L"~KWZFS/"));
        EXPECT_EQ(fake.UsedBytes(), 0u);
    }
}
