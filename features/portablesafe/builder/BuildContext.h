// CPortableSafeBuildContext: what the pages of one portable safe builder run share: the engine,
// the new password, the working folder, the size, the starter files and what the run created,
// with the checks of sizes and targets and the build stage that orders the irreversible steps.
#pragma once
#include "core/containers/Array.h"
#include "core/placeholders/TagMap.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include <cstdint>

namespace Velmorak {

class CProduct;
class CUI;
class ICBFX;

namespace LiveEncryptionEngine {
class ILiveEncryptionEngine;
}

namespace PortableSafe {

// Codes of the size check (CheckSize); 1004 and 1005 only warn.
enum : int {
    SIZE_BELOW_MINIMUM = 1000,
    SIZE_ABOVE_CONFIGURED_MAXIMUM = 1001,
    SIZE_ABOVE_ENGINE_MAXIMUM = 1002,
    SIZE_ABOVE_FREE_SPACE = 1003,
    SIZE_WARNING_FAT32 = 1004,
    SIZE_WARNING_9X = 1005,
};

// Codes of the target check (CheckTarget).
enum : int {
    TARGET_HOLDS_SAFE = 216,
    TARGET_INVALID = 220,
    TARGET_EXISTS = 235,
    TARGET_ON_NETWORK = 236,
    TARGET_NO_ROOM = 1000,
};

// The largest size any medium takes (a double-layer DVD), and what the ISO road allows.
constexpr uint32_t MAXIMUM_MEDIUM_SIZE_MB = 8106;
constexpr uint32_t MAXIMUM_ISO_SIZE_MB = 4000;
// Room the starter program needs beyond its files.
constexpr uint32_t STARTER_RESERVE_MB = 11;

// The product property that lowers the largest size offered.
extern const wchar_t PROPERTY_MAX_DRIVE_SIZE_MB[];   // "PortableSafe_dwMaxDriveSizeMB"
// The container's name in the working folder.
extern const wchar_t CONTAINER_NAME[];               // "wux.kbn"
// The image made of the working folder on the ISO road.
extern const wchar_t IMAGE_NAME[];                   // "Portable Safe.iso"
// The don't-show keys of the builder's notes.
extern const wchar_t DONTSHOW_POST_COLLECTION[];     // "PortableSafe_PostCollection"
extern const wchar_t DONTSHOW_NT_COMPATIBILITY[];    // "PortableSafe_NT_Compatibility"
// Content from this size on gets a UDF file system in the image besides ISO 9660.
constexpr uint64_t IMAGE_UDF_THRESHOLD = uint64_t(1) << 31;

// The folder new contexts take the starter files and the ISO maker from: the program's own
// folder, or the one a test set (null gives the program's folder back).
void SetProgramFolderOverride(const wchar_t* folder);

// The build stage of the process: 0 nothing irreversible done, 1 password chosen, 2 container
// created, 3 safe mounted, 4 safe unmounted again. Only the wizard's thread touches it.
[[nodiscard]] int GetBuildStage();

class CPortableSafeBuildContext {
public:
    // The working folder starts as a fresh folder on the user's desktop; the stage goes to 0.
    CPortableSafeBuildContext(CProduct* product, LiveEncryptionEngine::ILiveEncryptionEngine* engine);
    ~CPortableSafeBuildContext();
    CPortableSafeBuildContext(const CPortableSafeBuildContext&) = delete;
    CPortableSafeBuildContext& operator=(const CPortableSafeBuildContext&) = delete;

    // 0 when the stage moved (its precondition holds), 1 when refused. A value outside 0..4 is
    // stored as it is.
    [[nodiscard]] int SetBuildStage(int stage);
    TStrW GetContainerPath() const { return m_workingFolder + CONTAINER_NAME; }

    // The starter files: key the source below the program folder, value the target name (empty:
    // the key's own name). Filled once.
    void GetStarterFiles();
    // Bytes of every listed source below the program folder.
    uint64_t GetStarterFilesSize() const;
    // (starter bytes >> 20) + STARTER_RESERVE_MB.
    uint32_t GetMinimumSize() const;
    // "PortableSafe_dwMaxDriveSizeMB", where 0 and anything above 8106 give 8106.
    uint32_t GetConfiguredMaximum() const;
    // The engine's largest container, asked once.
    uint32_t GetEngineMaximum();
    // MiB of free space on the path's drive that a safe may take: above 15, the larger of 95 %
    // and all but 10; 15 or less: 95 % with smallDrive set, else nothing.
    uint32_t GetUsableFreeSpaceMB(const wchar_t* path, int smallDrive) const;
    // 0, a SIZE_* code.
    [[nodiscard]] int CheckSize(uint32_t sizeMB, int removable);
    // The message of a CheckSize code ("?" for another code).
    TStrW GetSizeMessage(int code, int removable);

    // The default working folder below a base folder, made unique.
    TStrW MakeDefaultFolder(const wchar_t* baseFolder) const;
    // 0 or a TARGET_* code; the target in '/' form with its final '/'.
    [[nodiscard]] int CheckTarget(const wchar_t* target, int removable);
    TStrW GetTargetErrorText(int code, const wchar_t* target, int removable);
    // CheckTarget; on 0 the target becomes the working folder, else the error dialog tells why.
    [[nodiscard]] int SetTarget(CUI* ui, const wchar_t* target, int removable);

    // Copies the starter files into the working folder, reporting to the sink (106 "COPY", a
    // range of one step per file). A target that exists already is replaced only when the user
    // agrees; only files this run made are recorded for the clean-up. Stops at the first
    // failure (shown with the file's key) or cancel; the result of the last copy.
    [[nodiscard]] int CopyStarterFiles(CUI* ui, ICBFX* sink);
    // The starter files, then the container of the size left for it (106 "FORMAT"); stage 2. A
    // container the engine still holds mounted afterwards is unmounted; when that is refused the
    // step fails with the drive named.
    [[nodiscard]] int CreateContainer(CUI* ui, ICBFX* sink);
    // With ask set, first the question whether the safe is filled (a different one when it is
    // empty): No gives 40. Then the drive's Explorer windows are closed and the safe unmounted;
    // stage 4 on success.
    [[nodiscard]] int UnmountSafe(CUI* ui, int ask);
    // Unmounts the run's container wherever the engine still holds it, the drive's Explorer
    // windows closed first; the drive it was held on goes to heldOn (empty: held nowhere). 0 when
    // it is mounted nowhere any more, else the unmount's code.
    [[nodiscard]] int ReleaseContainer(TStrW* heldOn);
    // Deletes the recorded files (stopping at the first failure) and forgets them; then, with
    // removeFolder set, the folder when it is empty and no drive root.
    [[nodiscard]] int DeleteCreatedFiles(const wchar_t* folder, int removeFolder);
    // Undoes a run that did not finish: unmounts a mounted safe, deletes what the run made,
    // and tells the user how it went. A container that cannot be unmounted is not deleted under
    // its mount; the clean-up then reports that it did not finish. After an image step that ended without an image the
    // filled safe and its starter files are the user's: nothing is deleted and nothing said.
    void Cleanup(CUI* ui);
    TStrW GetImagePath() const;
    // The image on the ISO road (else nothing: 0). A failed or cancelled image is removed,
    // while the starter files and the filled container stay for the user; a failure is shown.
    [[nodiscard]] int FinalizeMedium(CUI* ui, ICBFX* sink);

    CProduct* m_product;
    LiveEncryptionEngine::ILiveEncryptionEngine* m_engine;
    CPassword m_password;
    TStrW m_workingFolder;
    TStrW m_mountDrive;
    uint32_t m_size = 650;
    uint32_t m_engineMaximum = 0;
    CTagMap m_files;
    TArray<TStrW> m_createdFiles;
    int32_t m_mediumKind = 0;   // 1: an ISO image is made of the working folder
    // The image step ended without an image: the working folder's files were left to the user.
    bool m_filesLeftToUser = false;
    // Where the starter files are taken from: the program's folder ('/' form, final '/'); the
    // tests point it at files of their own.
    TStrW m_programFolder;

private:
    uint32_t NeededSize() const;
};

// The usable part of a drive's free MiB (GetUsableFreeSpaceMB).
uint32_t UsableFromFreeMB(uint32_t freeMB, int smallDrive);
// The first of path, "stem (1)/", "stem (2)/" ... that is neither a folder nor a file.
TStrW MakeUniqueFolderPath(const wchar_t* path);
// Whether "mkisofs.exe" lies in the program's folder.
bool IsIsoMakerPresent(const wchar_t* programFolder);
// The cancel question of the builder's pages: 0 (cancel) on Yes, 40 (stay) on No.
[[nodiscard]] int AskCancelBuild(CUI* ui);
// Bytes of every file below the folder; 0 when it is no folder.
uint64_t GetFolderContentSize(const wchar_t* folder);
// The command line that makes the image of the folder with the ISO maker of the program folder,
// the maker's path quoted (MakeCommandLine); empty when the folder cannot be named in one.
TStrW MakeIsoCommandLine(const wchar_t* programFolder, const wchar_t* imagePath, const wchar_t* folder,
                         uint64_t contentSize);
// Runs the ISO maker of the program folder on the folder, the image's growth as progress. 0 when
// it ended with exit code 0 and the image holds at least the content; 50 without the maker,
// 1 when it could not be started, 40 when the sink cancelled (the maker is ended), 150 for an
// exit code other than 0 or a missing or short image.
[[nodiscard]] int MakeIsoImage(const wchar_t* programFolder, const wchar_t* imagePath, const wchar_t* folder, ICBFX* sink);
// Where Explorer is asked to show a folder ('/' form); tests record it instead.
using FolderOpener = void (*)(const wchar_t* folder);
FolderOpener SetFolderOpener(FolderOpener opener);
void OpenFolder(const wchar_t* folder);

} // namespace PortableSafe
} // namespace Velmorak
