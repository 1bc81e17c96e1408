// Stand-in for kryvolapi.dll, the outside live-encryption engine library: containers are files
// encrypted at rest, and a mount unpacks one into a private working folder that Wine's mount
// manager shows as a fixed drive. The exports check their arguments and catch everything.
#include "standins/kryvol/include/kryvolapi.h"
#include "standins/kryvol/Container.h"
#include "standins/kryvol/KryvolHost.h"
#include "standins/kryvol/MountTable.h"
#include "standins/kryvol/Switches.h"
#include "standins/kryvol/TreePayload.h"
#include <windows.h>
#include <cstring>
#include <string>

using namespace Velmorak::Kryvol;

static_assert(sizeof(EngineDriveInfo) == 4 + 26 * 260 * 2, "the block the wrapper reads");

namespace {

std::wstring WidePath(const char* path)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 1)
        return std::wstring();
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], n);
    wide.resize(size_t(n - 1));
    return FullContainerPath(wide);
}

// "Y:" (either case) gives 'Y'; anything else 0.
wchar_t DriveLetter(const char* drive)
{
    if (!drive || strlen(drive) != 2 || drive[1] != ':')
        return 0;
    const char c = char(drive[0] & ~0x20);
    return c >= 'A' && c <= 'Z' ? wchar_t(c) : 0;
}

uint32_t Iterations() { return uint32_t(SwitchNumber(L"KRYVOL_STANDIN_ITERATIONS", kDefaultIterations)); }

// Every export: the recovery of a crashed session first, and no exception past the boundary.
template <class F>
int Guarded(F body)
{
    try {
        RecoverOnce();
        return body();
    } catch (...) {
        return KRYVOL_ERROR;
    }
}

// Reads the header of a container for the property operations.
int ReadHeader(const char* path, std::wstring& wide, CContainerHeader& header)
{
    if (!path)
        return KRYVOL_ERROR;
    wide = WidePath(path);
    return wide.empty() || header.Read(wide.c_str()) != KRYVOL_OK ? KRYVOL_ERROR : KRYVOL_OK;
}

} // namespace

extern "C" {

int KRYVOLCALL GetDriverStatus(void)
{
    return Guarded([] { return int(SwitchNumber(L"KRYVOL_STANDIN_DRIVER_STATUS", 0)); });
}

int KRYVOLCALL GetDriverVersion(void)
{
    return Guarded([] { return int(SwitchNumber(L"KRYVOL_STANDIN_DRIVER_VERSION", KryvolEngineVersion())); });
}

int KRYVOLCALL SetContainerProtection(int)
{
    return Guarded([] { return KRYVOL_OK; });
}

int KRYVOLCALL GetMountedDrives(EngineDriveInfo* info)
{
    return Guarded([&] {
        if (!info)
            return KRYVOL_ERROR;
        ListMounts(*info);
        return KRYVOL_OK;
    });
}

int KRYVOLCALL CheckACLVolumePassword(const char* path, const char* password)
{
    return Guarded([&] {
        std::wstring wide;
        CContainerHeader header;
        if (!password || ReadHeader(path, wide, header) != KRYVOL_OK)
            return KRYVOL_ERROR;
        VolumeKeys keys;
        const int result = header.Unlock(password, keys);
        return result == KRYVOL_CONTAINER_REFUSED ? KRYVOL_ERROR : result;
    });
}

int KRYVOLCALL ChangeACLVolumePassword(const char* path, const char* oldPassword, const char* oldPasswordAgain,
                                       const char* newPassword, int)
{
    // under the lock of the unmounts, whose saves write the same file
    return Guarded([&] {
        return WithMountTableLocked([&] {
            std::wstring wide;
            CContainerHeader header;
            if (!oldPassword || !oldPasswordAgain || !newPassword || ReadHeader(path, wide, header) != KRYVOL_OK)
                return KRYVOL_ERROR;
            if (strcmp(oldPassword, oldPasswordAgain) != 0)
                return KRYVOL_WRONG_PASSWORD;
            VolumeKeys keys;
            int result = header.Unlock(oldPassword, keys);
            if (result == KRYVOL_OK)
                result = header.Rewrap(newPassword, Iterations(), keys);
            if (result == KRYVOL_OK)
                result = RewriteHeader(wide.c_str(), header);
            return result;
        });
    });
}

int KRYVOLCALL NETMount(const char* drive, const char* path, int* reserved, int* flags, const char* password)
{
    return Guarded([&] {
        const int forced = int(SwitchNumber(L"KRYVOL_STANDIN_NETMOUNT_RESULT", 0));
        if (forced != 0)
            return forced;
        const wchar_t letter = DriveLetter(drive);
        if (!letter)
            return KRYVOL_DRIVE_INVALID;
        if (!path || !password)
            return KRYVOL_ERROR;
        const std::wstring wide = WidePath(path);
        if (wide.empty())
            return KRYVOL_CONTAINER_REFUSED;
        if (reserved)
            *reserved = 0;
        return Mount(letter, wide, password, flags && (*flags & KRYVOL_MOUNT_READONLY) != 0);
    });
}

int KRYVOLCALL UnMount(const char* drive, int*)
{
    return Guarded([&] {
        const int forced = int(SwitchNumber(L"KRYVOL_STANDIN_UNMOUNT_RESULT", 0));
        if (forced != 0)
            return forced;
        const wchar_t letter = DriveLetter(drive);
        return letter ? Unmount(letter) : KRYVOL_DRIVE_INVALID;
    });
}

int KRYVOLCALL ACLSetNamedProperty(const char* path, const char* name, const char* value, uint32_t*)
{
    // under the lock of the unmounts, whose saves write the same file
    return Guarded([&] {
        return WithMountTableLocked([&] {
            std::wstring wide;
            CContainerHeader header;
            if (!name || !value || ReadHeader(path, wide, header) != KRYVOL_OK)
                return KRYVOL_ERROR;
            const int result = header.SetProperty(name, value);
            return result == KRYVOL_OK ? RewriteHeader(wide.c_str(), header) : result;
        });
    });
}

int KRYVOLCALL ACLGetNamedProperty(const char* path, const char* name, char* buffer, uint32_t* size)
{
    return Guarded([&] {
        std::wstring wide;
        CContainerHeader header;
        if (!name || !buffer || !size || *size == 0 || ReadHeader(path, wide, header) != KRYVOL_OK)
            return KRYVOL_ERROR;
        std::string value;
        if (!header.GetProperty(name, value))
            return KRYVOL_PROPERTY_ABSENT;
        if (value.size() + 1 > *size)
            return KRYVOL_ERROR;
        memcpy(buffer, value.c_str(), value.size() + 1);
        *size = uint32_t(value.size());
        return KRYVOL_OK;
    });
}

int KRYVOLCALL ACLDeleteNamedProperty(const char* path, const char* name)
{
    // under the lock of the unmounts, whose saves write the same file
    return Guarded([&] {
        return WithMountTableLocked([&] {
            std::wstring wide;
            CContainerHeader header;
            if (!name || ReadHeader(path, wide, header) != KRYVOL_OK)
                return KRYVOL_ERROR;
            return header.DeleteProperty(name) ? RewriteHeader(wide.c_str(), header) : KRYVOL_PROPERTY_ABSENT;
        });
    });
}

int KRYVOLCALL ACLClearAllNamedProperties(const char* path)
{
    // under the lock of the unmounts, whose saves write the same file
    return Guarded([&] {
        return WithMountTableLocked([&] {
            std::wstring wide;
            CContainerHeader header;
            if (ReadHeader(path, wide, header) != KRYVOL_OK)
                return KRYVOL_ERROR;
            header.ClearProperties();
            return RewriteHeader(wide.c_str(), header);
        });
    });
}

int KRYVOLCALL CreateNewVolume(const char* path, const char* password, uint64_t* sizeKiB, KryvolCreateCallback callback,
                               int, void* context, int* store)
{
    return Guarded([&] {
        if (!path || !password || !sizeKiB)
            return KRYVOL_ERROR;
        const std::wstring wide = WidePath(path);
        // a new container never replaces a file that is there
        if (wide.empty() || GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES)
            return KRYVOL_ERROR;
        if (*sizeKiB * 1024 < kHeaderSize + 1024 || *sizeKiB > (uint64_t(1) << 40))
            return KRYVOL_ERROR;
        // kind 1 hands the caller the number of this creation, for it to keep
        if (callback && callback(1, 1, context, store) != 0)
            return KRYVOL_CANCELLED;
        CContainerHeader header;
        VolumeKeys keys;
        int result = header.Create(password, Iterations(), *sizeKiB, keys);
        if (result != KRYVOL_OK)
            return result;
        const DWORD delay = DWORD(SwitchNumber(L"KRYVOL_STANDIN_CREATE_DELAY_MS", 0));
        return WriteContainer(wide.c_str(), header, keys, EmptyTree(), [&](int percent) {
            if (delay)
                Sleep(delay);
            return callback ? callback(percent, 2, context, store) : 0;
        });
    });
}

} // extern "C"
