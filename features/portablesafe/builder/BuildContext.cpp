// The build context of the portable safe builder: stage, starter files, size and target checks.
#include "features/portablesafe/builder/BuildContext.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/ProcessStart.h"
#include "core/resources/StringTable.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/system/ProcessStart.h"
#include "core/text/FormatChecked.h"
#include "core/text/TextConversion.h"
#include "core/threads/MessagePump.h"
#include "crypto/base/Progress.h"
#include "crypto/fileops/FileCopy.h"
#include "features/safe/drive/DriveWindows.h"
#include "features/portablesafe/builder/SizeText.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <algorithm>
#include <shellapi.h>
#include <string>

namespace Velmorak {
namespace PortableSafe {

const wchar_t PROPERTY_MAX_DRIVE_SIZE_MB[] = L"PortableSafe_dwMaxDriveSizeMB";
const wchar_t CONTAINER_NAME[] = L"wux.kbn";
const wchar_t IMAGE_NAME[] = L"Portable Safe.iso";
const wchar_t DONTSHOW_POST_COLLECTION[] = L"PortableSafe_PostCollection";
const wchar_t DONTSHOW_NT_COMPATIBILITY[] = L"PortableSafe_NT_Compatibility";

namespace {

int g_buildStage = 0;

// The starter files after the engine's own libraries: source below the program folder, target.
const wchar_t* const kStarterFiles[][2] = {
    {L"gdiplus.dll", L"gdiplus.dll"},
    {L"wux/starter.exe", L"starter.exe"},
    {L"wux/autorun.inf", L"autorun.inf"},
    {L"wux/kryvolsetup.exe", L"kryvolsetup.exe"},
    {L"ui.res", L"ui.res"},   // the program's main resource archive
    {L"FeaturePortableSafeMounter.res", L"starter.res"},
};

void Report(ICBFX* sink, int code, double value = 0.0)
{
    (void)NotifyCBFX(sink, code, value);   // the copies and the engine see a cancel themselves
}

int CountEntry(const wchar_t*, const wchar_t*, const wchar_t*, int, uintptr_t, uintptr_t, uintptr_t user)
{
    ++*reinterpret_cast<int*>(user);
    return RESULT_SUCCESS;
}

int AddFileSize(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t user)
{
    if (!isFolder)
        *reinterpret_cast<uint64_t*>(user) += GetFileSizeByPath(TStrW(root) + relative + name);
    return RESULT_SUCCESS;
}

// A folder that does not exist counts as empty.
bool HoldsNoEntry(const wchar_t* folder)
{
    if (!IsDirectory(folder))
        return true;
    int entries = 0;
    // a folder that cannot be listed counts as empty, as one that does not exist
    (void)EnumerateFilesRecursive(MakeSlashDirectoryPath(folder), L"", CountEntry, 0, 0,
                                  WALK_NO_RECURSION | WALK_SPECIAL_FOLDERS, reinterpret_cast<uintptr_t>(&entries));
    return entries == 0;
}

bool IsDriveRoot(const TStrW& folder)
{
    const int n = folder.GetLength();
    return n >= 2 && folder[n - 2] == L':' && IsDirectory(folder);
}

TStrW WindowsFolder(const TStrW& folder)
{
    return MakeBackslashPath(RemoveTrailingSlash(folder));
}

void ShellOpenFolder(const wchar_t* folder)
{
    (void)OpenFolderInExplorer(MakeBackslashPath(folder));   // a courtesy: the files are there either way
}

FolderOpener g_folderOpener = ShellOpenFolder;
TStrW g_programFolderOverride;

} // namespace

FolderOpener SetFolderOpener(FolderOpener opener)
{
    FolderOpener previous = g_folderOpener;
    g_folderOpener = opener ? opener : ShellOpenFolder;
    return previous;
}

void OpenFolder(const wchar_t* folder)
{
    g_folderOpener(folder);
}

void SetProgramFolderOverride(const wchar_t* folder)
{
    g_programFolderOverride = folder ? MakeSlashDirectoryPath(folder) : TStrW();
}

int GetBuildStage()
{
    return g_buildStage;
}

CPortableSafeBuildContext::CPortableSafeBuildContext(CProduct* product,
                                                     LiveEncryptionEngine::ILiveEncryptionEngine* engine)
    : m_product(product), m_engine(engine),
      m_programFolder(g_programFolderOverride.IsEmpty() ? MakeSlashDirectoryPath(GetModuleDir()) : g_programFolderOverride)
{
    m_workingFolder = MakeDefaultFolder(MakeSlashDirectoryPath(GetUserDesktopDir()));
    g_buildStage = 0;
    GetStarterFiles();
}

CPortableSafeBuildContext::~CPortableSafeBuildContext()
{
    // TStrW wipes itself; the order is that of the fields' importance to nobody but the reader
    m_createdFiles.RemoveAll();
    m_files.RemoveAll();
    m_mountDrive.Empty();
    m_workingFolder.Empty();
    m_password = CPassword();
}

int CPortableSafeBuildContext::SetBuildStage(int stage)
{
    bool allowed = false;
    switch (stage) {
    case 0: allowed = g_buildStage == 0; break;
    case 1: allowed = g_buildStage == 0 && !m_password.GetPassword().IsEmpty(); break;
    case 2: allowed = g_buildStage == 1 && IsFile(GetContainerPath()); break;
    case 3: allowed = g_buildStage == 2 && IsFile(GetContainerPath()); break;
    case 4: allowed = g_buildStage == 3; break;
    default: allowed = true; break;
    }
    if (!allowed)
        return 1;
    g_buildStage = stage;
    return 0;
}

void CPortableSafeBuildContext::GetStarterFiles()
{
    if (m_files.GetCount())
        return;
    TArray<TStrW> engineFiles;
    if (m_engine)
        (void)m_engine->GetEngineFiles(engineFiles);   // the list is what it filled
    for (const TStrW& name : engineFiles)
        m_files.SetTag(name, name);
    for (const auto& file : kStarterFiles)
        m_files.SetTag(file[0], file[1]);
}

uint64_t CPortableSafeBuildContext::GetStarterFilesSize() const
{
    uint64_t total = 0;
    for (int i = 0; i < m_files.GetCount(); ++i)
        total += GetFileSizeByPath(m_programFolder + m_files.GetKeyAt(i));
    return total;
}

uint32_t CPortableSafeBuildContext::GetMinimumSize() const
{
    return uint32_t(GetStarterFilesSize() >> 20) + STARTER_RESERVE_MB;
}

uint32_t CPortableSafeBuildContext::GetConfiguredMaximum() const
{
    const int configured = m_product ? m_product->GetNumberProperty(PROPERTY_MAX_DRIVE_SIZE_MB, 0) : 0;
    if (configured <= 0 || uint32_t(configured) > MAXIMUM_MEDIUM_SIZE_MB)
        return MAXIMUM_MEDIUM_SIZE_MB;
    return uint32_t(configured);
}

uint32_t CPortableSafeBuildContext::GetEngineMaximum()
{
    if (!m_engineMaximum && m_engine)
        m_engineMaximum = m_engine->GetLargestVolumeSize();
    return m_engineMaximum;
}

uint32_t UsableFromFreeMB(uint32_t freeMB, int smallDrive)
{
    const uint32_t share = uint32_t(uint64_t(freeMB) * 95 / 100);
    if (freeMB > 15)
        return std::max(share, freeMB - 10);
    return smallDrive ? share : 0;
}

uint32_t CPortableSafeBuildContext::GetUsableFreeSpaceMB(const wchar_t* path, int smallDrive) const
{
    DWORD freeMB = 0;
    const TStrW drive = GetPathDrive(path);
    if (drive.IsEmpty() || GetDeviceSpaceMB(drive, nullptr, &freeMB, nullptr, nullptr, nullptr) != RESULT_SUCCESS)
        freeMB = 0;
    return UsableFromFreeMB(freeMB, smallDrive);
}

int CPortableSafeBuildContext::CheckSize(uint32_t sizeMB, int removable)
{
    if (sizeMB < GetMinimumSize())
        return SIZE_BELOW_MINIMUM;
    if (!removable && sizeMB > GetConfiguredMaximum())
        return SIZE_ABOVE_CONFIGURED_MAXIMUM;
    if (sizeMB > GetEngineMaximum())
        return SIZE_ABOVE_ENGINE_MAXIMUM;
    if (removable && sizeMB > GetUsableFreeSpaceMB(m_workingFolder, 0))
        return SIZE_ABOVE_FREE_SPACE;
    if (sizeMB > 4000)
        return SIZE_WARNING_FAT32;
    if (sizeMB > 2000)
        return SIZE_WARNING_9X;
    return RESULT_SUCCESS;
}

TStrW CPortableSafeBuildContext::GetSizeMessage(int code, int removable)
{
    switch (code) {
    case SIZE_BELOW_MINIMUM:
        return FormatChecked(LoadStringTableText(L"IDS_WUX_ERR_MINSIZE"), {GetMinimumSize()});
    case SIZE_ABOVE_CONFIGURED_MAXIMUM:
        return FormatChecked(LoadStringTableText(L"IDS_WUX_ERR_MAXSIZE"), {GetConfiguredMaximum()});
    case SIZE_ABOVE_ENGINE_MAXIMUM:
        return FormatChecked(LoadStringTableText(L"IDS_WUX_ERR_MAXSIZE_ENGINE"), {GetEngineMaximum()});
    case SIZE_ABOVE_FREE_SPACE: {
        CTagMap tags(L"FREESPACEMB", FormatSizeMB(GetUsableFreeSpaceMB(m_workingFolder, 0)));
        return tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_FREESPACE_LOW_ON_DEVICE_SHORT"));
    }
    case SIZE_WARNING_FAT32:
        return LoadStringTableText(L"IDS_WUX_WARNING_SIZE_FAT32");
    case SIZE_WARNING_9X:
        return LoadStringTableText(L"IDS_WUX_WARNING_SIZE_9X");
    default:
        return TStrW(L"?");
    }
}

TStrW CPortableSafeBuildContext::MakeDefaultFolder(const wchar_t* baseFolder) const
{
    const TStrW name = LoadStringTableText(L"IDS_WUX_DEFAULTFOLDER");
    return MakeUniqueFolderPath(MakeSlashDirectoryPath(baseFolder) + name + L"/");
}

uint32_t CPortableSafeBuildContext::NeededSize() const
{
    return m_mediumKind == 1 ? m_size * 2 : m_size;
}

int CPortableSafeBuildContext::CheckTarget(const wchar_t* target, int removable)
{
    // syntax first: a UNC path or a relative one is refused before anything on disk is asked
    const TStrW folder(target ? target : L"");
    const TStrW drive = GetPathDrive(folder);
    if (!IsFolderPath(folder) || drive.IsEmpty())
        return TARGET_INVALID;
    if (!removable && IsDirectory(folder))
        return TARGET_EXISTS;
    if (IsDeviceNetwork(drive))
        return TARGET_ON_NETWORK;
    if (removable && GetUsableFreeSpaceMB(folder, 1) < GetMinimumSize())
        return TARGET_NO_ROOM;
    if (!removable && GetUsableFreeSpaceMB(folder, 0) < NeededSize())
        return TARGET_NO_ROOM;
    if (removable && IsFile(CombinePath(folder, CONTAINER_NAME, 0)))
        return TARGET_HOLDS_SAFE;
    return RESULT_SUCCESS;
}

TStrW CPortableSafeBuildContext::GetTargetErrorText(int code, const wchar_t* target, int removable)
{
    switch (code) {
    case TARGET_HOLDS_SAFE: return LoadStringTableText(L"IDS_WUX_ERR_FILEEXISTS");
    case TARGET_INVALID: return LoadStringTableText(L"IDS_WUX_ERR_INVALIDPATH");
    case TARGET_EXISTS: return LoadStringTableText(L"IDS_WUX_ERR_DIRECTORYEXISTS");
    case TARGET_ON_NETWORK: return LoadStringTableText(L"IDS_WUX_ERR_KBN_NO_NETWORK_DRIVES");
    case TARGET_NO_ROOM: {
        const TStrW text = LoadStringTableText(removable ? L"IDS_WUX_ERR_FREESPACE_LOW_ON_REMOVABLE_DEVICE"
                                                         : L"IDS_WUX_ERR_FREESPACE_LOW_ON_DEVICE");
        const uint32_t need = NeededSize() ? NeededSize() : GetMinimumSize();
        return FormatChecked(text, {GetPathDrive(target), GetUsableFreeSpaceMB(target, removable), need});
    }
    default:
        return TStrW(L"?");
    }
}

int CPortableSafeBuildContext::SetTarget(CUI* ui, const wchar_t* target, int removable)
{
    const int code = CheckTarget(target, removable);
    if (code == RESULT_SUCCESS) {
        m_workingFolder = target;
        return RESULT_SUCCESS;
    }
    if (ui)
        ui->ErrorDlg(GetTargetErrorText(code, target, removable), 0);
    return code;
}

int CPortableSafeBuildContext::CopyStarterFiles(CUI* ui, ICBFX* sink)
{
    (void)ReportLine(sink, CBFX_PHASE_NAME, L"COPY");   // a phase's name is news: positions carry the cancel
    Report(sink, CBFX_BEGIN_RANGE, double(m_files.GetCount()));
    m_createdFiles.RemoveAll();
    int result = RESULT_SUCCESS;
    for (int i = 0; i < m_files.GetCount(); ++i) {
        const TStrW key = m_files.GetKeyAt(i);
        TStrW name = m_files.GetValueAt(i);
        if (name.IsEmpty()) {
            const int slash = key.ReverseFind(L'/');
            name = slash >= 0 ? key.Mid(slash + 1) : key;
        }
        const TStrW source = m_programFolder + key;
        const TStrW target = m_workingFolder + name;
        // a file the user had is his: replaced only when he says so, and never deleted later
        const bool existed = GetFileAttributesW(MakeBackslashPath(target)) != INVALID_FILE_ATTRIBUTES;
        if (existed) {
            const CTagMap tags(L"FILE", MakeBackslashPath(target));
            if (!ui || !ui->AskYesNo(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ASK_REPLACE_FILE")), 0, L"", 0)) {
                result = RESULT_USER_CANCELED;
                break;
            }
        }
        Report(sink, CBFX_BEGIN_STEP, 1.0);
        result = Encryption::CopyFileWithProgress(sink, source, target, 0, 1, 0);
        Report(sink, CBFX_END_STEP);
        if (result == RESULT_SUCCESS) {
            if (!existed)
                m_createdFiles.Add(target);
            continue;
        }
        if (result != RESULT_USER_CANCELED && ui) {
            const CTagMap tags(L"FILE", key);
            ui->ErrorDlg(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_FILECOPY")), result);
        }
        break;   // a cancelled copy ends the step as a failed one does
    }
    Report(sink, CBFX_END_RANGE);
    return result;
}

int CPortableSafeBuildContext::CreateContainer(CUI* ui, ICBFX* sink)
{
    int result = CopyStarterFiles(ui, sink);
    if (result != RESULT_SUCCESS)
        return result;
    (void)ReportLine(sink, CBFX_PHASE_NAME, L"FORMAT");   // as COPY
    Report(sink, CBFX_BEGIN_RANGE, 100.0);
    Report(sink, CBFX_BEGIN_STEP, 100.0);
    const uint32_t starterMB = uint32_t(GetStarterFilesSize() >> 20);
    const uint32_t containerMB = m_size > starterMB + 1 ? m_size - starterMB - 1 : 0;
    result = m_engine ? m_engine->Format(GetContainerPath(), m_password, containerMB, sink) : RESULT_OBJECT_NOT_INIT;
    m_createdFiles.Add(GetContainerPath());   // a partly written container goes with the clean-up
    // The engine mounts a new container to give it a file system and fails the format when it is
    // refused the unmount (a window or a program holding the new drive), though the safe is made:
    // the release tries once more, and the safe is never left mounted.
    TStrW heldOn;
    const int released = ReleaseContainer(&heldOn);
    Report(sink, CBFX_END_STEP);
    Report(sink, CBFX_END_RANGE);
    const bool made = result == RESULT_SUCCESS || result == RESULT_DEVICE_INUSE;
    if (made && released != RESULT_SUCCESS) {
        if (ui)
            ui->ErrorDlg(CTagMap(L"DEVICE", heldOn).ExpandText(LoadStringTableText(L"IDS_WUX_ERR_UNMOUNT")), released);
        return released;
    }
    if (made) {
        if (g_buildStage == 1 && IsFile(GetContainerPath()))
            (void)SetBuildStage(2);   // the condition above is the one the stage asks for
        return RESULT_SUCCESS;
    }
    if (result != RESULT_USER_CANCELED && ui)
        ui->ErrorDlg(LoadStringTableText(L"IDS_WUX_ERR_FORMAT"), result);
    return result;
}

int CPortableSafeBuildContext::UnmountSafe(CUI* ui, int ask)
{
    const CTagMap tags(L"DEVICE", m_mountDrive);
    if (ask && ui) {
        int entries = 0;
        // a drive that cannot be listed counts as empty: the question is only asked for content
        (void)EnumerateFilesRecursive(MakeSlashDirectoryPath(m_mountDrive), L"", CountEntry, 0, 0, 0,
                                      reinterpret_cast<uintptr_t>(&entries));
        const int yes = entries ? ui->AskYesNo(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ASK_COPYCOMPLETE")), 1,
                                               DONTSHOW_POST_COLLECTION, 1)
                                : ui->AskYesNo(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ASK_NOFILES_CONTINUE")),
                                               0, L"", 0);
        if (!yes)
            return RESULT_USER_CANCELED;
    }
    (void)Safe::CloseDriveWindows(m_mountDrive);   // a window left open shows as the unmount's own refusal
    Sleep(100);
    const int result = m_engine ? m_engine->Unmount(m_mountDrive, 1) : RESULT_OBJECT_NOT_INIT;
    if (result == RESULT_DEVICE_INUSE) {
        if (ui)
            (void)ui->ShowInformation(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_DEVICE_INUSE")), L"", 0);   // a notice
    } else if (result != RESULT_SUCCESS) {
        if (ui)
            ui->ErrorDlg(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_UNMOUNT")), result);
    } else if (g_buildStage == 3) {
        (void)SetBuildStage(4);   // stage 3 is the one stage 4 follows
    }
    return result;
}

int CPortableSafeBuildContext::ReleaseContainer(TStrW* heldOn)
{
    const TStrW drive = m_engine ? m_engine->GetContainerDrive(GetContainerPath()) : TStrW();
    if (heldOn)
        *heldOn = drive;
    if (drive.IsEmpty())
        return RESULT_SUCCESS;
    if (Safe::CloseDriveWindows(drive) > 0)
        Sleep(100);   // as before every unmount: the closed windows let go of the drive
    return m_engine->Unmount(drive, 1);
}

int CPortableSafeBuildContext::DeleteCreatedFiles(const wchar_t* folder, int removeFolder)
{
    int result = RESULT_SUCCESS;
    for (const TStrW& file : m_createdFiles) {
        result = DeleteFileObject(file);
        if (result != RESULT_SUCCESS)
            break;
    }
    m_createdFiles.RemoveAll();
    const TStrW path = MakeSlashDirectoryPath(folder);
    if (result == RESULT_SUCCESS && removeFolder && HoldsNoEntry(path) && !IsDriveRoot(path))
        return DeleteDirectoryTree(path);
    return result;
}

void CPortableSafeBuildContext::Cleanup(CUI* ui)
{
    // the files stay after the image step: "deleted" would be untrue (a failure said where they are)
    if (g_buildStage == 0 || m_filesLeftToUser)
        return;
    if (g_buildStage == 3)
        (void)UnmountSafe(ui, 0);   // it shows its own failures; the cleanup below goes on
    // A container the engine still holds is not deleted under its mount, which would then show
    // a drive of nothing; the user is told that the clean-up did not finish.
    const int released = ReleaseContainer(nullptr);
    if (released != RESULT_SUCCESS) {
        TArray<TStrW> deletable;
        for (const TStrW& file : m_createdFiles)
            if (CompareNoCase(file, GetContainerPath()) != 0)
                deletable.Add(file);
        m_createdFiles = deletable;
    }
    int result = DeleteCreatedFiles(m_workingFolder, released == RESULT_SUCCESS);
    if (result == RESULT_SUCCESS)
        result = released;
    if (!ui)
        return;
    if (result != RESULT_SUCCESS)
        ui->ErrorDlg(FormatChecked(LoadStringTableText(L"IDS_WUX_ERR_CLEANUP"), {WindowsFolder(m_workingFolder)}),
                     result);
    else
        (void)ui->ShowInformation(LoadStringTableText(L"IDS_WUX_MSG_BUILD_CANCELED"), L"", 0);   // a notice
}

TStrW CPortableSafeBuildContext::GetImagePath() const
{
    return MakeSlashDirectoryPath(m_workingFolder) + IMAGE_NAME;
}

int CPortableSafeBuildContext::FinalizeMedium(CUI* ui, ICBFX* sink)
{
    if (m_mediumKind != 1)
        return RESULT_SUCCESS;
    const TStrW image = GetImagePath();
    const int result = MakeIsoImage(m_programFolder, image, m_workingFolder, sink);
    if (result == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    // what the image maker left is no image; the filled safe and its starter files are the
    // user's work and stay, so the clean-up of the ended run has nothing of them to delete
    (void)DeleteFileObject(image);
    m_createdFiles.RemoveAll();
    m_filesLeftToUser = true;
    if (result != RESULT_USER_CANCELED && ui) {
        const CTagMap tags(L"FOLDER", WindowsFolder(m_workingFolder));
        ui->ErrorDlg(tags.ExpandText(LoadStringTableText(L"IDS_WUX_ERR_MAKEISO")), result);
    }
    return result;
}

uint64_t GetFolderContentSize(const wchar_t* folder)
{
    const TStrW root = MakeSlashDirectoryPath(folder ? folder : L"");
    if (!folder || !IsDirectory(root))
        return 0;
    uint64_t total = 0;
    // what cannot be listed is not counted: the size is an estimate for the medium's choice
    (void)EnumerateFilesRecursive(root, L"", AddFileSize, 0, 0, 0, reinterpret_cast<uintptr_t>(&total));
    return total;
}

TStrW MakeIsoCommandLine(const wchar_t* programFolder, const wchar_t* imagePath, const wchar_t* folder,
                         uint64_t contentSize)
{
    // the folder goes without its final separator: a backslash before the closing quote would
    // make the quote part of the argument for the run time that splits it
    const TStrW arguments = TStrW(contentSize >= IMAGE_UDF_THRESHOLD ? L"-udf " : L"") + L"-joliet-long -o \"" +
                            MakeBackslashPath(imagePath) + L"\" \"" + WindowsFolder(MakeSlashDirectoryPath(folder)) + L"\"";
    // the program quoted: a blank in its folder must not start a program named by the folder's head
    TStrW commandLine;
    if (MakeCommandLine(MakeSlashDirectoryPath(programFolder) + L"mkisofs.exe", arguments, commandLine) != RESULT_SUCCESS)
        return TStrW();   // a folder no command line can name: nothing is started
    return commandLine;
}

int MakeIsoImage(const wchar_t* programFolder, const wchar_t* imagePath, const wchar_t* folder, ICBFX* sink)
{
    if (!IsIsoMakerPresent(programFolder))
        return RESULT_NOT_SUPPORTED;
    const uint64_t total = GetFolderContentSize(folder);
    const TStrW commandLine = MakeIsoCommandLine(programFolder, imagePath, folder, total);
    Report(sink, CBFX_BEGIN_RANGE, double(total));
    (void)ReportLine(sink, CBFX_PHASE_NAME, L"MAKEISO");   // as COPY
    CProcessStartContext process;
    if (ExecuteProcess(commandLine, false, true, MakeBackslashPath(RemoveTrailingSlash(MakeSlashDirectoryPath(programFolder))),
                       nullptr, nullptr, process) != 0) {
        Report(sink, CBFX_END_RANGE);
        return RESULT_ERROR;
    }
    int result = RESULT_SUCCESS;
    for (;;) {
        PumpMessages();
        Sleep(1);
        const uint64_t written = std::min(GetFileSizeByPath(imagePath), total);
        if (NotifyCBFX(sink, CBFX_POSITION, double(written)) == RESULT_USER_CANCELED) {
            TerminateProcess(process.m_process.hProcess, 1);
            WaitForSingleObject(process.m_process.hProcess, 5000);
            result = RESULT_USER_CANCELED;
            break;
        }
        if (WaitForSingleObject(process.m_process.hProcess, 10) != WAIT_TIMEOUT)
            break;
    }
    Report(sink, CBFX_END_RANGE);
    if (result != RESULT_SUCCESS)
        return result;
    DWORD exitCode = 1;
    if (!GetExitCodeProcess(process.m_process.hProcess, &exitCode) || exitCode != 0 || !IsFile(imagePath) ||
        GetFileSizeByPath(imagePath) < total)
        return RESULT_EXECUTE_FAILED;
    return RESULT_SUCCESS;
}

TStrW MakeUniqueFolderPath(const wchar_t* path)
{
    const TStrW folder = MakeSlashDirectoryPath(path);
    const TStrW stem = RemoveTrailingSlash(folder);
    TStrW candidate = folder;
    for (unsigned n = 1; IsDirectory(candidate) || IsFile(RemoveTrailingSlash(candidate)); ++n)
        candidate = stem + L" (" + TStrW(std::to_wstring(n).c_str()) + L")/";
    return candidate;
}

bool IsIsoMakerPresent(const wchar_t* programFolder)
{
    return IsFile(MakeSlashDirectoryPath(programFolder) + L"mkisofs.exe");
}

int AskCancelBuild(CUI* ui)
{
    if (!ui)
        return RESULT_SUCCESS;
    // No is the default: Enter must not throw the run away
    return ui->AskYesNo(LoadStringTableText(L"IDS_WUX_ASK_CANCEL_BUILD"), 0, L"", 0) ? RESULT_SUCCESS
                                                                                 : RESULT_USER_CANCELED;
}

} // namespace PortableSafe
} // namespace Velmorak
