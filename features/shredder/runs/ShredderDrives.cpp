// The drive tests of the shredder.
#include "features/shredder/runs/ShredderDrives.h"
#include "core/files/Drive.h"
#include "core/system/WindowsVersion.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak::Shredder {

namespace {

TStrW DeviceOf(const wchar_t* device)
{
    return device && device[0] && device[1] == L':' ? TStrW(device).Left(2) : TStrW(device ? device : L"");
}

} // namespace

bool IsShreddableDrive(const wchar_t* device)
{
    const TStrW name = DeviceOf(device);
    return IsDevice(name) && !IsDeviceReadOnly(name, false) && !IsDeviceNetwork(name) && IsDeviceReal(name);
}

bool CanShredFreeSpace(const wchar_t* device)
{
    if (!IsShreddableDrive(device))
        return false;
    const TStrW root = DeviceOf(device) + L"\\";
    wchar_t volume[512] = {};
    wchar_t system[60] = {};
    DWORD serial = 0, longest = 0, flags = 0;
    if (!GetVolumeInformationW(root, volume, 512, &serial, &longest, &flags, system, 60))
        return false;
    // Windows XP is the first to report read-only volumes
    return GetWindowsVersion() < WINVER_CODE_XP_HOME || !(flags & FILE_READ_ONLY_VOLUME);
}

} // namespace Velmorak::Shredder
