// Drives: drive names, the drive of a path, sizes, free space and cluster rounding.
#include "core/files/Drive.h"
#include "core/system/Library.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/system/CurrentUser.h"
#include "core/system/WindowsVersion.h"
#include <cstdio>
#include <cwchar>

namespace Velmorak {

namespace {

typedef BOOL(WINAPI* GetDiskFreeSpaceExWFn)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// kernel32 taken from the system folder, released on every way out.
class CSystemLibrary {
public:
    explicit CSystemLibrary(const wchar_t* name)
    {
        TStrW folder = GetWindowsSystemDir();
        if (!folder.IsEmpty())
            // a library that does not load finds no export, and the caller takes its fallback
            (void)m_library.Load(MakeBackslashPath(folder + name));
    }
    FARPROC Find(const char* name) const
    {
        return m_library.Handle() ? GetProcAddress(m_library.Handle(), name) : nullptr;
    }

private:
    CLibrary m_library;
};

double ToDouble(const ULARGE_INTEGER& value)
{
    return double(value.LowPart) + double(value.HighPart) * 4294967296.0;
}

struct SpaceInfo {
    double total = 0, free = 0, available = 0, used = 0, usedOnDisk = 0;
};

// The extended call; false (with result possibly set) when the legacy call must follow.
bool ReadExtended(const wchar_t* device, const TStrW& root, SpaceInfo& info, int& result)
{
    CSystemLibrary kernel(L"kernel32.dll");
    auto extended = reinterpret_cast<GetDiskFreeSpaceExWFn>(reinterpret_cast<void*>(kernel.Find("GetDiskFreeSpaceExW")));
    if (!extended)
        return false;
    ULARGE_INTEGER toCaller, total, totalFree;
    if (!extended(root, &toCaller, &total, &totalFree)) {
        DWORD error = GetLastError();
        if (error != ERROR_NOT_READY && error != ERROR_CALL_NOT_IMPLEMENTED)
            result = RESULT_ERROR;
        return false;
    }
    info.total = ToDouble(total);
    info.free = ToDouble(totalFree);
    info.available = ToDouble(toCaller);
    info.used = info.total - info.free;
    info.usedOnDisk = double(RoundUpToClusterSize(device, total.QuadPart - totalFree.QuadPart));
    return true;
}

void ReadLegacy(const wchar_t* device, const TStrW& root, SpaceInfo& info, int& result)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
        if (GetLastError() != ERROR_NOT_READY)
            result = RESULT_ERROR;
        return;
    }
    double cluster = double(sectorsPerCluster) * double(bytesPerSector);
    info.total = double(totalClusters) * cluster;
    info.free = info.available = double(freeClusters) * cluster;
    info.used = info.total - info.free;
    info.usedOnDisk = double(RoundUpToClusterSize(device, uint64_t(info.used)));
}

void Store(double* out, double value)
{
    if (out)
        *out = value;
}

// value / 2^shift, truncated, held within 32 bits.
void StoreScaled(DWORD* out, double value, int shift)
{
    if (!out)
        return;
    double scaled = value / double(uint64_t(1) << shift);
    *out = scaled >= 4294967295.0 ? 0xFFFFFFFFu : scaled <= 0 ? 0 : DWORD(scaled);
}

UINT DriveType(const wchar_t* path)
{
    return IsDevice(path) ? GetDriveTypeW(TStrW(path) + L"\\") : UINT(DRIVE_UNKNOWN);
}

// GetVolumeInformationW on the root of a drive: the label, or the file-system name.
TStrW VolumeText(const wchar_t* path, bool fileSystem)
{
    if (!IsDevice(path))
        return TStrW();
    wchar_t label[1000] = {}, system[1000] = {};
    if (!GetVolumeInformationW(TStrW(path) + L"\\", label, 1000, nullptr, nullptr, nullptr, system, 1000))
        return TStrW();
    return TStrW(fileSystem ? system : label);
}

TStrW PathIfFolder(const TStrW& path)
{
    return IsDirectory(path) ? path : TStrW();
}

} // namespace

bool IsDeviceName(const wchar_t* path)
{
    if (!path)
        return false;
    size_t n = wcslen(path);
    return n >= 2 && wcsrchr(path, L':') == path + n - 1;
}

bool IsDevice(const wchar_t* path)
{
    if (!IsDeviceName(path))
        return false;
    UINT type = GetDriveTypeW(TStrW(path) + L"\\");
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

bool IsDeviceFixed(const wchar_t* path)
{
    return DriveType(path) == DRIVE_FIXED;
}

bool IsDeviceCDROM(const wchar_t* path)
{
    return DriveType(path) == DRIVE_CDROM;
}

bool IsDeviceRemoveable(const wchar_t* path)
{
    return DriveType(path) == DRIVE_REMOVABLE;
}

bool IsDeviceNetwork(const wchar_t* path)
{
    return DriveType(path) == DRIVE_REMOTE;
}

bool IsDeviceReadOnly(const wchar_t* path, bool probe)
{
    if (!IsDevice(path))
        return false;
    if (IsDeviceCDROM(path))
        return true;
    if (!probe)
        return false;
    TStrW probeFile = CreateTempFileName(TStrW(path) + L"/");
    if (probeFile.IsEmpty())
        return true;
    TStrW system = MakeBackslashPath(probeFile);
    bool written = false;
    if (FILE* file = _wfopen(system, L"wb")) {
        written = fputc('X', file) != EOF;
        written = fclose(file) == 0 && written;
    }
    DeleteFileW(system);
    return !written;
}

bool IsSubstitutedDrive(const wchar_t* path)
{
    if (!path || wcslen(path) < 2 || path[1] != L':')
        return false;
    wchar_t name[] = {path[0], L':', 0};
    wchar_t target[1024] = {};
    if (!QueryDosDeviceW(name, target, 1024))
        return false;
    return wcsncmp(target, L"\\??\\", 4) == 0;
}

bool IsDeviceReal(const wchar_t* path)
{
    if (!path || wcslen(path) < 2)
        return false;
    wchar_t root[] = {path[0], path[1], L'\\', 0};
    UINT type = GetDriveTypeW(root);
    if (type != DRIVE_REMOVABLE && type != DRIVE_FIXED && type != DRIVE_CDROM)
        return false;
    return !IsSubstitutedDrive(path);
}

TStrW GetDeviceFileSystemName(const wchar_t* path)
{
    return VolumeText(path, true);
}

TStrW GetDeviceLabel(const wchar_t* path)
{
    return VolumeText(path, false);
}

TStrW GetRecycleDir(const wchar_t* path)
{
    if (!IsDevice(path))
        return TStrW();
    TStrW recycled = TStrW(path) + L"/recycled/";
    if (IsDirectory(recycled))
        return recycled;
    if (GetWindowsPlatform() != 0x20000)
        return TStrW();
    TStrW sid = GetCurrentUserSidString();
    if (sid.IsEmpty())
        return TStrW();
    TStrW found = PathIfFolder(recycled + sid + L"/");
    return found.IsEmpty() ? PathIfFolder(TStrW(path) + L"/recycler/" + sid + L"/") : found;
}

TStrW GetPathDrive(const wchar_t* path)
{
    const wchar_t* colon = path ? wcschr(path, L':') : nullptr;
    if (!colon || colon - path < 1)
        return TStrW();
    return TStrW(path).Left(int(colon - path) + 1);
}

uint64_t RoundUpToClusterSize(const wchar_t* path, uint64_t bytes)
{
    if (!bytes)
        return 0;
    // The root of the drive the path lies on; a drive name becomes "C:\".
    TStrW drive = GetPathDrive(path);
    TStrW root = (drive.IsEmpty() ? TStrW(path ? path : L"") : drive) + L"\\";
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return 0;
    uint64_t cluster = uint64_t(sectorsPerCluster) * bytesPerSector;
    if (!cluster || bytes % cluster == 0)
        return bytes;
    return bytes + cluster - bytes % cluster;
}

int GetDeviceSpaceInfo(const wchar_t* device, double* total, double* free, double* available, double* used,
                       double* usedOnDisk)
{
    if (!IsDevice(device))
        return RESULT_DEVICE_ERROR;
    TStrW root = MakeSlashDirectoryPath(device);
    if (!IsDirectory(root))
        return RESULT_DEVICE_INVALID;
    TStrW systemRoot = MakeBackslashPath(root);
    SpaceInfo info;
    int result = RESULT_SUCCESS;
    if (!ReadExtended(device, systemRoot, info, result))
        ReadLegacy(device, systemRoot, info, result);
    Store(total, info.total);
    Store(free, info.free);
    Store(available, info.available);
    Store(used, info.used);
    Store(usedOnDisk, info.usedOnDisk);
    return result;
}

namespace {

// The five figures of GetDeviceSpaceInfo divided by 2^shift; zeros when it fails.
int GetScaledSpace(const wchar_t* device, int shift, DWORD* const (&outputs)[5])
{
    SpaceInfo info;
    int result = GetDeviceSpaceInfo(device, &info.total, &info.free, &info.available, &info.used, &info.usedOnDisk);
    if (result != RESULT_SUCCESS)
        info = SpaceInfo();
    const double figures[5] = {info.total, info.free, info.available, info.used, info.usedOnDisk};
    for (int i = 0; i < 5; ++i)
        StoreScaled(outputs[i], figures[i], shift);
    return result;
}

} // namespace

int GetDeviceSpaceKB(const wchar_t* device, DWORD* total, DWORD* free, DWORD* available, DWORD* used)
{
    DWORD* const outputs[5] = {total, free, available, used, nullptr};
    return GetScaledSpace(device, 10, outputs);
}

int GetDeviceSpaceMB(const wchar_t* device, DWORD* total, DWORD* free, DWORD* available, DWORD* used,
                     DWORD* usedOnDisk)
{
    DWORD* const outputs[5] = {total, free, available, used, usedOnDisk};
    return GetScaledSpace(device, 20, outputs);
}

} // namespace Velmorak
