// Wine's mount manager, spoken to directly: DefineDosDeviceW letters cannot open files under
// Wine, a letter defined through the mount manager is a real drive (a dosdevices link).
#include "standins/kryvol/WineDrive.h"
#include "standins/kryvol/Handle.h"
#include "standins/kryvol/include/kryvolapi.h"
#include <windows.h>
#include <dbt.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmorak {
namespace Kryvol {

namespace {

// The input of IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE as Wine 8 reads it (mingw's ddk header still has
// the older, shorter one without file-system type, serial number and device number). Strings
// follow the structure; the offsets count from its start, 0 means none. The mount point is the
// 8-bit Unix path; type DRIVE_NO_ROOT_DIR removes the letter.
struct MountMgrUnixDrive {
    uint32_t size;
    uint32_t type;
    uint32_t fsType;
    uint32_t serial;
    uint64_t unixDevice;
    uint16_t letter;
    uint16_t mountPointOffset;
    uint16_t deviceOffset;
    uint16_t labelOffset;
};
static_assert(sizeof(MountMgrUnixDrive) == 32, "Wine 8 layout");
static_assert(offsetof(MountMgrUnixDrive, letter) == 24, "Wine 8 layout");

// CTL_CODE(MOUNTMGRCONTROLTYPE 'm', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)
const DWORD kIoctlDefineUnixDrive = (0x6D << 16) | ((0x0001 | 0x0002) << 14) | (32 << 2) | 0;
const uint32_t kFsUnknown = 1;   // let Wine look at the Unix file system itself

int SendToMountManager(wchar_t letter, uint32_t type, const std::string& mountPoint)
{
    std::vector<uint8_t> buffer(sizeof(MountMgrUnixDrive) + (mountPoint.empty() ? 0 : mountPoint.size() + 1));
    MountMgrUnixDrive input = {};
    input.size = uint32_t(buffer.size());
    input.type = type;
    input.fsType = kFsUnknown;
    input.letter = uint16_t(letter);
    if (!mountPoint.empty()) {
        input.mountPointOffset = sizeof(MountMgrUnixDrive);
        memcpy(buffer.data() + sizeof(input), mountPoint.c_str(), mountPoint.size() + 1);
    }
    memcpy(buffer.data(), &input, sizeof(input));
    struct CRequest {
        std::vector<uint8_t>& buffer;
        BOOL sent;
    } request = {buffer, FALSE};
    // Before it answers, the mount manager tells every window of the letter and waits up to two
    // seconds for each: a caller's thread that owns windows would keep it waiting that long for
    // each of them. The request goes from a thread of its own, while the caller's thread answers
    // what is sent to its windows (posted messages wait for its own loop).
    const auto send = [](void* context) WINAPI -> DWORD {
        auto* r = static_cast<CRequest*>(context);
        CScopedHandle manager(CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        DWORD returned = 0;
        r->sent = manager && DeviceIoControl(manager.Get(), kIoctlDefineUnixDrive, r->buffer.data(),
                                             DWORD(r->buffer.size()), nullptr, 0, &returned, nullptr);
        return 0;
    };
    CScopedHandle thread(CreateThread(nullptr, 0, send, &request, 0, nullptr));
    if (!thread) {
        (void)send(&request);
    } else {
        HANDLE waited = thread.Get();
        while (MsgWaitForMultipleObjects(1, &waited, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG message;
            (void)PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
    return request.sent ? KRYVOL_OK : KRYVOL_ERROR;
}

// One of Wine's path conversions (kernel32's wine_get_unix_file_name and wine_get_dos_file_name);
// empty when there is none.
template <class To, class From>
std::basic_string<To> ConvertPath(const char* exportName, const From* path)
{
    using Convert = To*(CDECL*)(const From*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), exportName)));
    To* converted = convert ? convert(path) : nullptr;
    if (!converted)
        return std::basic_string<To>();
    std::basic_string<To> result(converted);
    HeapFree(GetProcessHeap(), 0, converted);   // Wine allocates it on the process heap
    return result;
}

} // namespace

std::string UnixPathOf(const std::wstring& dosPath)
{
    return ConvertPath<char>("wine_get_unix_file_name", dosPath.c_str());
}

std::wstring DosPathOfUnix(const std::string& unixPath)
{
    return ConvertPath<wchar_t>("wine_get_dos_file_name", unixPath.c_str());
}

int DefineUnixDrive(wchar_t letter, const std::string& unixFolder)
{
    if (unixFolder.empty())
        return KRYVOL_ERROR;
    return SendToMountManager(letter, DRIVE_FIXED, unixFolder);
}

int RemoveUnixDrive(wchar_t letter) { return SendToMountManager(letter, DRIVE_NO_ROOT_DIR, std::string()); }

void BroadcastDriveChange(wchar_t letter, bool arrival)
{
    DEV_BROADCAST_VOLUME volume = {};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << (letter - L'A');
    DWORD recipients = BSM_APPLICATIONS;
    // A removal is sent as a query, waiting for every window's answer (which is not used: the
    // removal is done); a hung window is passed over, as Windows does. An arrival is not a
    // question and is sent plainly.
    (void)BroadcastSystemMessageW(arrival ? 0 : BSF_QUERY | BSF_FORCEIFHUNG, &recipients, WM_DEVICECHANGE,
                                  arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                                  reinterpret_cast<LPARAM>(&volume));
}

bool IsLetterInUse(wchar_t letter) { return (GetLogicalDrives() & (1u << (letter - L'A'))) != 0; }

} // namespace Kryvol
} // namespace Velmorak
