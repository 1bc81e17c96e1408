// The system-call table of the secure-deletion engine.
#include "shredding/ShredSystem.h"
#include "shredding/ShredState.h"
#include <shlobj.h>

namespace Velmorak {

namespace {

// Called through the module's import at every call, so that a patch of the import (a test
// watching the deletion, a hook of the process) sees the engine's deletions as it sees others.
BOOL WINAPI DeleteThroughImport(LPCWSTR path)
{
    return ::DeleteFileW(path);
}

const KWZ_SYSTEM g_defaults = kwz_SystemDefaults();
const KWZ_SYSTEM* g_table = nullptr;

} // namespace

KWZ_SYSTEM kwz_SystemDefaults()
{
    KWZ_SYSTEM table = {};
    table.CreateFileW = ::CreateFileW;
    table.WriteFile = ::WriteFile;
    table.FlushFileBuffers = ::FlushFileBuffers;
    table.GetFileAttributesW = ::GetFileAttributesW;
    table.GetVolumeInformationW = ::GetVolumeInformationW;
    table.GetDiskFreeSpaceW = ::GetDiskFreeSpaceW;
    table.MoveFileW = ::MoveFileW;
    table.CreateDirectoryW = ::CreateDirectoryW;
    table.RemoveDirectoryW = ::RemoveDirectoryW;
    table.DeleteFileW = &DeleteThroughImport;
    table.GetDiskFreeSpaceExW = ::GetDiskFreeSpaceExW;
    table.FindFirstFileW = ::FindFirstFileW;
    table.GetVersionExW = ::GetVersionExW;
    table.IsUserAnAdmin = ::IsUserAnAdmin;
    table.SetEndOfFile = ::SetEndOfFile;
    table.FindNextFileW = ::FindNextFileW;
    table.DeviceIoControl = ::DeviceIoControl;
    return table;
}

decltype(KWZ_SYSTEM::NtFsControlFile) kwz_NtFsControl()
{
    auto control = kwz_System().NtFsControlFile;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"); // always loaded in an NT process
    if (!control && ntdll)
        control = reinterpret_cast<decltype(control)>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtFsControlFile")));
    return control;
}

const KWZ_SYSTEM& kwz_System()
{
    return g_table ? *g_table : g_defaults;
}

void kwz_SetSystem(const KWZ_SYSTEM* table)
{
    g_table = table;
    kwz_GetState().volume.valid = 0; // what the old table said of the volume no longer holds
}

} // namespace Velmorak
