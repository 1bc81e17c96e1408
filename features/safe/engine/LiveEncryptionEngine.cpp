// The engine object's operations over letters, sizes and the user.
#include "features/safe/engine/LiveEncryptionEngine.h"
#include "features/safe/install/EngineInstall.h"
#include "features/safe/interface/EngineSystem.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include "core/text/TextConversion.h"
#include "product/ui/UI.h"
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

namespace {

const int kDriveProbeTries = 10;
const DWORD kDriveProbePauseMs = 500;

bool IsFreeLetter(wchar_t letter)
{
    const wchar_t root[] = {letter, L':', L'\\', 0};
    const UINT type = GetDriveTypeW(root);
    return type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR;
}

// Writes and deletes a new file in the drive's root: the drive takes files.
bool ProbeDrive(const TStrW& drive)
{
    const TStrW root = drive + L"\\";
    for (int i = 0; i < 100; ++i) {
        const TStrW name = StrFormat(L"%s~%04X.tmp", root.GetBuffer(), unsigned((GetTickCount() + i) & 0xFFFF));
        CKernelHandle file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        const bool touched = SetFileTime(file.Get(), &now, &now, &now) != FALSE;
        file.Reset();   // closed before the delete: the file was opened without sharing
        return DeleteFileW(name) && touched;
    }
    return false;
}

} // namespace

int EnumerateDrives(TArray<TStrW>& drives)
{
    int added = 0;
    for (wchar_t c = L'a'; c <= L'z'; ++c) {
        const wchar_t name[] = {c, L':', 0};
        if (IsDevice(name)) {
            drives.Add(TStrW(name));
            ++added;
        }
    }
    return added;
}

int CLiveEncryptionEngine::CheckEngine(CUI* ui, int showError)
{
    return CheckEngineInstallation(*this, ui, showError);
}

int CLiveEncryptionEngine::InstallEngine(CUI* ui, TStrW setupProgram, TStrW question, TStrW adminText)
{
    return RunEngineSetup(*this, GetSystem(), ui, setupProgram, question, adminText);
}

int CLiveEncryptionEngine::GetFreeDriveLetters(TArray<TStrW>& letters)
{
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        if (IsFreeLetter(c)) {
            const wchar_t name[] = {c, L':', 0};
            letters.Add(TStrW(name));
        }
    }
    return letters.GetCount();
}

uint32_t CLiveEncryptionEngine::GetMaximumContainerSize(const TStrW& folder)
{
    DWORD freeMiB = 0;
    (void)GetDeviceSpaceMB(GetPathDrive(folder), nullptr, &freeMiB, nullptr, nullptr, nullptr);   // 0 when unknown
    // on the argument itself: a folder path gets the limit of a drive that is not NTFS
    const uint32_t limit = GetContainerSizeLimit(folder);
    return freeMiB <= limit ? freeMiB : limit;
}

uint32_t CLiveEncryptionEngine::GetLargestVolumeSize()
{
    TArray<TStrW> drives;
    uint32_t largest = 0;
    for (int i = 0, n = EnumerateDrives(drives); i < n; ++i) {
        const uint32_t size = GetMaximumVolumeSize();
        if (size > largest)
            largest = size;
    }
    return largest;
}

uint32_t CLiveEncryptionEngine::GetLargestContainerSize()
{
    TArray<TStrW> drives;
    uint32_t largest = 0;
    for (int i = 0, n = EnumerateDrives(drives); i < n; ++i) {
        const uint32_t size = GetMaximumContainerSize(drives[i]);
        if (size > largest)
            largest = size;
    }
    return largest;
}

int CLiveEncryptionEngine::WaitForDrive(const TStrW& drive)
{
    if (!IsDevice(drive))
        return RESULT_DEVICE_INVALID;
    // A newly mounted drive may refuse files for a moment.
    for (int i = 0; i < kDriveProbeTries; ++i) {
        if (ProbeDrive(drive))
            return RESULT_SUCCESS;
        if (i + 1 < kDriveProbeTries)
            Sleep(kDriveProbePauseMs);
    }
    return RESULT_ERROR;
}

int CLiveEncryptionEngine::EnsureReady(CUI* ui, int showMessages)
{
    m_engine = this;
    // Both libraries are imported at load time; a copy without kryvol.dll beside them is broken.
    if (!GetModuleHandleW(L"kryvolapi.dll") || !GetModuleHandleW(L"kryvol.dll")) {
        if (showMessages && ui)
            ui->ErrorDlg(L"Could not load kryvol.dll. Please contact support.", 0);
        return RESULT_NOT_INSTALLED;
    }
    const int result = CheckEngine(ui, showMessages);
    if (result == RESULT_NEED_REBOOT)
        (void)GetSystem().RestartWindows();   // without the privilege the user restarts himself
    return result;
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
