// Tests of clearing deleted directory entries on FAT12, FAT16 and FAT32 volumes, through a drive
// run on an image file that plays the volume device.
#include "shredding/ShredEngine.h"
#include "shredding/ShredRawVolume.h"
#include "shredding/ShredScheme.h"
#include "shredding/ShredState.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "crypto/base/Progress.h"
#include "shredding/testing/FakeShredSystem.h"
#include "shredding/testing/FakeVwin32.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Velmorak;

namespace {

// A FAT volume image of one sector per cluster, built as a formatter lays it out.
class CFatImage {
public:
    int type;
    uint32_t clusters, reserved, sectorsPerFat, rootSectors, firstData;
    std::string bytes;

    CFatImage(int fatType, uint32_t count) : type(fatType), clusters(count)
    {
        reserved = type == 32 ? 32 : 1;
        const uint32_t fatBytes = type == 12 ? (count + 2) * 3 / 2 + 1 : (count + 2) * (type / 8);
        sectorsPerFat = (fatBytes + 511) / 512;
        rootSectors = type == 32 ? 0 : 32; // 512 entries
        firstData = reserved + 2 * sectorsPerFat + rootSectors;
        const uint32_t total = firstData + count;
        bytes.assign(size_t(total) * 512, '\0');
        uint8_t* boot = Bytes(0);
        boot[0] = 0xEB;
        Put16(boot + 11, 512);
        boot[13] = 1;
        Put16(boot + 14, uint16_t(reserved));
        boot[16] = 2;
        Put16(boot + 17, type == 32 ? 0 : 512);
        if (total < 0x10000)
            Put16(boot + 19, uint16_t(total));
        else
            Put32(boot + 32, total);
        boot[21] = 0xF8;
        if (type == 32) {
            Put32(boot + 36, sectorsPerFat);
            Put32(boot + 44, 2);
        } else {
            Put16(boot + 22, uint16_t(sectorsPerFat));
        }
        boot[510] = 0x55;
        boot[511] = 0xAA;
        SetFat(0, 0x0FFFFFF8);
        SetFat(1, 0x0FFFFFFF);
        if (type == 32)
            SetFat(2, 0x0FFFFFFF); // the root
    }
    uint8_t* Bytes(size_t offset) { return reinterpret_cast<uint8_t*>(&bytes[offset]); }
    static void Put16(uint8_t* at, uint16_t value) { at[0] = uint8_t(value), at[1] = uint8_t(value >> 8); }
    static void Put32(uint8_t* at, uint32_t value)
    {
        Put16(at, uint16_t(value));
        Put16(at + 2, uint16_t(value >> 16));
    }
    // in both copies of the FAT
    void SetFat(uint32_t cluster, uint32_t value)
    {
        for (uint32_t copy = 0; copy < 2; ++copy) {
            uint8_t* fat = Bytes((reserved + copy * sectorsPerFat) * 512);
            if (type == 32) {
                Put32(fat + cluster * 4, value & 0x0FFFFFFF);
            } else if (type == 16) {
                Put16(fat + cluster * 2, uint16_t(value));
            } else {
                uint8_t* at = fat + cluster * 3 / 2;
                const uint16_t word = uint16_t(at[0] | at[1] << 8);
                Put16(at, cluster & 1 ? uint16_t((word & 0x000F) | (value & 0xFFF) << 4)
                                      : uint16_t((word & 0xF000) | (value & 0xFFF)));
            }
        }
    }
    // Byte offset of a directory: cluster 0 is the root.
    size_t Folder(uint32_t cluster) const
    {
        if (!cluster)
            return type == 32 ? Folder(2) : size_t(reserved + 2 * sectorsPerFat) * 512;
        return size_t(firstData + cluster - 2) * 512;
    }
    // Writes entry `index` of a folder: name of 11 characters (first byte as given).
    size_t Entry(uint32_t folder, uint32_t index, const char* name, uint8_t attributes, uint32_t start)
    {
        const size_t offset = Folder(folder) + index * 32;
        uint8_t* entry = Bytes(offset);
        memcpy(entry, name, 11);
        entry[11] = attributes;
        for (int i = 12; i < 32; ++i)
            entry[i] = uint8_t(0x40 + i); // times and size: bytes that must stay
        Put16(entry + 20, uint16_t(start >> 16));
        Put16(entry + 26, uint16_t(start));
        return offset;
    }
    // A sub-folder at `cluster` with its "." and ".." entries.
    void SubFolder(uint32_t parent, uint32_t index, const char* name, uint32_t cluster)
    {
        Entry(parent, index, name, 0x10, cluster);
        SetFat(cluster, 0x0FFFFFFF);
        Entry(cluster, 0, ".          ", 0x10, cluster);
        Entry(cluster, 1, "..         ", 0x10, type == 32 && parent == 2 ? 0 : parent);
    }
};

class CPathSink : public ICBFX {
public:
    std::vector<std::wstring> paths;
    std::vector<uint32_t> phases;
    int Notify(int code, CBFXARG argument) override
    {
        if (code == KWZ_NOTIFY_DETAIL) {
            const KWZ_PROGRESS* record = reinterpret_cast<const KWZ_PROGRESS*>(argument.raw);
            paths.push_back(std::wstring(record->path));
            phases.push_back(record->phase);
        }
        return cancel && code == CBFX_POSITION ? int(RESULT_USER_CANCELED) : 0;
    }
    bool cancel = false;
};

int CountWrites(const CFakeShredSystem& fake)
{
    return int(std::count_if(fake.calls.begin(), fake.calls.end(), [](const std::string& call) {
        return call[0] == 'W';
    }));
}

// The fake table plays drive X: with the image.
void PlayVolume(CFakeShredSystem& fake, const CTestFolder& folder, const CFatImage& image)
{
    folder.WriteFile(L"volume.img", image.bytes.data(), DWORD(image.bytes.size()));
    fake.volumeFile = std::wstring(MakeBackslashPath(folder / L"volume.img"));
    fake.fileSystem = image.type == 32 ? L"FAT32" : L"FAT";
    fake.bytesPerSector = 512;
    fake.sectorsPerCluster = 1;
    fake.grantVolumeLock = true;
}

} // namespace

// Deleted entries (long-name parts included) become 0xE5 and zeros; every other byte stays; only
// the folders with deletions are written, each once; "." and ".." are never followed.
TEST(ShredDeletedEntries, ClearedOnEveryFatType)
{
    struct Row {
        int type;
        uint32_t clusters;
    };
    // 4,080 clusters make FAT12, 4,081 FAT16: read with the wrong type the FAT fails its check
    for (const Row& row : {Row{12, 4080}, Row{16, 4081}, Row{32, 300}}) {
        SCOPED_TRACE(row.type);
        CTestFolder folder;
        CFatImage image(row.type, row.clusters);
        const uint32_t root = 0, rootCluster = row.type == 32 ? 2 : 0;
        image.Entry(root, 0, "KEEP    TXT", 0x20, 0);
        const size_t longName = image.Entry(root, 1, "\xE5S\0e\0c\0r\0e\0", 0x0F, 0);
        const size_t secret = image.Entry(root, 2, "\xE5" "ECRET  TXT", 0x20, 0);
        image.SubFolder(rootCluster, 3, "DATA    OLD", 10);
        const size_t old = image.Entry(10, 2, "\xE5" "LD     DAT", 0x20, 0);
        image.SubFolder(rootCluster, 4, "CLEAN      ", 11);
        image.SubFolder(10, 3, "INNER      ", 12);
        const size_t inner = image.Entry(12, 2, "\xE5" "NNER   BIN", 0x20, 0);
        // a directory of two clusters, one deletion in the second
        image.SubFolder(11, 2, "LONG       ", 13);
        image.SetFat(13, 20);
        image.SetFat(20, 0x0FFFFFFF);
        const size_t distant = image.Entry(20, 0, "\xE5" "AR     TXT", 0x20, 0);
        CFakeShredSystem fake;
        PlayVolume(fake, folder, image);
        CPathSink sink;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_RANDOM, &sink, KWZ_OPTION_ENTRIES), RESULT_SUCCESS);
        std::string expected = image.bytes;
        for (size_t cleared : {longName, secret, old, inner, distant})
            std::fill(expected.begin() + cleared + 1, expected.begin() + cleared + 32, '\0');
        const std::string after = FileBytes(folder / L"volume.img");
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_TRUE(after == expected);
        for (size_t cleared : {longName, secret, old, inner, distant})
            EXPECT_EQ(after.substr(cleared, 32), "\xE5" + std::string(31, '\0'));
        // root, DATA.OLD, INNER and the two clusters of LONG; CLEAN is not written
        EXPECT_EQ(CountWrites(fake), 5);
        for (const wchar_t* path : {L"\\DATA.OLD\\", L"\\DATA.OLD\\INNER\\", L"\\CLEAN\\LONG\\"})
            EXPECT_NE(std::find(sink.paths.begin(), sink.paths.end(), path), sink.paths.end()) << path;
        EXPECT_NE(std::find(sink.phases.begin(), sink.phases.end(), uint32_t(KWZ_PHASE_ENTRIES)), sink.phases.end());
        // written only under the volume lock
        EXPECT_EQ(fake.calls.front(), "Lock");
        EXPECT_EQ(fake.calls.back(), "Unlock");
    }
}

// A damaged volume, a refused lock, a device that does not open or a cancel: the pass ends
// without a write (the root's deletion stays) and says why.
TEST(ShredDeletedEntries, DamagedOrLockedVolumesStayUnwritten)
{
    struct Row {
        const char* what;
        void (*damage)(CFatImage&, CFakeShredSystem&, CPathSink&);
        int result;
    };
    const Row rows[] = {
        {"looping chain", [](CFatImage& image, CFakeShredSystem&, CPathSink&) { image.SetFat(10, 10); },
         RESULT_FORMAT_INVALID},
        {"chain into itself later",
         [](CFatImage& image, CFakeShredSystem&, CPathSink&) {
             image.SetFat(10, 14);
             image.SetFat(14, 10);
         },
         RESULT_FORMAT_INVALID},
        {"start cluster 0", [](CFatImage& image, CFakeShredSystem&, CPathSink&) { image.Entry(0, 3, "DATA    OLD", 0x10, 0); },
         RESULT_FORMAT_INVALID},
        {"start cluster 1", [](CFatImage& image, CFakeShredSystem&, CPathSink&) { image.Entry(0, 3, "DATA    OLD", 0x10, 1); },
         RESULT_FORMAT_INVALID},
        {"start cluster N+2",
         [](CFatImage& image, CFakeShredSystem&, CPathSink&) {
             image.Entry(0, 3, "DATA    OLD", 0x10, image.clusters + 2);
         },
         RESULT_FORMAT_INVALID},
        {"folder inside itself",
         [](CFatImage& image, CFakeShredSystem&, CPathSink&) { image.Entry(10, 3, "AGAIN      ", 0x10, 10); },
         RESULT_FORMAT_INVALID},
        {"FAT entry out of range",
         [](CFatImage& image, CFakeShredSystem&, CPathSink&) { image.SetFat(30, image.clusters + 5); },
         RESULT_FORMAT_INVALID},
        {"FAT shorter than N+2 entries",
         [](CFatImage& image, CFakeShredSystem&, CPathSink&) {
             // the same layout, but the boot sector claims a FAT of one sector
             CFatImage::Put16(image.Bytes(22), 1);
         },
         RESULT_FORMAT_INVALID},
        {"lock refused", [](CFatImage&, CFakeShredSystem& fake, CPathSink&) { fake.grantVolumeLock = false; },
         RESULT_DEVICE_INUSE},
        {"device does not open",
         [](CFatImage&, CFakeShredSystem& fake, CPathSink&) { fake.volumeFile += L".none"; },
         RESULT_FILE_ACCESSDENIED},
        {"cancelled", [](CFatImage&, CFakeShredSystem&, CPathSink& sink) { sink.cancel = true; },
         RESULT_USER_CANCELED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTestFolder folder;
        CFatImage image(16, 5000);
        image.Entry(0, 0, "\xE5" "ECRET  TXT", 0x20, 0);
        image.SubFolder(0, 3, "DATA    OLD", 10);
        image.Entry(10, 2, "\xE5" "LD     DAT", 0x20, 0);
        CFakeShredSystem fake;
        CPathSink sink;
        PlayVolume(fake, folder, image);
        row.damage(image, fake, sink);
        folder.WriteFile(L"volume.img", image.bytes.data(), DWORD(image.bytes.size()));
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_RANDOM, &sink, KWZ_OPTION_ENTRIES), row.result);
        EXPECT_EQ(CountWrites(fake), 0);
        EXPECT_TRUE(FileBytes(folder / L"volume.img") == image.bytes);
    }
}

// Volumes the pass does not handle are left alone without an error; other drive steps are not
// part of the engine yet.
TEST(ShredDeletedEntries, OtherVolumesAndSteps)
{
    CTestFolder folder;
    CFatImage image(16, 5000);
    CFakeShredSystem fake;
    PlayVolume(fake, folder, image);
    fake.fileSystem = L"UDF";
    EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_RANDOM, nullptr, KWZ_OPTION_ENTRIES), RESULT_SUCCESS);
    EXPECT_EQ(CountWrites(fake), 0);
    EXPECT_FALSE(std::count(fake.calls.begin(), fake.calls.end(), "Lock"));
}

namespace {

bool IsWrite(const CVwin32Call& call)
{
    return call.service == 3 || (call.service == 6 && (call.esi & 1));
}

bool IsIoctl(const CVwin32Call& call, uint32_t function)
{
    return call.service == 1 && call.eax == 0x440D && (call.ecx & 0xFF) == function;
}

} // namespace

// Windows 9x: the pass goes through the VWIN32 device. The level-1 lock with write permission
// holds for the pass, levels 2 and 3 and the lock-flag check surround every write; FAT32 uses the
// drive services (7305h, ESI 6001h for writes), FAT16 the absolute disk read and write. The
// cluster size comes from the boot sector, not from the free-space answer. When another program
// writes meanwhile, nothing is written and the pass is repeated, three times at most.
TEST(ShredDeletedEntries, Windows9xThroughVwin32)
{
    struct Row {
        int type;
        int othersWrite;
        int result;
        bool cleared;
    };
    const uint32_t drive = 'X' - 64;
    for (const Row& row : {Row{32, 0, RESULT_SUCCESS, true}, Row{16, 0, RESULT_SUCCESS, true},
                           Row{16, 1, RESULT_SUCCESS, true}, Row{32, 3, RESULT_DEVICE_INUSE, false}}) {
        SCOPED_TRACE(testing::Message() << "FAT" << row.type << ", others write " << row.othersWrite);
        CTestFolder folder;
        CFatImage image(row.type, row.type == 32 ? 300 : 5000);
        const uint32_t rootCluster = row.type == 32 ? 2 : 0;
        const size_t secret = image.Entry(0, 0, "\xE5" "ECRET  TXT", 0x20, 0);
        image.SubFolder(rootCluster, 3, "DATA    OLD", 10);
        const size_t old = image.Entry(10, 2, "\xE5" "LD     DAT", 0x20, 0);
        CFakeShredSystem fake;
        PlayVolume(fake, folder, image);
        fake.windows9x = true;
        // what the system lists on the drive: the pre-scan counts its files and folders first
        for (const wchar_t* name : {L"tree", L"tree/A", L"tree/A/B", L"tree/C"})
            ASSERT_TRUE(folder.MakeFolder(name));
        for (const wchar_t* name : {L"tree/1.txt", L"tree/A/2.txt", L"tree/A/B/3.txt"})
            ASSERT_TRUE(folder.WriteFile(name, "x", 1));
        fake.driveFolder = std::wstring(MakeBackslashPath(folder / L"tree/"));
        fake.driveFolder.pop_back();
        fake.sectorsPerCluster = 8; // not what the volume has
        fake.vwin32.othersWrite = row.othersWrite;
        CPathSink sink;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_RANDOM, &sink, KWZ_OPTION_ENTRIES), row.result);
        EXPECT_EQ(kwz_GetState().volume.clusterSize, 512u);
        EXPECT_EQ(kwz_GetState().counters[0], 3u); // files
        EXPECT_EQ(kwz_GetState().counters[1], 3u); // folders below the root
        std::string expected = image.bytes;
        if (row.cleared)
            for (size_t cleared : {secret, old})
                std::fill(expected.begin() + cleared + 1, expected.begin() + cleared + 32, '\0');
        EXPECT_TRUE(FileBytes(folder / L"volume.img") == expected);
        const std::vector<CVwin32Call>& calls = fake.vwin32.calls;
        ASSERT_FALSE(calls.empty());
        // the boot sector read for the cluster size, under a level-1 lock of its own
        EXPECT_TRUE(IsIoctl(calls[0], 0x4A));
        EXPECT_EQ(calls[0].ebx, 0x100 + drive);
        EXPECT_EQ(calls[0].edx, 1u);
        int writes = 0;
        int depth = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            const CVwin32Call& call = calls[i];
            if (call.service == 1) {
                EXPECT_EQ(call.ecx >> 8, row.type == 32 ? 0x48u : 0x08u);
                EXPECT_EQ(call.ebx & 0xFF, drive);
                depth += IsIoctl(call, 0x4A) ? 1 : IsIoctl(call, 0x6A) ? -1 : 0;
                continue;
            }
            EXPECT_EQ(call.ecx, 0xFFFFu);
            if (row.type == 32) {
                EXPECT_EQ(call.service, 6u);
                EXPECT_EQ(call.eax, 0x7305u);
                EXPECT_EQ(call.edx, drive);
                EXPECT_TRUE(call.esi == 0 || call.esi == 0x6001);
            } else {
                EXPECT_TRUE(call.service == 2 || call.service == 3);
                EXPECT_EQ(call.eax, drive - 1);
            }
            EXPECT_GT(depth, 0) << "transfer without a lock";
            if (!IsWrite(call))
                continue;
            ++writes;
            // lock level 2, level 3, the flag check, the write, two unlocks
            ASSERT_GE(i, 3u);
            ASSERT_LT(i + 2, calls.size());
            EXPECT_TRUE(IsIoctl(calls[i - 3], 0x4A) && calls[i - 3].ebx == 0x200 + drive && calls[i - 3].edx == 0);
            EXPECT_TRUE(IsIoctl(calls[i - 2], 0x4A) && calls[i - 2].ebx == 0x300 + drive && calls[i - 2].edx == 0);
            EXPECT_TRUE(IsIoctl(calls[i - 1], 0x6C));
            EXPECT_TRUE(IsIoctl(calls[i + 1], 0x6A) && IsIoctl(calls[i + 2], 0x6A));
        }
        EXPECT_EQ(depth, 0);
        EXPECT_EQ(writes, row.cleared ? 2 : 0); // the root and DATA.OLD
        // a pass whose write met another program's is repeated from its level-1 lock
        const auto passes = std::count_if(calls.begin(), calls.end(), [&](const CVwin32Call& call) {
            return IsIoctl(call, 0x4A) && call.ebx == 0x100 + drive;
        });
        EXPECT_EQ(passes, 1 + std::min(row.othersWrite + 1, 3));
    }
}

// Images made by the FAT tools, not by this test: shredding/tests/fat-images.sh builds
// them, names their folder in VELMORAK_FAT_IMAGES, and checks them with fsck.fat and mdir after
// the pass. Only bytes of deleted entries change, and each such entry keeps only its 0xE5.
TEST(ShredDeletedEntries, ImagesOfTheFatTools)
{
    const char* images = getenv("VELMORAK_FAT_IMAGES");
    if (!images || !*images)
        GTEST_SKIP() << "runs on images of the FAT tools: shredding/tests/fat-images.sh";
    std::wstring folder(L"Z:");
    for (const char* at = images; *at; ++at)
        folder += wchar_t(*at == '/' ? '\\' : *at);
    for (int type : {12, 16, 32}) {
        SCOPED_TRACE(type);
        const std::wstring image = folder + L"\\fat" + std::to_wstring(type) + L".img";
        const std::string before = FileBytes(image.c_str());
        ASSERT_FALSE(before.empty());
        CFakeShredSystem fake;
        fake.volumeFile = image;
        fake.fileSystem = type == 32 ? L"FAT32" : L"FAT";
        fake.bytesPerSector = 512;
        fake.sectorsPerCluster = 1;
        fake.grantVolumeLock = true;
        EXPECT_EQ(kwz_Run(L"X:", KWZ_MODE_RANDOM, nullptr, KWZ_OPTION_ENTRIES), RESULT_SUCCESS);
        const std::string after = FileBytes(image.c_str());
        ASSERT_EQ(after.size(), before.size());
        size_t cleared = 0;
        for (size_t entry = 0; entry < after.size(); entry += 32) {
            if (!memcmp(after.data() + entry, before.data() + entry, 32))
                continue;
            EXPECT_EQ(uint8_t(before[entry]), 0xE5) << "entry at " << entry;
            EXPECT_EQ(after.substr(entry, 32), "\xE5" + std::string(31, '\0')) << "entry at " << entry;
            ++cleared;
        }
        // three short names and the long name (at least its one part and its short entry)
        EXPECT_GE(cleared, 5u);
        for (const std::string& name : {std::string("ECRET  TXT"), std::string("LD     DAT"),
                                        std::string("ONE    BIN"), std::string("s\0e\0c\0r\0e\0t", 11)})
            EXPECT_EQ(after.find(name), std::string::npos) << name;
    }
}
