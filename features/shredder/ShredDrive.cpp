// Drive runs of the secure-deletion engine: the free space is filled with files of the engine's
// own that are overwritten and deleted, then the deleted directory entries are cleared.
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredRawVolume.h"
#include "features/shredder/ShredState.h"
#include "features/shredder/ShredSystem.h"
#include "features/shredder/ShredWriters.h"
#include "core/base/Result.h"
#include "crypto/base/Progress.h"
#include "features/shredder/ShredScheme.h"
#include "core/registry/Registry.h"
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

bool SetFileEnd(HANDLE handle, uint64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(size);
    const bool ok = SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    at.QuadPart = 0;
    (void)SetFilePointerEx(handle, at, nullptr, FILE_BEGIN); // the writers seek for themselves
    return ok;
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

int kwz_RemoveFillerFolder()
{
    const KWZ_SYSTEM& system = kwz_System();
    const TStrW folder = kwz_GetFillerFolder();
    WIN32_FIND_DATAW data;
    HANDLE find = system.FindFirstFileW(folder + L"\\*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return RESULT_SUCCESS; // no filler folder
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            (void)system.DeleteFileW(folder + L"\\" + data.cFileName); // one left shows at the folder
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return system.RemoveDirectoryW(folder) ? RESULT_SUCCESS : RESULT_DIRECTORY_DELETE_ERROR;
}

int kwz_FillFreeSpace(int keepFolder)
{
    KWZ_STATE& state = kwz_GetState();
    const KWZ_SYSTEM& system = kwz_System();
    state.phase = KWZ_PHASE_REMOVE;
    (void)kwz_RemoveFillerFolder(); // what an interrupted run left; a folder that stays is reused
    state.phase = KWZ_PHASE_FREESPACE;
    const TStrW folder = kwz_GetFillerFolder();
    if (!system.CreateDirectoryW(folder, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES && error != ERROR_ALREADY_EXISTS)
            return kwz_MapSystemError(error, RESULT_DIRECTORY_CREATE_ERROR);
    }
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
    int result = RESULT_SUCCESS;
    for (uint64_t number = 0;; ++number) {
        (void)kwz_ReportPassProgress();
        if (state.abort) {
            result = RESULT_USER_CANCELED;
            break;
        }
        const bool last = number + 1 >= count;
        wchar_t name[16];
        swprintf(name, 16, L"%08X.%03X", unsigned(number), 0u);
        state.path = folder + L"\\" + name;
        HANDLE file = system.CreateFileW(state.path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                         last ? FILE_FLAG_WRITE_THROUGH : FILE_FLAG_NO_BUFFERING, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            result = RESULT_FILE_CREATE_ERROR;
            break;
        }
        if (last && kwz_GetFreeBytes(state.volume.root, 3, freeBytes)) {
            // the last file claims all that is left
            state.byteCount = freeBytes;
            state.progressSize = (count - 1) * fileSize + freeBytes;
            (void)SetFileEnd(file, freeBytes); // a refusal shows in the writes
        }
        state.target = file;
        const bool written = state.byteCount && state.scheme.writer();
        state.target = INVALID_HANDLE_VALUE;
        kwz_SetOldFileTimes(file);
        CloseHandle(file);
        // A failed write is the normal end: the volume is full. After the last file nothing is
        // left to claim, so a writer that did not fail ends the loop as well.
        if (!written || last)
            break;
    }
    if (!keepFolder) {
        const int removed = kwz_RemoveFillerFolder();
        if (!result)
            result = removed;
    }
    return result;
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

void Notify(int code, double value)
{
    KWZ_STATE& state = kwz_GetState();
    if (!state.sink)
        return;
    CBFXARG argument = {};
    argument.value = value;
    (void)state.sink->Notify(code, argument); // only the position reports may cancel
}

// One step of a drive run in the progress protocol: its weight of the run, a range of 100;
// a step that succeeded adds its weight to the overall percent.
int RunStep(int weight, int (*body)())
{
    KWZ_STATE& state = kwz_GetState();
    Notify(CBFX_BEGIN_STEP, weight);
    Notify(CBFX_BEGIN_RANGE, 100.0);
    const int result = body();
    Notify(CBFX_END_RANGE, 0.0);
    Notify(CBFX_END_STEP, 0.0);
    if (result == RESULT_SUCCESS) {
        state.overall += uint32_t(weight);
        (void)kwz_ReportPercent(state.overall > 100 ? 100 : state.overall);
        ++state.stepsDone;
    }
    return result;
}

int FillStep()
{
    return kwz_FillFreeSpace(1);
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
    (void)kwz_ReportPassProgress();
    return removed;
}

int EntriesStep()
{
    kwz_GetState().phase = KWZ_PHASE_ENTRIES;
    return kwz_ClearDeletedEntries();
}

} // namespace

bool kwz_IsNtfsConfirmed()
{
    wchar_t device[] = L"\\\\.\\ :";
    device[4] = DriveLetter();
    HANDLE volume = kwz_System().CreateFileW(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE)
        return false;
    const auto control = kwz_NtFsControl();
    uint8_t data[96] = {};
    KWZ_IO_STATUS status = {};
    const bool answered = control && control(volume, nullptr, nullptr, nullptr, &status, FSCTL_GET_NTFS_VOLUME_DATA,
                                              nullptr, 0, data, sizeof(data)) >= 0;
    CloseHandle(volume);
    return answered;
}

int kwz_RunDrive()
{
    KWZ_STATE& state = kwz_GetState();
    state.overall = 0;
    state.stepsDone = 0;
    const uint32_t options = state.options;
    // Some systems call every volume NTFS: only a volume that answers as one counts.
    const bool ntfs = state.platformNT && state.volume.fileSystem == KWZ_FS_NTFS && kwz_IsNtfsConfirmed();
    const bool entries = (options & KWZ_OPTION_ENTRIES) && state.volume.clusterSize;
    // the free MFT records and the entries of NTFS volumes are not part of this engine yet
    if (ntfs && (options & (KWZ_OPTION_MFT | KWZ_OPTION_ENTRIES)))
        return RESULT_NOT_SUPPORTED;
    int weights[5] = {0, options & KWZ_OPTION_FREESPACE ? 80 : 0, 0, options & KWZ_OPTION_FREESPACE ? 5 : 0,
                      entries ? 5 : 0};
    kwz_NormaliseWeights(weights, 5);
    state.stepCount = uint32_t((options & KWZ_OPTION_FREESPACE ? 1 : 0) + 1 + (entries ? 1 : 0));
    // 1 when no step was selected; the removal of a left-over filler folder runs in any case
    int result = options & (KWZ_OPTION_FREESPACE | KWZ_OPTION_ENTRIES | KWZ_OPTION_MFT) ? 0 : RESULT_ERROR;
    (void)kwz_DisableLowDiskWarnings(DriveLetter());
    // without administrator rights only a left-over filler folder is removed
    const bool admin = !state.platformNT || kwz_System().IsUserAnAdmin();
    if (!admin)
        result = RESULT_ADMIN_REQUIRED;
    if ((options & KWZ_OPTION_FREESPACE) && admin && !state.abort)
        result = RunStep(weights[1], &FillStep);
    const int removed = RunStep(weights[3], &RemoveStep);
    if (!result)
        result = removed;
    if (entries && admin && !result && !state.abort)
        result = RunStep(weights[4], &EntriesStep);
    kwz_RestoreLowDiskWarnings();
    return result;
}

} // namespace Velmorak
