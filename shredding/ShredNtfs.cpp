// The NTFS steps of a drive run. Once no cluster is free, every new file takes a free record of
// the master file table (MFT), and small files keep their data inside it: random bytes then
// overwrite what a deleted file left in the record. Files with names of 241 digits fill the
// index records of their folders until the MFT has to grow, which shows that every free record
// has been reused.
#include "shredding/ShredDrive.h"
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "shredding/ShredWriters.h"
#include "core/base/Result.h"
#include "core/system/KernelHandle.h"
#include <cstring>
#include <cwchar>
#include <vector>

namespace Velmorak {

namespace {

const uint32_t kRecordBytes = 4096;      // more than any file record holds
const uint32_t kFilesPerEntryFolder = 3000;
const uint32_t kFilesPerQuery = 20;      // the volume data are asked for every 20 files
const uint32_t kEntriesWeight = 70;

uint64_t MftLength(const uint8_t* data)
{
    uint64_t length;
    memcpy(&length, data + KWZ_NTFS_MFT_LENGTH_AT, 8);
    return length;
}

// Reports the percent that the state holds, keeping the rest of the record (freeze).
void ReportFrozen(uint32_t percent)
{
    KWZ_STATE& state = kwz_GetState();
    state.percent = uint8_t(percent > 100 ? 100 : percent);
    (void)kwz_ReportPassProgress(); // a cancel shows through the abort flag
}

// Sub-step A: record files written with the first size that the full volume takes. Answers the
// step's last percent.
uint32_t WriteRecordFiles(std::vector<TStrW>& created, int& result)
{
    KWZ_STATE& state = kwz_GetState();
    const KWZ_SYSTEM& system = kwz_System();
    uint32_t percent = 0;
    kwz_ResetCounters();
    state.progressSize = kRecordBytes;
    uint8_t data[kRecordBytes];
    if (!kwz_FillRandomBytes(data, sizeof(data))) {
        result = RESULT_ERROR;
        return 0;
    }
    uint32_t size = kRecordBytes;
    for (uint32_t counter = 0;; ++counter) {
        wchar_t name[16];
        swprintf(name, 16, L"~%0*X.tmp", 7, counter);
        const TStrW path = TStrW(state.volume.root) + name;
        CKernelHandle file(system.CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!file) {
            if (!counter)
                result = RESULT_ERROR;
            return percent;
        }
        created.push_back(path);
        state.path = path;
        bool written = false;
        while (size && !state.abort) {
            const uint32_t shrunk = (kRecordBytes - size) * 100 / kRecordBytes;
            const uint32_t files = counter / 100 < 100 ? counter / 100 : 100;
            percent = (shrunk + files) / 2;
            ReportFrozen(percent);
            if (state.abort)
                break;
            DWORD done = 0;
            // a short write that calls itself a success did not fit either
            if (system.WriteFile(file.Get(), data, size, &done, nullptr) && done == size) {
                written = true;
                break;
            }
            --size;
            LARGE_INTEGER start = {};
            (void)SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN); // a wrong position fails the next write
        }
        kwz_SetOldFileTimes(file.Get());
        file.Reset();
        if (state.abort)
            return percent;
        if (!written) {
            result = RESULT_ERROR; // not even one byte fits into a record
            return percent;
        }
    }
}

} // namespace

int kwz_FillMftRecords()
{
    KWZ_STATE& state = kwz_GetState();
    if (state.volume.fileSystem != KWZ_FS_NTFS)
        return RESULT_ERROR;
    int result = RESULT_SUCCESS;
    if (!kwz_IsVolumeFull())
        result = kwz_ReserveFreeSpace();
    state.phase = KWZ_PHASE_MFT;
    kwz_BeginStep(50);
    state.freeze = 1;
    std::vector<TStrW> created;
    uint32_t percent = 0;
    if (kwz_IsVolumeFull())
        percent = WriteRecordFiles(created, result);
    state.freeze = 0;
    const uint32_t weight = percent < 50 ? percent : 50;
    kwz_EndStep();
    if (!result)
        (void)kwz_ReportPercent(weight); // a cancel shows in state.abort
    // Sub-step B: every record file goes, also after a failure or a cancel.
    kwz_BeginStep(int(100 - weight));
    kwz_ResetCounters();
    state.progressSize = created.size();
    state.phase = KWZ_PHASE_REMOVE;
    bool all = true;
    for (const TStrW& path : created) {
        if (!kwz_System().DeleteFileW(path))
            all = false;
        ++state.written;
        state.path = path;
        (void)kwz_ReportPassProgress(); // a cancel shows in state.abort
    }
    kwz_EndStep();
    if (all)
        (void)kwz_ReportPercent(100); // a cancel shows in state.abort
    return result;
}

int kwz_OverwriteNtfsEntries()
{
    KWZ_STATE& state = kwz_GetState();
    const KWZ_SYSTEM& system = kwz_System();
    if (state.volume.fileSystem != KWZ_FS_NTFS)
        return RESULT_FILESYS_WRONG_FILE_SYSTEM;
    state.phase = KWZ_PHASE_ENTRIES;
    HANDLE volume = INVALID_HANDLE_VALUE;
    // a volume that answered as NTFS at the start and now does not: the entries stay as they are
    if (const int opened = kwz_OpenVolume(volume))
        return opened;
    CKernelHandle volumeHandle(volume);
    uint8_t data[KWZ_NTFS_DATA_SIZE] = {};
    if (!kwz_QueryNtfsData(volume, data))
        return RESULT_ERROR;
    const uint64_t noted = MftLength(data);
    uint32_t recordSize;
    memcpy(&recordSize, data + KWZ_NTFS_RECORD_SIZE_AT, 4);
    const uint64_t records = recordSize && noted / recordSize ? noted / recordSize : 1;
    // Sub-step A
    kwz_BeginStep(int(kEntriesWeight));
    kwz_ResetCounters();
    state.progressSize = records;
    int result = RESULT_SUCCESS;
    bool grown = false;
    std::vector<TStrW> folders;
    for (uint32_t number = 0; !grown; ++number) {
        if (number % kFilesPerEntryFolder == 0) {
            wchar_t name[24];
            swprintf(name, 24, L"%lc:\\%ls%04u", state.volume.root[0], L"~KWZFE", unsigned(folders.size()));
            state.phase = KWZ_PHASE_REMOVE;
            (void)kwz_RemoveFolderTree(name); // left by an interrupted run
            state.phase = KWZ_PHASE_ENTRIES;
            if (!system.CreateDirectoryW(name, nullptr))
                break;
            folders.push_back(name);
        }
        // every full path 255 characters long
        const TStrW& folder = folders.back();
        const int width = 254 - folder.GetLength() < 256 ? 254 - folder.GetLength() : 256;
        wchar_t digits[260];
        swprintf(digits, 260, L"%0*u", width, number);
        state.path = folder + L"\\" + digits;
        CKernelHandle file(system.CreateFileW(kwz_SystemPath(state.path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                              nullptr));
        if (!file) {
            result = kwz_MapSystemError(GetLastError(), RESULT_ERROR);
            break;
        }
        file.Reset();
        (void)kwz_ReportPassProgress(); // the written counter stays: the step's own percent is 0
        if (state.abort) {
            result = RESULT_USER_CANCELED;
            break;
        }
        if ((number + 1) % kFilesPerQuery == 0) {
            if (!kwz_QueryNtfsData(volume, data))
                break;
            grown = MftLength(data) > noted;
        }
    }
    volumeHandle.Reset();
    if (!grown && !result)
        result = RESULT_ERROR; // the loop ended before every free record was taken
    kwz_EndStep();
    if (!result)
        (void)kwz_ReportPercent(kEntriesWeight); // a cancel shows in state.abort
    // Sub-step B: the folders go, also after a failure or a cancel.
    kwz_BeginStep(int(100 - kEntriesWeight));
    state.phase = KWZ_PHASE_REMOVE;
    kwz_ResetCounters();
    state.progressSize = folders.size();
    for (const TStrW& folder : folders) {
        state.path = folder;
        (void)kwz_ReportPassProgress(); // a cancel shows in state.abort
        const int removed = kwz_RemoveFolderTree(folder);
        if (!result)
            result = removed;
        ++state.written;
    }
    kwz_EndStep();
    if (!result)
        (void)kwz_ReportPercent(100); // a cancel shows in state.abort
    return result;
}

} // namespace Velmorak
