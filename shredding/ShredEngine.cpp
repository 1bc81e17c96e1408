// The runs of the secure-deletion engine: state, options, volume record and the entry calls.
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredRawVolume.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "shredding/ShredWriters.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/base/ProgressScope.h"
#include <cwchar>
#include <cwctype>

namespace Velmorak {

namespace {

KWZ_STATE g_state;
// The option word an administrator's policy sets for runs that take the module's options.
uint32_t g_policyOptions = 0;

void GetVolumeInfo(wchar_t letter)
{
    KWZ_VOLUME& volume = g_state.volume;
    letter = wchar_t(towupper(letter));
    if (volume.valid && volume.root[0] == letter)
        return;
    volume.valid = 0;
    volume.root[0] = letter >= L'A' && letter <= L'Z' ? letter : L' ';
    if (volume.root[0] == L' ')
        return;
    volume.valid = 1;
    wchar_t name[MAX_PATH + 1] = {};
    const KWZ_SYSTEM& system = kwz_System();
    if (system.GetVolumeInformationW(volume.root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1)) {
        volume.fileSystem = !_wcsicmp(name, L"FAT32") ? KWZ_FS_FAT32
                            : !_wcsicmp(name, L"FAT") ? KWZ_FS_FAT
                            : !_wcsicmp(name, L"NTFS") ? KWZ_FS_NTFS
                                                       : KWZ_FS_OTHER;
    } else {
        volume.valid = 0;
    }
    // The sector size is asked for every path, not only with option 0x4: unbuffered writes
    // that do not cover whole sectors fail on disks with 4,096-byte sectors.
    volume.clusterSize = 0;
    volume.sectorSize = 512;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!g_state.platformNT) {
        // the free-space answer of Windows 9x is not the volume's geometry on large FAT volumes
        uint32_t cluster = 0, sector = 512;
        if (kwz_GetClusterSizeFromBootSector(cluster, sector)) {
            volume.sectorSize = sector;
            volume.clusterSize = cluster;
        }
    } else if (system.GetDiskFreeSpaceW(volume.root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
               bytesPerSector) {
        volume.sectorSize = bytesPerSector;
        volume.clusterSize = bytesPerSector * sectorsPerCluster;
    }
    if (!volume.clusterSize)
        volume.valid = 0;
}

} // namespace

void KWZ_PROGRESS::Clear()
{
    phase = 0;
    path.Empty();
    percent = reserved = pass = passes = 0;
    size = done = 0;
}

KWZ_STATE::KWZ_STATE()
    : isPath(0), mode(0), options(0), schemePointer(nullptr), slack(0), target(INVALID_HANDLE_VALUE), start(0),
      byteCount(0), buffer(nullptr), keptBuffer(nullptr), bufferHolds(0), volume(), abort(0), currentPass(0), passCount(0), percent(0),
      progressSize(0), written(0), overall(0), phase(0), stepsDone(0), stepCount(0), counters(), sink(nullptr),
      freeze(0), writeError(0), platformNT(1), lastEngineResult(0)
{
    volume.root[0] = L' ';
    volume.root[1] = L':';
    volume.root[2] = L'\\';
    volume.sectorSize = 512;
}

KWZ_STATE& kwz_GetState()
{
    return g_state;
}

TStrW kwz_SystemPath(const wchar_t* path)
{
    // Below MAX_PATH less a file name of 8.3 the plain form works everywhere (also on 9x).
    if (path && wcslen(path) >= MAX_PATH - 12 && path[1] == L':' && path[2] == L'\\')
        return TStrW(L"\\\\?\\") + path;
    return TStrW(path);
}

int kwz_MapSystemError(DWORD error, int unlisted)
{
    switch (error) {
    case 0:
        return RESULT_SUCCESS;
    case ERROR_PATH_NOT_FOUND:
        return RESULT_FILE_NOTFOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return RESULT_FILE_ACCESSDENIED;
    case ERROR_WRITE_PROTECT:
        return RESULT_DEVICE_READONLY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return RESULT_DEVICE_FREESPACE;
    case 8344: // ERROR_DS_INSUFF_ACCESS_RIGHTS
        return RESULT_ACCESSDENIED;
    case ERROR_CANCELLED:
        return RESULT_USER_CANCELED;
    default:
        return unlisted;
    }
}

uint32_t kwz_ReadOptions()
{
    // Not from the environment: whoever starts the program could switch off the overwriting
    // of streams and of cluster slack for every run without anybody noticing.
    return g_policyOptions ? g_policyOptions : KWZ_OPTIONS_DEFAULT;
}

void kwz_SetPolicyOptions(uint32_t options)
{
    g_policyOptions = options;
}

int kwz_GetLastEngineResult()
{
    return g_state.lastEngineResult;
}

int kwz_Init(uint32_t options)
{
    g_state.progress.Clear();
    if (g_state.buffer)
        return RESULT_OBJECT_ALREADY_ACTIVE;
    g_state.freeze = 0;
    g_state.overall = 0;
    g_state.options = options ? options : kwz_ReadOptions();
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    g_state.platformNT = !kwz_System().GetVersionExW(&version) || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    g_state.buffer = g_state.keptBuffer ? g_state.keptBuffer
                                        : static_cast<uint8_t*>(VirtualAlloc(nullptr, KWZ_WORK_BUFFER_SIZE,
                                                                             MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!g_state.buffer)
        return RESULT_MEMORY_ERROR;
    if (g_state.bufferHolds)
        g_state.keptBuffer = g_state.buffer;
    // a new key for every run: nothing of one run's random data tells about another's
    (void)kwz_Random().Reseed(); // without a seed every random fill fails, and says so
    return RESULT_SUCCESS;
}

namespace {

void ReleaseWorkBuffer(uint8_t* buffer)
{
    WipeMemory(buffer, KWZ_WORK_BUFFER_SIZE);
    VirtualFree(buffer, 0, MEM_RELEASE);
}

} // namespace

void kwz_Free()
{
    if (!g_state.buffer)
        return;
    // a held buffer waits for the next run; the hold's end wipes and frees it
    if (g_state.buffer != g_state.keptBuffer)
        ReleaseWorkBuffer(g_state.buffer);
    g_state.buffer = nullptr;
    g_state.sink = nullptr;
}

CShredBufferHold::CShredBufferHold()
{
    ++g_state.bufferHolds;
}

CShredBufferHold::~CShredBufferHold()
{
    if (--g_state.bufferHolds)
        return;
    uint8_t* kept = g_state.keptBuffer;
    g_state.keptBuffer = nullptr;
    // a run still using it frees it itself at its end
    if (kept && kept != g_state.buffer)
        ReleaseWorkBuffer(kept);
}

int kwz_Prepare(const wchar_t* path, uint8_t mode)
{
    if (!g_state.buffer)
        return RESULT_OBJECT_NOT_INIT;
    if (!path || !iswalpha(path[0]) || path[1] != L':')
        return RESULT_PARAMETER_INVALID;
    g_state.isPath = path[2] != 0;
    g_state.path = path;
    const KWZ_MODE* record = kwz_FindMode(mode);
    if (!record)
        return RESULT_PARAMETER_INVALID;
    g_state.mode = mode;
    g_state.scheme = *record;
    g_state.schemePointer = &g_state.scheme;
    if (!g_state.scheme.writer)
        return RESULT_OBJECT_NOT_INIT;
    g_state.passCount = g_state.scheme.passes;
    GetVolumeInfo(path[0]);
    kwz_ResetCounters();
    g_state.progress.path = g_state.path;
    return RESULT_SUCCESS;
}

int kwz_Dispatch(const wchar_t* path, uint8_t mode)
{
    if (g_state.abort) {
        g_state.abort = 0;
        return RESULT_USER_CANCELED;
    }
    if (const int prepared = kwz_Prepare(path, mode))
        return prepared;
    int result = RESULT_SUCCESS;
    if (g_state.isPath) {
        g_state.stepCount = 1;
        g_state.stepsDone = 0;
        result = kwz_ShredFile();
    } else {
        result = kwz_RunDrive();
    }
    if (g_state.abort) {
        g_state.abort = 0;
        result = RESULT_USER_CANCELED;
    }
    return result;
}

int kwz_Run(const wchar_t* path, uint8_t mode, ICBFX* sink, uint32_t options)
{
    if (int result = kwz_Init(options))
        return result; // a run in progress stays undisturbed
    g_state.sink = sink;
    g_state.writeError = 0;
    g_state.undeleted.Empty();
    const int result = kwz_Dispatch(path, mode);
    kwz_Free();
    return result;
}

int kwz_ShredPath(const wchar_t* path, uint8_t mode, ICBFX* sink)
{
    ProgressScope range(sink);
    TStrW converted = MakeBackslashPath(path);
    const int engine = kwz_Run(converted, mode, sink, 0);
    converted.Empty();
    if (engine == RESULT_OBJECT_ALREADY_ACTIVE)
        return engine; // another run is busy: deleting plainly now would skip the overwrite
    return kwz_FinishPath(path, engine);
}

int kwz_FinishPath(const wchar_t* path, int engine)
{
    g_state.lastEngineResult = engine;
    if (engine == RESULT_SUCCESS || engine == RESULT_USER_CANCELED)
        return engine;
    // Overwritten, emptied and renamed, but the deletion failed: the original name is gone, so
    // looking for it would call the run a success while the file stays under a random name.
    if (!g_state.undeleted.IsEmpty()) {
        g_state.undeleted.Empty();
        return engine;
    }
    const TStrW system = kwz_SystemPath(MakeBackslashPath(path));
    const DWORD attributes = GetFileAttributesW(system);
    // a folder is not the file eraser's to delete; nothing was touched
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_PARAMETER_INVALID;
    // Nothing (or not everything) was overwritten. The file goes anyway, and the result says
    // that its data may still be on the disk.
    if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return RESULT_SUCCESS; // nothing to delete, nothing left behind
    if (DeleteFileObject(system) != RESULT_SUCCESS)
        return RESULT_FILE_DELETE_ERROR;
    // a file that another program holds open with delete sharing goes when that program closes it
    return RESULT_FILE_DELETED_NOT_OVERWRITTEN;
}

} // namespace Velmorak
