// Deleted directory entries of FAT volumes: every directory of the volume is read at sector
// level, the entries of deleted files are cleared down to their deletion mark, and the changed
// directories are written back while the volume is locked.
#pragma once
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace Velmorak {

struct KWZ_RAWVOLUME;

// Zero-filled, page-aligned memory, as unbuffered device reads and writes need.
class CSectorBuffer {
public:
    explicit CSectorBuffer(size_t size = 0);
    ~CSectorBuffer();
    CSectorBuffer(CSectorBuffer&& other) noexcept;
    CSectorBuffer& operator=(CSectorBuffer&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        return *this;
    }
    CSectorBuffer(const CSectorBuffer&) = delete;
    CSectorBuffer& operator=(const CSectorBuffer&) = delete;
    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    uint8_t* m_data;
    size_t m_size;
};

// The sector operations of one context: 0 success, -1 failure (LockState: 1 when nothing was
// written to the volume since the lock, 2 otherwise).
struct KWZ_RAWOPS {
    int (*ReadSectors)(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, uint8_t* buffer);
    int (*WriteSectors)(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, const uint8_t* buffer);
    int (*Lock)(KWZ_RAWVOLUME& volume, uint32_t level, uint32_t permissions);
    int (*Unlock)(KWZ_RAWVOLUME& volume);
    int (*LockState)(KWZ_RAWVOLUME& volume);
};

// The raw volume context: lives for one pass.
struct KWZ_RAWVOLUME {
    uint32_t drive = 0;        // 1 for A
    bool fat32 = false;        // what the system calls the volume
    uint8_t lockDepth = 0;
    HANDLE device = INVALID_HANDLE_VALUE;
    uint8_t fatType = 0;       // 12, 16 or 32
    // from the boot sector
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 512;
    uint32_t sectorsPerFat = 0;
    uint32_t reservedSectors = 0;
    uint32_t totalSectors = 0;
    uint32_t fatCount = 0;
    // derived
    uint32_t firstDataSector = 0;
    uint32_t bytesPerCluster = 0;
    uint32_t clusterCount = 0; // N: the clusters 2 to N + 1
    uint32_t rootSectors = 0;  // FAT12/16
    uint32_t root = 0;         // FAT32: the root cluster; FAT12/16: the first root sector
    // FAT markers
    uint32_t reservedValue = 0;
    uint32_t badValue = 0;
    CSectorBuffer fat;
    std::vector<std::pair<uint32_t, TStrW>> folders; // still to visit: start cluster, path
    const KWZ_RAWOPS* ops = nullptr;
    CSectorBuffer diskIo;      // Windows 9x: the block that the register blocks point to

    KWZ_RAWVOLUME() = default;
    ~KWZ_RAWVOLUME();
    KWZ_RAWVOLUME(const KWZ_RAWVOLUME&) = delete;
    KWZ_RAWVOLUME& operator=(const KWZ_RAWVOLUME&) = delete;
};

// Outcomes of one pass.
enum : int {
    KWZ_PASS_FAILED = 0,       // a read or write failed
    KWZ_PASS_UNCHANGED = 1,
    KWZ_PASS_NOT_FAT = 2,
    KWZ_PASS_WRITTEN_BY_OTHERS = 3,
    KWZ_PASS_FAT_INVALID = 4,
    KWZ_PASS_CHANGED = 5,
    KWZ_PASS_NOT_OPENED = 6,
    KWZ_PASS_NOT_LOCKED = 7,
};

// The drive step: up to three passes while others write to the volume. 0 done or not FAT;
// RESULT_DEVICE_INUSE without the volume lock or when others kept writing; RESULT_FORMAT_INVALID
// for a damaged FAT or directory chain; RESULT_FILE_ACCESSDENIED when the volume does not open;
// RESULT_DEVICE_ERROR when it cannot be read or written.
[[nodiscard]] int kwz_ClearDeletedEntries();
[[nodiscard]] int kwz_ClearDeletedEntriesOnce();

// 1 opened, 0 failed, 2 not FAT12, FAT16 or FAT32.
[[nodiscard]] int kwz_OpenVolumeDevice(KWZ_RAWVOLUME& context);
void kwz_SetVolumeOperations(KWZ_RAWVOLUME& context);
// Windows 9x: bytes per cluster and per sector from the boot sector of the run's volume
// (cluster 0 and sector 512 when it cannot be read).
bool kwz_GetClusterSizeFromBootSector(uint32_t& cluster, uint32_t& sector);
// The boot sector's parameters; false when they cannot describe a volume.
bool kwz_ParseBootSector(KWZ_RAWVOLUME& context, const uint8_t* sector, bool fat32);
void kwz_SetFatType(KWZ_RAWVOLUME& context, bool fat32);
uint32_t kwz_FatEntry(const KWZ_RAWVOLUME& context, uint32_t cluster);
// 1 loaded and valid, 4 not valid, 0 not read.
[[nodiscard]] int kwz_LoadFat(KWZ_RAWVOLUME& context);
bool kwz_CheckFat(const KWZ_RAWVOLUME& context);
// The clusters of a chain, in order; false for a chain that leaves the range 2..N+1, loops or
// does not end with an end marker.
bool kwz_GetChain(const KWZ_RAWVOLUME& context, uint32_t cluster, std::vector<uint32_t>& chain);
// 1 written, 0 failure, 3 written to by others.
[[nodiscard]] int kwz_WriteSectorsLocked(KWZ_RAWVOLUME& context, uint32_t first, uint32_t count, const uint8_t* buffer);
// 1 unchanged, 5 changed; sub-folders are pushed on the context's folder stack.
[[nodiscard]] int kwz_ClearDirectoryBuffer(KWZ_RAWVOLUME& context, uint8_t* buffer, size_t size, const TStrW& path);
// A KWZ_PASS_ outcome.
[[nodiscard]] int kwz_ClearVolumeEntries(KWZ_RAWVOLUME& context);

} // namespace Velmorak
