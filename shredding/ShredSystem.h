// The system calls of the secure-deletion engine in one exchangeable table, so that tests can
// feed streams and extents and capture the writes that would reach a volume.
#pragma once
#include "core/files/FileLinks.h"
#include <windows.h>

namespace Velmorak {

using KWZ_IO_STATUS = CNtIoStatus;

// Every entry has the type of the system function of the same name. The NT entries may be null:
// the engine then resolves them by name from NTDLL.DLL.
struct KWZ_SYSTEM {
    HANDLE(WINAPI* CreateFileW)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI* WriteFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* FlushFileBuffers)(HANDLE);
    DWORD(WINAPI* GetFileAttributesW)(LPCWSTR);
    BOOL(WINAPI* GetVolumeInformationW)(LPCWSTR, LPWSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPWSTR, DWORD);
    BOOL(WINAPI* GetDiskFreeSpaceW)(LPCWSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD);
    BOOL(WINAPI* MoveFileW)(LPCWSTR, LPCWSTR);
    BOOL(WINAPI* CreateDirectoryW)(LPCWSTR, LPSECURITY_ATTRIBUTES);
    BOOL(WINAPI* RemoveDirectoryW)(LPCWSTR);
    BOOL(WINAPI* DeleteFileW)(LPCWSTR);
    BOOL(WINAPI* GetDiskFreeSpaceExW)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    HANDLE(WINAPI* FindFirstFileW)(LPCWSTR, LPWIN32_FIND_DATAW);
    BOOL(WINAPI* GetVersionExW)(LPOSVERSIONINFOW);
    BOOL(WINAPI* IsUserAnAdmin)();
    // NtQueryInformationFile(file, status, answer, answer size, information class)
    LONG(WINAPI* NtQueryInformationFile)(HANDLE, KWZ_IO_STATUS*, PVOID, ULONG, ULONG);
    // NtFsControlFile(file, event, apc, apc context, status, control code, in, in size, out, out size)
    LONG(WINAPI* NtFsControlFile)(HANDLE, HANDLE, PVOID, PVOID, KWZ_IO_STATUS*, ULONG, PVOID, ULONG, PVOID, ULONG);
    ULONG(WINAPI* RtlNtStatusToDosError)(LONG);
    BOOL(WINAPI* SetEndOfFile)(HANDLE);
    BOOL(WINAPI* FindNextFileW)(HANDLE, LPWIN32_FIND_DATAW);
    // the compression controls on the NT line; the VWIN32 services on Windows 9x
    BOOL(WINAPI* DeviceIoControl)(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
};

// The table's NtFsControlFile, else NTDLL's own; null when neither is there.
decltype(KWZ_SYSTEM::NtFsControlFile) kwz_NtFsControl();

// The table in use: the system's own functions unless a test set another.
const KWZ_SYSTEM& kwz_System();
// The system's own functions (NT entries null).
KWZ_SYSTEM kwz_SystemDefaults();
// The caller keeps the table alive while it is set; null puts the system's own back.
void kwz_SetSystem(const KWZ_SYSTEM* table);

} // namespace Velmorak
