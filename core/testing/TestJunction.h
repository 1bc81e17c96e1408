// Test helper: junctions (folder mount points) for tests of code that must not follow them.
#pragma once
#include <windows.h>
#include <winioctl.h>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak {

// A junction from link to target, made the way the system's own tools make one; false where the
// file system cannot hold one.
inline bool MakeJunction(const wchar_t* link, const wchar_t* target)
{
    if (!CreateDirectoryW(link, nullptr))
        return false;
    HANDLE handle = CreateFileW(link, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    std::wstring substitute = std::wstring(L"\\??\\") + target;
    USHORT substituteBytes = USHORT(substitute.size() * sizeof(wchar_t));
    // tag, data length, reserved; then the mount-point buffer: substitute name and an empty
    // print name, each terminated
    std::vector<BYTE> buffer(8 + 8 + substituteBytes + 2 * sizeof(wchar_t));
    auto put16 = [&](size_t at, USHORT value) { memcpy(&buffer[at], &value, 2); };
    DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    memcpy(&buffer[0], &tag, 4);
    put16(4, USHORT(buffer.size() - 8));
    put16(8, 0);
    put16(10, substituteBytes);
    put16(12, USHORT(substituteBytes + sizeof(wchar_t)));
    put16(14, 0);
    memcpy(&buffer[16], substitute.c_str(), substituteBytes);
    DWORD returned = 0;
    BOOL made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0,
                                &returned, nullptr);
    CloseHandle(handle);
    return made && (GetFileAttributesW(link) & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace Velmorak
