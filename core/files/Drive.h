// Drives: drive names, the drive of a path, sizes, free space and cluster rounding.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

// "C:" (a drive name, not its root "C:/"); no file-system access.
bool IsDeviceName(const wchar_t* path);
// A drive name whose drive exists.
bool IsDevice(const wchar_t* path);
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

} // namespace Velmorak
