// Drives: drive names, the drive of a path, sizes, free space and cluster rounding.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

// "C:" (a drive name, not its root "C:/"); no file-system access.
bool IsDeviceName(const wchar_t* path);
// A drive name whose drive exists.
bool IsDevice(const wchar_t* path);
// A drive name of an existing drive of the type (GetDriveTypeW of its root).
bool IsDeviceFixed(const wchar_t* path);
bool IsDeviceCDROM(const wchar_t* path);
bool IsDeviceRemoveable(const wchar_t* path);
bool IsDeviceNetwork(const wchar_t* path);
// A CD-ROM drive always; another drive only when probe is set and a file cannot be written in
// its root (the probe file is removed again). False for what is no drive.
bool IsDeviceReadOnly(const wchar_t* path, bool probe);
// A letter made by SUBST or DefineDosDeviceW for a folder: its target is a path ("\??\C:\x"),
// not a device. Only the first two characters of the path count.
bool IsSubstitutedDrive(const wchar_t* path);
// A removable, fixed or CD-ROM drive of its own: not a network drive, not a substituted letter.
bool IsDeviceReal(const wchar_t* path);
// The file-system name ("NTFS") and the volume label; empty for no drive or when Windows cannot
// tell.
TStrW GetDeviceFileSystemName(const wchar_t* path);
TStrW GetDeviceLabel(const wchar_t* path);
// The drive's recycle folder in '/' form with a final '/': "D:/recycled/", or on the NT line the
// user's folder below "recycled" or "recycler" ("D:/recycler/S-1-5-21-.../"); empty when none
// exists.
TStrW GetRecycleDir(const wchar_t* path);
// "C:" for "C:/x/y"; empty without a drive.
TStrW GetPathDrive(const wchar_t* path);
// bytes rounded up to whole clusters of the drive of the path; 0 when the drive cannot be asked.
uint64_t RoundUpToClusterSize(const wchar_t* path, uint64_t bytes);

// Sizes of a drive in bytes; any output may be null. 0 (also for a drive that is not ready,
// with every size 0), RESULT_DEVICE_ERROR when device is no drive name of an existing drive,
// RESULT_DEVICE_INVALID when its root is no folder, RESULT_ERROR when the sizes could not be
// read (the legacy call may still have filled them).
[[nodiscard]] int GetDeviceSpaceInfo(const wchar_t* device, double* total, double* free, double* available,
                                     double* used, double* usedOnDisk);
// The same figures in KiB, and in MiB, truncated and held at 4294967295; every output is 0 when
// GetDeviceSpaceInfo fails, whose result they return.
[[nodiscard]] int GetDeviceSpaceKB(const wchar_t* device, DWORD* total, DWORD* free, DWORD* available, DWORD* used);
[[nodiscard]] int GetDeviceSpaceMB(const wchar_t* device, DWORD* total, DWORD* free, DWORD* available, DWORD* used,
                                   DWORD* usedOnDisk);

} // namespace Velmorak
