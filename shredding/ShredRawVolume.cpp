// Deleted directory entries of FAT volumes, read and written at sector level through the
// volume device while the volume is locked.
#include "shredding/ShredRawVolume.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "shredding/ShredWriters.h"
#include "core/base/Result.h"
#include <winioctl.h>
#include <cstring>
#include <cwctype>

namespace Velmorak {

namespace {

const uint32_t kSectorBufferSize = 4096; // the largest sector the boot sector may declare
const uint32_t kSectorsPerRead = 0x8000; // a large FAT is read in parts
const int kAttempts = 3;

uint16_t Read16(const uint8_t* at)
{
    return uint16_t(at[0] | at[1] << 8);
}

uint32_t Read32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Write32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// FSCTL_LOCK_VOLUME and FSCTL_UNLOCK_VOLUME through the table (else NTDLL's own).
bool VolumeControl(HANDLE device, ULONG code)
{
    const auto control = kwz_NtFsControl();
    KWZ_IO_STATUS status = {};
    return control && control(device, nullptr, nullptr, nullptr, &status, code, nullptr, 0, nullptr, 0) >= 0;
}

bool SeekSector(KWZ_RAWVOLUME& volume, uint32_t first)
{
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(first) * volume.bytesPerSector;
    return SetFilePointerEx(volume.device, at, nullptr, FILE_BEGIN) != 0;
}

int ReadSectorsNt(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, uint8_t* buffer)
{
    const DWORD size = count * volume.bytesPerSector;
    DWORD done = 0;
    return SeekSector(volume, first) && ReadFile(volume.device, buffer, size, &done, nullptr) && done == size ? 0 : -1;
}

int WriteSectorsNt(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, const uint8_t* buffer)
{
    const DWORD size = count * volume.bytesPerSector;
    DWORD done = 0;
    return SeekSector(volume, first) && kwz_System().WriteFile(volume.device, buffer, size, &done, nullptr) &&
                   done == size
               ? 0
               : -1;
}

// Only a lock that the system grants counts: raw writes on a mounted volume that others may
// write meanwhile would lose their entries and leave the system's cache stale.
int LockNt(KWZ_RAWVOLUME& volume, uint32_t, uint32_t)
{
    if (volume.lockDepth) {
        ++volume.lockDepth;
        return 0;
    }
    if (!VolumeControl(volume.device, FSCTL_LOCK_VOLUME))
        return -1;
    volume.lockDepth = 1;
    return 0;
}

int UnlockNt(KWZ_RAWVOLUME& volume)
{
    if (!volume.lockDepth)
        return -1;
    if (volume.lockDepth == 1)
        (void)VolumeControl(volume.device, FSCTL_UNLOCK_VOLUME); // closing the device unlocks it too
    --volume.lockDepth;
    return 0;
}

int LockStateNt(KWZ_RAWVOLUME&)
{
    return 1; // the granted lock keeps every other writer out
}

const KWZ_RAWOPS g_operationsNt = {&ReadSectorsNt, &WriteSectorsNt, &LockNt, &UnlockNt, &LockStateNt};

// Windows 9x: the services of the VWIN32 device, each with a register block in and out.
enum : DWORD {
    kVwin32DosIoctl = 1,  // INT 21h AX=440Dh, the generic block-device IOCTL
    kVwin32Int25 = 2,     // absolute disk read
    kVwin32Int26 = 3,     // absolute disk write
    kVwin32DriveInfo = 6, // INT 21h AX=7305h, FAT32 absolute disk read and write
};
const uint32_t kCarry = 1;

// Offset Length  The register block of a VWIN32 call (DIOC_REGISTERS), each field little-endian
//      0      4  EBX
//      4      4  EDX
//      8      4  ECX
//     12      4  EAX
//     16      4  EDI
//     20      4  ESI
//     24      4  flags (bit 0: carry, set by a failed call)
struct CDiocRegisters {
    uint32_t ebx, edx, ecx, eax, edi, esi, flags;
};
static_assert(sizeof(CDiocRegisters) == 28, "the VWIN32 register block");

// Offset Length  The disk-I/O block that EBX points to
//      0      4  first sector
//      4      2  sector count
//      6      4  buffer address
const size_t kDiskIoSize = 10;

bool Vwin32Call(KWZ_RAWVOLUME& volume, DWORD service, CDiocRegisters& registers)
{
    registers.flags |= kCarry; // a service the system did not carry out shows as failed
    uint8_t block[28];
    const uint32_t fields[7] = {registers.ebx, registers.edx, registers.ecx, registers.eax,
                                registers.edi, registers.esi, registers.flags};
    for (int i = 0; i < 7; ++i)
        Write32(block + i * 4, fields[i]);
    DWORD returned = 0;
    if (!kwz_System().DeviceIoControl(volume.device, service, block, sizeof(block), block, sizeof(block), &returned,
                                      nullptr))
        return false;
    registers.eax = Read32(block + 12);
    registers.flags = Read32(block + 24);
    return !(registers.flags & kCarry);
}

// The 32-bit address of memory that the register blocks name; 0 when it lies above 4 GiB
// (only a 64-bit process could have such memory, and it never runs on Windows 9x).
uint32_t Address32(const void* memory)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
    return address <= 0xFFFFFFFFu ? uint32_t(address) : 0;
}

// The sector transfer of both file-system kinds: the disk-I/O block in the context's own memory.
int TransferSectors9x(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, const uint8_t* buffer, bool write)
{
    uint8_t* block = volume.diskIo.data();
    if (!block || count > 0xFFFF)
        return -1;
    Write32(block, first);
    block[4] = uint8_t(count);
    block[5] = uint8_t(count >> 8);
    Write32(block + 6, Address32(buffer));
    CDiocRegisters registers = {};
    registers.ebx = Address32(block);
    if (!registers.ebx || !Address32(buffer))
        return -1;
    registers.ecx = 0xFFFF; // the disk-I/O block form
    DWORD service;
    if (volume.fat32) {
        service = kVwin32DriveInfo;
        registers.eax = 0x7305;
        registers.edx = volume.drive;
        registers.esi = write ? 0x6001 : 0; // 6001h: a write of directory data
    } else {
        service = write ? kVwin32Int26 : kVwin32Int25;
        registers.eax = volume.drive - 1; // 0 for A
    }
    return Vwin32Call(volume, service, registers) ? 0 : -1;
}

int ReadSectors9x(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, uint8_t* buffer)
{
    return TransferSectors9x(volume, first, count, buffer, false);
}

int WriteSectors9x(KWZ_RAWVOLUME& volume, uint32_t first, uint32_t count, const uint8_t* buffer)
{
    return TransferSectors9x(volume, first, count, buffer, true);
}

// INT 21h AX=440Dh, CH=48h for FAT32, 08h otherwise; CL the function.
int LockIoctl9x(KWZ_RAWVOLUME& volume, uint32_t function, uint32_t ebx, uint32_t edx, uint32_t* eax)
{
    CDiocRegisters registers = {};
    registers.eax = 0x440D;
    registers.ecx = (volume.fat32 ? 0x4800 : 0x0800) | function;
    registers.ebx = ebx;
    registers.edx = edx;
    const bool ok = Vwin32Call(volume, kVwin32DosIoctl, registers);
    if (eax)
        *eax = registers.eax;
    return ok ? 0 : -1;
}

// Level 1 with write permission for the pass, levels 2 and 3 around each write.
int Lock9x(KWZ_RAWVOLUME& volume, uint32_t level, uint32_t permissions)
{
    if (LockIoctl9x(volume, 0x4A, level * 256 + volume.drive, permissions, nullptr))
        return -1;
    ++volume.lockDepth;
    return 0;
}

int Unlock9x(KWZ_RAWVOLUME& volume)
{
    if (!volume.lockDepth)
        return -1;
    --volume.lockDepth; // a refused unlock is not repeated
    return LockIoctl9x(volume, 0x6A, volume.drive, 0, nullptr);
}

// The lock flag tells whether anything was written to the volume since the lock was taken; a
// failed query counts as written, so that nothing is written over it.
int LockState9x(KWZ_RAWVOLUME& volume)
{
    uint32_t flag = 1;
    if (LockIoctl9x(volume, 0x6C, volume.drive, 0, &flag))
        return 2;
    return flag ? 2 : 1;
}

const KWZ_RAWOPS g_operations9x = {&ReadSectors9x, &WriteSectors9x, &Lock9x, &Unlock9x, &LockState9x};

bool ReadSectors(KWZ_RAWVOLUME& context, uint32_t first, uint32_t count, uint8_t* buffer)
{
    return context.ops->ReadSectors(context, first, count, buffer) == 0;
}

// The bytes the FAT must hold so that every entry of the clusters 0 to N + 1 can be read.
size_t FatBytesNeeded(const KWZ_RAWVOLUME& context)
{
    const size_t last = size_t(context.clusterCount) + 1;
    switch (context.fatType) {
    case 12:
        return last * 3 / 2 + 2;
    case 16:
        return (last + 1) * 2;
    default:
        return (last + 1) * 4;
    }
}

} // namespace

CSectorBuffer::CSectorBuffer(size_t size)
    : m_data(size ? static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
                  : nullptr),
      m_size(m_data ? size : 0)
{
}

CSectorBuffer::~CSectorBuffer()
{
    if (m_data)
        VirtualFree(m_data, 0, MEM_RELEASE);
}

CSectorBuffer::CSectorBuffer(CSectorBuffer&& other) noexcept : m_data(other.m_data), m_size(other.m_size)
{
    other.m_data = nullptr;
    other.m_size = 0;
}

namespace {

// A directory that changed and is written back once the whole walk went well.
struct CChangedArea {
    std::vector<uint32_t> clusters; // empty: the fixed root area of FAT12/16
    CSectorBuffer data;
};

int WriteArea(KWZ_RAWVOLUME& context, const CChangedArea& area)
{
    if (area.clusters.empty())
        return kwz_WriteSectorsLocked(context, context.root, context.rootSectors, area.data.data());
    for (size_t i = 0; i < area.clusters.size(); ++i) {
        const uint32_t first = context.firstDataSector + (area.clusters[i] - 2) * context.sectorsPerCluster;
        const int result = kwz_WriteSectorsLocked(context, first, context.sectorsPerCluster,
                                                  area.data.data() + i * context.bytesPerCluster);
        if (result != 1)
            return result;
    }
    return 1;
}

} // namespace

KWZ_RAWVOLUME::~KWZ_RAWVOLUME()
{
    while (lockDepth && ops)
        (void)ops->Unlock(*this); // the handle closes below, which ends the lock in any case
    if (device != INVALID_HANDLE_VALUE)
        CloseHandle(device);
}

int kwz_OpenVolumeDevice(KWZ_RAWVOLUME& context)
{
    const KWZ_VOLUME& volume = kwz_GetState().volume;
    if (volume.fileSystem != KWZ_FS_FAT && volume.fileSystem != KWZ_FS_FAT32)
        return 2;
    const wchar_t letter = wchar_t(towupper(volume.root[0]));
    context.drive = uint32_t(letter - 64);
    context.fat32 = volume.fileSystem == KWZ_FS_FAT32;
    if (!kwz_GetState().platformNT) {
        context.diskIo = CSectorBuffer(kDiskIoSize);
        context.device = kwz_System().CreateFileW(L"\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE,
                                                  nullptr);
        return context.device == INVALID_HANDLE_VALUE || !context.diskIo.data() ? 0 : 1;
    }
    wchar_t device[] = L"\\\\.\\ :";
    device[4] = letter;
    context.device = kwz_System().CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    return context.device == INVALID_HANDLE_VALUE ? 0 : 1;
}

void kwz_SetVolumeOperations(KWZ_RAWVOLUME& context)
{
    context.ops = kwz_GetState().platformNT ? &g_operationsNt : &g_operations9x;
}

bool kwz_GetClusterSizeFromBootSector(uint32_t& cluster, uint32_t& sector)
{
    cluster = 0;
    sector = 512;
    KWZ_RAWVOLUME context;
    if (kwz_OpenVolumeDevice(context) != 1)
        return false;
    kwz_SetVolumeOperations(context);
    CSectorBuffer buffer(kSectorBufferSize);
    bool read = false;
    for (int attempt = 0; attempt < kAttempts && buffer.data(); ++attempt) {
        if (context.ops->Lock(context, 1, 1)) {
            Sleep(0); // another program holds the volume; it may let go
            continue;
        }
        read = ReadSectors(context, 0, 1, buffer.data());
        (void)context.ops->Unlock(context); // the result stands; an unlock the volume refuses ends with its handle
        break;
    }
    if (!read)
        return false;
    sector = Read16(buffer.data() + 11);
    cluster = sector * buffer.data()[13];
    return cluster > 0;
}

bool kwz_ParseBootSector(KWZ_RAWVOLUME& context, const uint8_t* sector, bool fat32)
{
    context.sectorsPerCluster = sector[13];
    context.bytesPerSector = Read16(sector + 11);
    context.reservedSectors = Read16(sector + 14);
    context.fatCount = sector[16];
    context.totalSectors = Read16(sector + 19) ? Read16(sector + 19) : Read32(sector + 32);
    const uint32_t bytes = context.bytesPerSector;
    if (bytes < 512 || bytes > kSectorBufferSize || (bytes & (bytes - 1)) || !context.sectorsPerCluster ||
        !context.fatCount)
        return false;
    if (fat32) {
        context.sectorsPerFat = Read32(sector + 36);
        context.root = Read32(sector + 44);
        context.firstDataSector = context.reservedSectors + context.fatCount * context.sectorsPerFat;
    } else {
        context.sectorsPerFat = Read16(sector + 22);
        context.rootSectors = (Read16(sector + 17) * 32 + bytes - 1) / bytes;
        context.root = context.reservedSectors + context.fatCount * context.sectorsPerFat;
        context.firstDataSector = context.root + context.rootSectors;
    }
    return context.sectorsPerFat && context.totalSectors > context.firstDataSector;
}

void kwz_SetFatType(KWZ_RAWVOLUME& context, bool fat32)
{
    context.clusterCount = context.sectorsPerCluster
                               ? (context.totalSectors - context.firstDataSector) / context.sectorsPerCluster
                               : 0;
    context.bytesPerCluster = context.bytesPerSector * context.sectorsPerCluster;
    context.fatType = fat32 ? 32 : context.clusterCount > 0xFF0 ? 16 : 12;
    const uint32_t highest = fat32 ? 0x0FFFFFFF : context.fatType == 16 ? 0xFFFF : 0xFFF;
    context.reservedValue = highest - 0xF;
    context.badValue = highest - 8;
}

uint32_t kwz_FatEntry(const KWZ_RAWVOLUME& context, uint32_t cluster)
{
    const uint8_t* fat = context.fat.data();
    switch (context.fatType) {
    case 12: {
        const uint16_t word = Read16(fat + size_t(cluster) * 3 / 2);
        return cluster & 1 ? word >> 4 : word & 0xFFF;
    }
    case 16:
        return Read16(fat + size_t(cluster) * 2);
    default:
        return Read32(fat + size_t(cluster) * 4) & 0x0FFFFFFF;
    }
}

bool kwz_CheckFat(const KWZ_RAWVOLUME& context)
{
    if (context.fat.size() < FatBytesNeeded(context))
        return false;
    const uint32_t last = context.clusterCount + 1;
    for (uint32_t cluster = 2; cluster <= last; ++cluster) {
        const uint32_t value = kwz_FatEntry(context, cluster);
        if (value > last && value < context.reservedValue)
            return false;
    }
    return true;
}

int kwz_LoadFat(KWZ_RAWVOLUME& context)
{
    context.fat = CSectorBuffer(size_t(context.sectorsPerFat) * context.bytesPerSector);
    if (!context.fat.data())
        return 0;
    for (uint32_t done = 0; done < context.sectorsPerFat;) {
        const uint32_t count = context.sectorsPerFat - done < kSectorsPerRead ? context.sectorsPerFat - done
                                                                               : kSectorsPerRead;
        if (!ReadSectors(context, context.reservedSectors + done, count,
                         context.fat.data() + size_t(done) * context.bytesPerSector))
            return 0;
        done += count;
    }
    if (kwz_CheckFat(context))
        return 1;
    context.fat = CSectorBuffer();
    return 4;
}

bool kwz_GetChain(const KWZ_RAWVOLUME& context, uint32_t cluster, std::vector<uint32_t>& chain)
{
    chain.clear();
    const uint32_t last = context.clusterCount + 1;
    if (context.fat.size() < FatBytesNeeded(context))
        return false;
    // at most N clusters: a longer walk has met a cluster twice
    while (chain.size() < context.clusterCount) {
        if (cluster < 2 || cluster > last)
            return false;
        chain.push_back(cluster);
        const uint32_t next = kwz_FatEntry(context, cluster);
        if (next > context.badValue)
            return true;
        cluster = next;
    }
    return false;
}

int kwz_WriteSectorsLocked(KWZ_RAWVOLUME& context, uint32_t first, uint32_t count, const uint8_t* buffer)
{
    if (context.ops->Lock(context, 2, 0))
        return 0;
    if (context.ops->Lock(context, 3, 0)) {
        (void)context.ops->Unlock(context); // the result stands; an unlock the volume refuses ends with its handle
        return 0;
    }
    int result = 3;
    if (context.ops->LockState(context) == 1)
        result = context.ops->WriteSectors(context, first, count, buffer) == 0 ? 1 : 0;
    (void)context.ops->Unlock(context); // the result stands; an unlock the volume refuses ends with its handle
    (void)context.ops->Unlock(context);
    return result;
}

int kwz_ClearDirectoryBuffer(KWZ_RAWVOLUME& context, uint8_t* buffer, size_t size, const TStrW& path)
{
    int result = 1;
    for (size_t at = 0; at + 32 <= size; at += 32) {
        uint8_t* entry = buffer + at;
        if (entry[0] == 0x00)
            continue;
        if (entry[0] == 0xE5) {
            // deleted files and the long-name parts of their names alike
            memset(entry + 1, 0, 31);
            result = 5;
            continue;
        }
        if (entry[11] == 0x0F || !(entry[11] & 0x10))
            continue;
        if (!memcmp(entry, ".       ", 8) || !memcmp(entry, "..      ", 8))
            continue;
        auto trimmed = [](const uint8_t* text, size_t length) {
            while (length && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' ||
                              text[length - 1] == '\n'))
                --length;
            wchar_t part[9] = {};
            for (size_t i = 0; i < length; ++i)
                part[i] = wchar_t(towupper(text[i]));
            return TStrW(part);
        };
        TStrW sub = path + trimmed(entry, 8);
        const TStrW extension = trimmed(entry + 8, 3);
        if (!extension.IsEmpty())
            sub += L"." + extension;
        sub += L"\\";
        uint32_t start = Read16(entry + 26);
        if (context.fatType == 32)
            start |= uint32_t(Read16(entry + 20)) << 16;
        context.folders.emplace_back(start, sub);
    }
    return result;
}

int kwz_ClearVolumeEntries(KWZ_RAWVOLUME& context)
{
    KWZ_STATE& state = kwz_GetState();
    std::vector<CChangedArea> changed;
    uint32_t seen = 1, done = 0;
    if (context.fatType != 32) {
        CChangedArea area;
        area.data = CSectorBuffer(size_t(context.rootSectors) * context.bytesPerSector);
        if (!area.data.data() || !ReadSectors(context, context.root, context.rootSectors, area.data.data()))
            return KWZ_PASS_FAILED;
        if (kwz_ClearDirectoryBuffer(context, area.data.data(), area.data.size(), L"\\") == 5)
            changed.push_back(std::move(area));
        ++done;
    } else {
        context.folders.emplace_back(context.root, L"\\");
    }
    kwz_ResetCounters();
    state.phase = KWZ_PHASE_ENTRIES;
    // every cluster belongs to one directory at most: a folder met twice (a loop) ends the pass
    std::vector<uint8_t> visited(size_t(context.clusterCount) + 2, 0);
    std::vector<uint32_t> chain;
    while (!context.folders.empty()) {
        if (state.abort)
            return KWZ_PASS_UNCHANGED;
        const std::pair<uint32_t, TStrW> folder = context.folders.back();
        context.folders.pop_back();
        if (!kwz_GetChain(context, folder.first, chain))
            return KWZ_PASS_FAT_INVALID;
        CChangedArea area;
        area.data = CSectorBuffer(chain.size() * size_t(context.bytesPerCluster));
        if (!area.data.data())
            return KWZ_PASS_FAILED;
        for (size_t i = 0; i < chain.size(); ++i) {
            if (visited[chain[i]]++)
                return KWZ_PASS_FAT_INVALID;
            const uint32_t first = context.firstDataSector + (chain[i] - 2) * context.sectorsPerCluster;
            if (!ReadSectors(context, first, context.sectorsPerCluster,
                             area.data.data() + i * context.bytesPerCluster))
                return KWZ_PASS_FAILED;
        }
        const size_t before = context.folders.size();
        if (kwz_ClearDirectoryBuffer(context, area.data.data(), area.data.size(), folder.second) == 5) {
            area.clusters = chain;
            changed.push_back(std::move(area));
        }
        seen += uint32_t(context.folders.size() - before);
        ++done;
        state.progressSize = seen > state.counters[1] + 1 ? seen : state.counters[1] + 1;
        state.written = done;
        state.path = folder.second;
        (void)kwz_ReportPassProgress(); // a cancel shows through the abort flag
    }
    if (state.abort)
        return KWZ_PASS_UNCHANGED;
    // Nothing is written before the whole volume has been read without a fault.
    for (const CChangedArea& area : changed) {
        const int result = WriteArea(context, area);
        if (result == 3)
            return KWZ_PASS_WRITTEN_BY_OTHERS;
        if (result != 1)
            return KWZ_PASS_FAILED;
    }
    return changed.empty() ? KWZ_PASS_UNCHANGED : KWZ_PASS_CHANGED;
}

int kwz_ClearDeletedEntriesOnce()
{
    KWZ_RAWVOLUME context;
    const int opened = kwz_OpenVolumeDevice(context);
    if (opened != 1)
        return opened == 2 ? KWZ_PASS_NOT_FAT : KWZ_PASS_NOT_OPENED;
    kwz_SetVolumeOperations(context);
    if (context.ops->Lock(context, 1, 1))
        return KWZ_PASS_NOT_LOCKED;
    CSectorBuffer sector(kSectorBufferSize);
    const bool fat32 = kwz_GetState().volume.fileSystem == KWZ_FS_FAT32;
    int result = KWZ_PASS_FAILED;
    if (sector.data() && ReadSectors(context, 0, 1, sector.data())) {
        result = KWZ_PASS_FAT_INVALID;
        if (kwz_ParseBootSector(context, sector.data(), fat32)) {
            kwz_SetFatType(context, fat32);
            result = kwz_LoadFat(context);
            if (result == 1)
                result = kwz_ClearVolumeEntries(context);
        }
    }
    (void)context.ops->Unlock(context); // the result stands; an unlock the volume refuses ends with its handle
    return result;
}

int kwz_ClearDeletedEntries()
{
    KWZ_STATE& state = kwz_GetState();
    int outcome = KWZ_PASS_WRITTEN_BY_OTHERS;
    for (int attempt = 0; attempt < kAttempts && outcome == KWZ_PASS_WRITTEN_BY_OTHERS && !state.abort; ++attempt) {
        if (attempt)
            Sleep(0);
        state.freeze = attempt > 0;
        outcome = kwz_ClearDeletedEntriesOnce();
    }
    state.freeze = 0;
    switch (outcome) {
    case KWZ_PASS_UNCHANGED:
    case KWZ_PASS_CHANGED:
    case KWZ_PASS_NOT_FAT:
        return RESULT_SUCCESS;
    case KWZ_PASS_WRITTEN_BY_OTHERS:
    case KWZ_PASS_NOT_LOCKED:
        return RESULT_DEVICE_INUSE;
    case KWZ_PASS_FAT_INVALID:
        return RESULT_FORMAT_INVALID;
    case KWZ_PASS_NOT_OPENED:
        return RESULT_FILE_ACCESSDENIED;
    default:
        return RESULT_DEVICE_ERROR;
    }
}

} // namespace Velmorak
