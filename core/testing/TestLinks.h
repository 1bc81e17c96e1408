// Test support: a junction made the way the system's own tools make one.
#pragma once
#include <windows.h>
#include <winioctl.h>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak {

// A junction from link (a new folder, '\' form) to target (an absolute '\' path). False, with no
// folder left behind, where the file system cannot hold one (Wine before 9).
inline bool MakeTestJunction(const wchar_t* link, const wchar_t* target)
{
    if (!CreateDirectoryW(link, nullptr))
        return false;
    HANDLE handle = CreateFileW(link, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BOOL made = FALSE;
    if (handle != INVALID_HANDLE_VALUE) {
        const std::wstring substitute = std::wstring(L"\\??\\") + target;
        const USHORT substituteBytes = USHORT(substitute.size() * sizeof(wchar_t));
        // tag, data length, reserved; then the mount-point buffer: substitute name and an empty
        // print name, each terminated
        std::vector<BYTE> buffer(8 + 8 + substituteBytes + 2 * sizeof(wchar_t));
        auto put16 = [&](size_t at, USHORT value) { memcpy(&buffer[at], &value, 2); };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        memcpy(&buffer[0], &tag, 4);
        put16(4, USHORT(buffer.size() - 8));
        put16(8, 0);
        put16(10, substituteBytes);
        put16(12, USHORT(substituteBytes + sizeof(wchar_t)));
        put16(14, 0);
        memcpy(&buffer[16], substitute.c_str(), substituteBytes);
        DWORD returned = 0;
        made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0,
                               &returned, nullptr);
        CloseHandle(handle);
    }
    if (made && (GetFileAttributesW(link) & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    RemoveDirectoryW(link);
    return false;
}

} // namespace Velmorak
