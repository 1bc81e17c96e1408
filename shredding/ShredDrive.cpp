// Drive runs of the secure-deletion engine: the free space is filled with files of the engine's
// own that are overwritten and deleted, then the deleted directory entries are cleared.
#include "shredding/ShredDrive.h"
#include "shredding/ShredEngine.h"
#include "shredding/ShredRawVolume.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "shredding/ShredWriters.h"
#include "core/base/Result.h"
#include "crypto/base/Progress.h"
#include "shredding/ShredScheme.h"
#include "core/registry/Registry.h"
#include "core/system/KernelHandle.h"
#include <winioctl.h>
#include <cwchar>
#include <cwctype>

namespace Velmorak {

namespace {

const uint64_t kFillerFileSize = 0x6400000; // 100 MiB: few files, each written unbuffered

// The low-disk-warning value the run switched off and what it held before. The names stay as
// they are: the system reads them.
struct CLowDiskSetting {
    HKEY root = nullptr;
    const wchar_t* path = nullptr;
    const wchar_t* name = nullptr;
    DWORD before = 0;
    bool existed = false;
};

CLowDiskSetting g_lowDisk;

wchar_t DriveLetter()
{
    return kwz_GetState().volume.root[0];
}

uint64_t RoundToSectors(uint64_t size)
{
    const uint64_t unit = kwz_GetState().volume.sectorSize > 512 ? kwz_GetState().volume.sectorSize : 512;
    return (size + unit - 1) / unit * unit;
}

// 0, or the system error that refused the new end.
DWORD SetFileEnd(HANDLE handle, uint64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(size);
    const bool ok = SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && kwz_System().SetEndOfFile(handle);
    const DWORD error = ok ? 0 : GetLastError();
    at.QuadPart = 0;
    (void)SetFilePointerEx(handle, at, nullptr, FILE_BEGIN); // the writers seek for themselves
    return ok ? 0 : error ? error : DWORD(ERROR_WRITE_FAULT);
}

// A full volume is how the filling ends; any other refusal is the step's failure.
bool IsVolumeFullError(DWORD error)
{
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

} // namespace

TStrW kwz_GetFillerFolder()
{
    wchar_t text[16];
    swprintf(text, 16, L"%lc:\\%ls", DriveLetter(), L"~KWZFS");
    return TStrW(text);
}

bool kwz_GetFreeBytes(const wchar_t* root, size_t length, uint64_t& bytes)
{
    bytes = 0;
    if (!root || wcslen(root) < length)
        return false;
    const KWZ_SYSTEM& system = kwz_System();
    ULARGE_INTEGER available, total, free;
    if (system.GetDiskFreeSpaceExW(root, &available, &total, &free)) {
        bytes = free.QuadPart; // all of it, not the caller's quota
        return true;
    }
    DWORD perCluster = 0, perSector = 0, freeClusters = 0, clusters = 0;
    if (!system.GetDiskFreeSpaceW(root, &perCluster, &perSector, &freeClusters, &clusters))
        return false;
    bytes = uint64_t(perCluster) * perSector * freeClusters;
    return true;
}

bool kwz_IsVolumeFull()
{
    uint64_t bytes = 0;
    return !kwz_GetFreeBytes(kwz_GetState().volume.root, 3, bytes) || !bytes;
}

int kwz_RemoveFolderTree(const TStrW& folder)
{
    const KWZ_SYSTEM& system = kwz_System();
    WIN32_FIND_DATAW data;
    HANDLE find = system.FindFirstFileW(kwz_SystemPath(folder + L"\\*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return RESULT_SUCCESS; // no such folder
    do {
        const TStrW path = folder + L"\\" + data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            (void)system.DeleteFileW(kwz_SystemPath(path)); // one left shows at the folder
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            (void)system.RemoveDirectoryW(kwz_SystemPath(path)); // a link goes, not what it names
        else if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
            (void)kwz_RemoveFolderTree(path); // one left shows at the folder
    } while (system.FindNextFileW(find, &data));
    FindClose(find);
    return system.RemoveDirectoryW(kwz_SystemPath(folder)) ? RESULT_SUCCESS : RESULT_DIRECTORY_DELETE_ERROR;
}

int kwz_RemoveFillerFolder()
{
    return kwz_RemoveFolderTree(kwz_GetFillerFolder());
}

void kwz_DecompressFolder(const wchar_t* folder)
{
    if (!kwz_GetState().platformNT)
        return;
    const KWZ_SYSTEM& system = kwz_System();
    const CKernelHandle handle(system.CreateFileW(folder, GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return; // written compressed, the fillers still take the free space, only more slowly
    USHORT format = COMPRESSION_FORMAT_NONE;
    DWORD returned = 0;
    if (system.DeviceIoControl(handle.Get(), FSCTL_GET_COMPRESSION, nullptr, 0, &format, sizeof(format), &returned,
                               nullptr) &&
        format != COMPRESSION_FORMAT_NONE) {
        USHORT none = COMPRESSION_FORMAT_NONE;
        // a compressed filler only fills less; the step still ends
        (void)system.DeviceIoControl(handle.Get(), FSCTL_SET_COMPRESSION, &none, sizeof(none), nullptr, 0,
                                     &returned, nullptr);
    }
}

namespace {

// The filler files in X:\~KWZFS: 100 MiB each, the last claiming the rest. write false only
// extends each file, which allocates its clusters without writing them.
int FillFolder(bool write)
{
    KWZ_STATE& state = kwz_GetState();
    const KWZ_SYSTEM& system = kwz_System();
    const uint32_t phase = state.phase;
    state.phase = KWZ_PHASE_REMOVE;
    (void)kwz_RemoveFillerFolder(); // what an interrupted run left; a folder that stays is reused
    state.phase = phase;
    const TStrW folder = kwz_GetFillerFolder();
    if (!system.CreateDirectoryW(folder, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES && error != ERROR_ALREADY_EXISTS)
            return kwz_MapSystemError(error, RESULT_DIRECTORY_CREATE_ERROR);
    }
    kwz_DecompressFolder(folder);
    uint64_t freeBytes = 0;
    if (!kwz_GetFreeBytes(state.volume.root, 3, freeBytes))
        return RESULT_ERROR;
    const uint64_t fileSize = RoundToSectors(kFillerFileSize);
    const uint64_t count = freeBytes > fileSize ? freeBytes / fileSize : 1;
    kwz_ResetCounters();
    state.progressSize = freeBytes;
    state.byteCount = fileSize;
    state.start = 0;
    state.slack = 0;
    for (uint64_t number = 0;; ++number) {
        (void)kwz_ReportPassProgress(); // a cancel shows in state.abort
        if (state.abort)
            return RESULT_USER_CANCELED;
        const bool last = number + 1 >= count;
        wchar_t name[16];
        swprintf(name, 16, L"%08X.%03X", unsigned(number), 0u);
        state.path = folder + L"\\" + name;
        CKernelHandle file(system.CreateFileW(state.path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                              last ? FILE_FLAG_WRITE_THROUGH : FILE_FLAG_NO_BUFFERING, nullptr));
        if (!file)
            return RESULT_FILE_CREATE_ERROR;
        bool known = true;
        if (last) {
            known = kwz_GetFreeBytes(state.volume.root, 3, freeBytes);
            if (known) {
                // the last file claims all that is left
                state.byteCount = freeBytes;
                state.progressSize = (count - 1) * fileSize + freeBytes;
                if (write)
                    (void)SetFileEnd(file.Get(), freeBytes); // a refusal shows in the writes
            }
        }
        bool done = false;
        DWORD error = 0;
        if (write) {
            state.target = file.Get();
            state.writeError = 0;
            done = !state.byteCount || !state.scheme.writer();
            state.target = INVALID_HANDLE_VALUE;
            if (done && state.byteCount && !state.abort)
                error = state.writeError ? state.writeError : DWORD(ERROR_WRITE_FAULT);
        } else {
            // a file the volume cannot hold any more: it is full
            error = SetFileEnd(file.Get(), state.byteCount);
            done = error != 0;
            if (!done)
                state.written += state.byteCount;
            done = done || !known;
        }
        kwz_SetOldFileTimes(file.Get());
        file.Reset();
        // A full volume is the normal end. A write that failed for another reason (a bad
        // sector, a medium that went read-only, a lost network drive) leaves free space
        // unwritten, and the run must say so.
        if (error && !IsVolumeFullError(error))
            return kwz_MapSystemError(error, RESULT_FILE_WRITE_ERROR);
        // After the last file nothing is left to claim, so a writer that did not fail ends the
        // loop as well.
        if (done || last)
            return RESULT_SUCCESS;
    }
}

} // namespace

int kwz_FillFreeSpace(int keepFolder)
{
    kwz_GetState().phase = KWZ_PHASE_FREESPACE;
    int result = FillFolder(true);
    if (!keepFolder) {
        const int removed = kwz_RemoveFillerFolder();
        if (!result)
            result = removed;
    }
    return result;
}

int kwz_ReserveFreeSpace()
{
    kwz_GetState().phase = KWZ_PHASE_RESERVE;
    return FillFolder(false);
}

DWORD kwz_DisableLowDiskWarnings(wchar_t letter)
{
    CLowDiskSetting& saved = g_lowDisk;
    DWORD value = 1;
    if (kwz_GetState().platformNT) {
        saved.root = HKEY_CURRENT_USER;
        saved.path = L"Software/Microsoft/Windows/CurrentVersion/Policies/Explorer";
        saved.name = L"NoLowDiskSpaceChecks";
    } else {
        saved.root = HKEY_LOCAL_MACHINE;
        saved.path = L"System/CurrentControlSet/Control/FileSystem";
        saved.name = L"DisableLowDiskSpaceBroadcast";
        value = DWORD(1) << (towupper(letter) - L'A');
    }
    saved.before = 0;
    saved.existed = RegistryReadDWORD(saved.root, saved.path, saved.name, saved.before) == RESULT_SUCCESS;
    (void)RegistryWriteDWORD(saved.root, saved.path, saved.name, value); // only a warning may show
    return saved.before;
}

void kwz_RestoreLowDiskWarnings()
{
    CLowDiskSetting& saved = g_lowDisk;
    if (!saved.root)
        return;
    if (saved.existed) {
        (void)RegistryWriteDWORD(saved.root, saved.path, saved.name, saved.before); // as before the run
    } else {
        // a value that was not there goes again: a 0 left behind would be a policy of its own
        CRegistryKey key;
        if (key.Open(saved.root, saved.path, KEY_SET_VALUE) == RESULT_SUCCESS)
            (void)RegDeleteValueW(key.Handle(), saved.name); // absent already is as good
    }
    saved.root = nullptr;
}

namespace {

// One step of a drive run in the progress protocol: its weight of the run, a range of 100;
// a step that succeeded adds its weight to the overall percent.
int RunStep(int weight, int (*body)(), bool counted = true)
{
    KWZ_STATE& state = kwz_GetState();
    kwz_BeginStep(weight);
    const int result = body();
    kwz_EndStep();
    if (result == RESULT_SUCCESS) {
        state.overall += uint32_t(weight);
        (void)kwz_ReportPercent(state.overall > 100 ? 100 : state.overall); // a cancel shows in state.abort
        if (counted)
            ++state.stepsDone;
    }
    return result;
}

int PreScanStep()
{
    KWZ_STATE& state = kwz_GetState();
    state.counters[0] = state.counters[1] = 0;
    return kwz_PreScan(state.volume.root, state.counters[0], state.counters[1]);
}

int FillStep()
{
    return kwz_FillFreeSpace(1);
}

int MftStep()
{
    return kwz_FillMftRecords();
}

int RemoveStep()
{
    KWZ_STATE& state = kwz_GetState();
    state.phase = KWZ_PHASE_REMOVE;
    kwz_ResetCounters();
    state.progressSize = 1;
    state.path = kwz_GetFillerFolder();
    (void)kwz_ReportPassProgress(); // a cancel here still lets the folder go
    const int removed = kwz_RemoveFillerFolder();
    state.written = 1;
    (void)kwz_ReportPassProgress(); // a cancel shows in state.abort
    return removed;
}

int EntriesStep()
{
    kwz_GetState().phase = KWZ_PHASE_ENTRIES;
    return kwz_ClearDeletedEntries();
}

int NtfsEntriesStep()
{
    return kwz_OverwriteNtfsEntries();
}

} // namespace

void kwz_BeginStep(int weight)
{
    kwz_Notify(CBFX_BEGIN_STEP, weight);
    kwz_Notify(CBFX_BEGIN_RANGE, 100.0);
}

void kwz_EndStep()
{
    kwz_Notify(CBFX_END_RANGE, 0.0);
    kwz_Notify(CBFX_END_STEP, 0.0);
}

void kwz_Notify(int code, double value)
{
    KWZ_STATE& state = kwz_GetState();
    if (!state.sink)
        return;
    CBFXARG argument = {};
    argument.value = value;
    (void)state.sink->Notify(code, argument); // only the position reports may cancel
}

bool kwz_NeedsPreScan()
{
    const KWZ_STATE& state = kwz_GetState();
    return !state.platformNT && state.volume.fileSystem != KWZ_FS_NTFS && state.volume.clusterSize &&
           (state.options & KWZ_OPTION_ENTRIES);
}

int kwz_PreScan(const wchar_t* folder, uint32_t& files, uint32_t& folders)
{
    KWZ_STATE& state = kwz_GetState();
    const KWZ_SYSTEM& system = kwz_System();
    if (!files && !folders) {
        ULARGE_INTEGER available, total, free;
        const bool known = system.GetDiskFreeSpaceExW(state.volume.root, &available, &total, &free) != FALSE;
        kwz_ResetCounters();
        state.progressSize = known && total.QuadPart > free.QuadPart ? total.QuadPart - free.QuadPart : 0;
        state.phase = KWZ_PHASE_PRESCAN;
    }
    TStrW path(folder);
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\')
        path += L"\\";
    WIN32_FIND_DATAW data;
    HANDLE find = system.FindFirstFileW(kwz_SystemPath(path + L"*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return RESULT_SUCCESS;
    int result = RESULT_SUCCESS;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            state.written += uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
            if (++files % 100 == 0) {
                state.path = path + data.cFileName;
                (void)kwz_ReportPassProgress(); // a cancel shows through the abort flag
                if (state.abort)
                    result = RESULT_USER_CANCELED;
            }
        } else if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) {
            ++folders;
            result = kwz_PreScan(path + data.cFileName, files, folders);
        }
    } while (!result && system.FindNextFileW(find, &data));
    FindClose(find);
    return result;
}

bool kwz_IsNtfsConfirmed()
{
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', DriveLetter(), L':', 0};
    const CKernelHandle volume(kwz_System().CreateFileW(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!volume)
        return false;
    uint8_t data[KWZ_NTFS_DATA_SIZE] = {};
    return kwz_QueryNtfsData(volume.Get(), data);
}

int kwz_OpenVolume(HANDLE& volume)
{
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', DriveLetter(), L':', 0};
    volume = kwz_System().CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr);
    if (volume != INVALID_HANDLE_VALUE)
        return RESULT_SUCCESS;
    return GetLastError() == ERROR_ACCESS_DENIED ? RESULT_FILE_ACCESSDENIED : RESULT_ERROR;
}

bool kwz_QueryNtfsData(HANDLE volume, uint8_t* data)
{
    const auto control = kwz_NtFsControl();
    KWZ_IO_STATUS status = {};
    return control && control(volume, nullptr, nullptr, nullptr, &status, FSCTL_GET_NTFS_VOLUME_DATA, nullptr, 0,
                              data, KWZ_NTFS_DATA_SIZE) >= 0;
}

int kwz_RunDrive()
{
    KWZ_STATE& state = kwz_GetState();
    state.overall = 0;
    state.stepsDone = 0;
    const uint32_t options = state.options;
    // Some systems call every volume NTFS: only a volume that answers as one counts; the others
    // leave out the steps that only NTFS has.
    const bool ntfs = state.platformNT && state.volume.fileSystem == KWZ_FS_NTFS && kwz_IsNtfsConfirmed();
    const bool preScan = kwz_NeedsPreScan();
    const bool fill = (options & KWZ_OPTION_FREESPACE) != 0;
    const bool mft = ntfs && (options & KWZ_OPTION_MFT);
    const bool entries = (options & KWZ_OPTION_ENTRIES) && state.volume.clusterSize;
    // The zero weight at the end keeps the rounding loss away from the last step: it goes to the
    // largest, the fill (80, 5, 5, 5 become 85, 5, 5, 5).
    int weights[6] = {preScan ? 5 : 0, fill ? 80 : 0, mft ? 5 : 0, fill ? 5 : 0, entries ? 5 : 0, 0};
    kwz_NormaliseWeights(weights, 6);
    state.stepCount = uint32_t((fill ? 1 : 0) + (mft ? 1 : 0) + 1 + (entries ? 1 : 0));
    // 1 when no step was selected; the removal of a left-over filler folder runs in any case
    int result = options & (KWZ_OPTION_FREESPACE | KWZ_OPTION_ENTRIES | KWZ_OPTION_MFT) ? 0 : RESULT_ERROR;
    // the warnings stay on where the value cannot be written: the fill works all the same
    (void)kwz_DisableLowDiskWarnings(DriveLetter());
    // without administrator rights only a left-over filler folder is removed
    const bool admin = !state.platformNT || kwz_System().IsUserAnAdmin();
    if (!admin)
        result = RESULT_ADMIN_REQUIRED;
    if (preScan && admin && !state.abort)
        result = RunStep(weights[0], &PreScanStep, false);
    if (fill && admin && !result && !state.abort)
        result = RunStep(weights[1], &FillStep);
    if (mft && admin && !result && !state.abort)
        result = RunStep(weights[2], &MftStep);
    const int removed = RunStep(weights[3], &RemoveStep);
    if (!result)
        result = removed;
    if (entries && admin && !result && !state.abort)
        result = RunStep(weights[4], ntfs ? &NtfsEntriesStep : &EntriesStep);
    kwz_RestoreLowDiskWarnings();
    return result;
}

} // namespace Velmorak
