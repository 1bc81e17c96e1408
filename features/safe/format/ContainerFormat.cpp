// Creating a container: size checks, the engine's creation with progress, the password record,
// and on the systems that need it the file system through a temporary mount.
#include "features/safe/format/ContainerFormat.h"
#include "features/safe/format/FormatBatch.h"
#include "features/safe/interface/EngineText.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/system/WindowsVersion.h"
#include "core/text/TextConversion.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/keys/Password.h"
#include "kryvolapi.h"
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

namespace {

// The engine's own argument; its meaning is the engine's.
const int kCreateMode = 11;

bool FormatsNewDrives()
{
    const int version = GetWindowsVersion();
    return version == WINVER_CODE_XP_HOME || version == WINVER_CODE_XP_PRO || version == WINVER_CODE_2000 ||
           version == WINVER_CODE_2003;
}

// Whether the drive still shows a file system after format.com: a format that failed halfway
// leaves a volume nobody can use.
bool AnswersVolumeInformation(const TStrW& drive)
{
    wchar_t fileSystem[MAX_PATH] = {};
    return GetVolumeInformationW(drive + L"\\", nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH) != 0;
}

enum FormatOutcome {
    FORMAT_KEPT,                // formatted, or a step simply could not happen: as the engine wrote it
    FORMAT_HELD,                // formatted, but the engine was refused the temporary drive's unmount
    FORMAT_UNUSABLE_UNMOUNTED,  // the drive was left unusable; the container is free to delete
    FORMAT_UNUSABLE_HELD,       // the drive was left unusable and the engine still holds it
};

// Formats the new container on a temporary letter. released: the code of the temporary drive's
// unmount, 0 when none was mounted.
FormatOutcome FormatOnTemporaryDrive(ILiveEncryptionEngine& engine, CEngineSystem& system, const TStrW& path,
                                     const CPassword& password, uint32_t sizeMiB, int& released)
{
    released = RESULT_SUCCESS;
    TArray<TStrW> letters;
    if (engine.GetFreeDriveLetters(letters) <= 0)
        return FORMAT_KEPT;
    const TStrW drive = letters[-1];
    if (engine.Mount(drive, path, password, 0) != RESULT_SUCCESS)
        return FORMAT_KEPT;
    engine.Log(StrFormat(L"Temp device %s", drive.GetBuffer()));
    const int started = FormatWithBatchForSize(system, drive, sizeMiB);
    const bool usable = started != RESULT_SUCCESS || AnswersVolumeInformation(drive);
    // A drive the engine could not let go of (a window or a program holds it) keeps the new safe
    // mounted on a letter nobody chose: whoever went on as if it were closed would mount it a
    // second time or copy onto it. An unusable container is deleted only once the engine let go
    // of it: an engine that still holds a mount whose container vanished keeps its content unsaved.
    released = engine.Unmount(drive, 1);
    if (usable)
        return released == RESULT_SUCCESS ? FORMAT_KEPT : FORMAT_HELD;
    return released == RESULT_SUCCESS ? FORMAT_UNUSABLE_UNMOUNTED : FORMAT_UNUSABLE_HELD;
}

} // namespace

int __stdcall EngineProgressCallback(int value, int kind, void* sink, int* store)
{
    if (kind == 1) {
        if (store)
            *store = value;
        return 0;
    }
    const int percent = value > 100 ? 100 : value;
    if (!sink)
        return 0;
    return NotifyCBFX(static_cast<ICBFX*>(sink), CBFX_POSITION, double(percent)) == RESULT_USER_CANCELED ? 1 : 0;
}

int FormatContainer(ILiveEncryptionEngine& engine, CEngineSystem& system, TStrW path, const CPassword& password,
                    uint32_t sizeMiB, ICBFX* sink)
{
    const TStrW drive = GetPathDrive(path);
    if (sizeMiB > engine.GetContainerSizeLimit(drive) || sizeMiB < engine.GetMinimumContainerSize())
        return RESULT_DEVICE_SIZE;
    DWORD freeMiB = 0;
    (void)GetDeviceSpaceMB(drive, nullptr, &freeMiB, nullptr, nullptr, nullptr);   // 0 MiB when unknown
    if (sizeMiB > freeMiB)
        return RESULT_DEVICE_FREESPACE;
    const int status = GetDriverStatus();
    if (status != 0) {
        ShowInternalMessage(L"ACLENGINE: ACL_Format: GetDriver returned %i", status);
        return RESULT_ERROR;
    }
    // A password that collapses onto another in ANSI would open the new safe under both.
    CEngineText passwordText(EnginePasswordText(password.GetPassword()), ENGINE_TEXT_LOSSLESS);
    if (!passwordText.IsValid())
        return RESULT_PASSWORD_INVALID;

    const TStrW folder = GetFileObjectPathComponent(path);
    bool madeFolder = false;
    if (!IsDirectory(folder)) {
        const int made = CreateDirectoryTree(folder);
        if (made != RESULT_SUCCESS)
            return made;
        madeFolder = true;
    }

    int result;
    {
        CEngineText file(MakeBackslashPath(path));
        ProgressScope progress(sink);
        uint64_t sizeKiB = uint64_t(sizeMiB) << 10;
        int stored = 0;   // the engine's value of kind 1; the product has no use for it
        result = CreateNewVolume(file.Get(), passwordText.Get(), &sizeKiB, EngineProgressCallback, kCreateMode, sink,
                                 &stored);
        file.Wipe();
        (void)progress.End();   // the range closes whatever the sink answers now
        passwordText.Wipe();
    }
    if (result != KRYVOL_OK) {
        if (result == KRYVOL_CANCELLED) {
            result = RESULT_USER_CANCELED;
        } else {
            engine.Log(StrFormat(L"CreateNewVolume returned %i", result));
            result = RESULT_ERROR;
        }
        if (madeFolder)
            (void)DeleteDirectoryTree(folder);   // only what this call made goes
        return result;
    }
    (void)engine.SetPasswordInfo(path, password);   // read on first use: GetPasswordInfo fills it in

    if (!FormatsNewDrives())
        return RESULT_SUCCESS;   // the engine's own file system serves
    int released = RESULT_SUCCESS;
    const FormatOutcome formatted = FormatOnTemporaryDrive(engine, system, path, password, sizeMiB, released);
    if (formatted == FORMAT_UNUSABLE_UNMOUNTED) {
        // An unusable container would be registered as a safe nobody can open.
        (void)DeleteFileObject(path);
        if (madeFolder)
            (void)DeleteDirectoryTree(folder);   // best effort, as above
    }
    switch (formatted) {
    case FORMAT_KEPT:
        return RESULT_SUCCESS;
    case FORMAT_HELD:
        return released;
    default:
        return RESULT_ERROR;
    }
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
