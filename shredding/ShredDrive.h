// The steps of a drive run: the free space filled with files of the engine's own, the free
// records of an NTFS master file table taken by small files, the entries of deleted files
// overwritten (NTFS) or cleared (FAT, ShredRawVolume.h), and the low-disk warnings switched off
// meanwhile. All of them work on the volume of the module's engine state.
#pragma once
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak {

// The answer of FSCTL_GET_NTFS_VOLUME_DATA and the offsets the engine reads in it.
const uint32_t KWZ_NTFS_DATA_SIZE = 96;
const uint32_t KWZ_NTFS_RECORD_SIZE_AT = 40;  // bytes per file record, 32 bits
const uint32_t KWZ_NTFS_MFT_LENGTH_AT = 48;   // valid data length of the MFT, 64 bits

// X:\~KWZFS for the volume of the run.
TStrW kwz_GetFillerFolder();
// The free bytes of a root (all of them, not the caller's quota); false when unknown.
bool kwz_GetFreeBytes(const wchar_t* root, size_t length, uint64_t& bytes);
bool kwz_IsVolumeFull();
// The volume of the run opened for reading and writing: 0, RESULT_FILE_ACCESSDENIED or
// RESULT_ERROR.
[[nodiscard]] int kwz_OpenVolume(HANDLE& volume);
// FSCTL_GET_NTFS_VOLUME_DATA into KWZ_NTFS_DATA_SIZE bytes; false when the volume does not answer.
bool kwz_QueryNtfsData(HANDLE volume, uint8_t* data);
// The run's volume answers the NTFS volume-data query (a name alone does not make it NTFS).
bool kwz_IsNtfsConfirmed();

// Windows 9x without NTFS and with the entry step: the files and folders are counted first.
bool kwz_NeedsPreScan();
[[nodiscard]] int kwz_PreScan(const wchar_t* folder, uint32_t& files, uint32_t& folders);
// The filler files, overwritten by the scheme; keepFolder 1 leaves X:\~KWZFS for the run's
// removal step.
[[nodiscard]] int kwz_FillFreeSpace(int keepFolder);
// The filler files only extended: their clusters are taken without a byte written.
[[nodiscard]] int kwz_ReserveFreeSpace();
// A compressed folder stores its files compressed; the fillers must take whole clusters (NT).
void kwz_DecompressFolder(const wchar_t* folder);
[[nodiscard]] int kwz_RemoveFolderTree(const TStrW& folder);
[[nodiscard]] int kwz_RemoveFillerFolder();
// The free MFT records of a full NTFS volume taken by hidden X:\~0000000.tmp... files.
[[nodiscard]] int kwz_FillMftRecords();
// The index entries and records of deleted NTFS files overwritten by files of 255-character
// paths in X:\~KWZFE0000..., until the MFT grows.
[[nodiscard]] int kwz_OverwriteNtfsEntries();

// Switches the system's low-disk warnings off for the drive (NT: per user; 9x: the drive's bit
// per machine) and answers the value found; the restore puts that value back, or removes the
// value when there was none.
DWORD kwz_DisableLowDiskWarnings(wchar_t letter);
void kwz_RestoreLowDiskWarnings();

// A step of weight percent in the progress protocol, with a range of 100.
void kwz_BeginStep(int weight);
void kwz_EndStep();
void kwz_Notify(int code, double value);

} // namespace Velmorak
