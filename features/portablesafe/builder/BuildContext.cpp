// The build context of the portable safe builder: stage, starter files, size and target checks.
#include "features/portablesafe/builder/BuildContext.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/text/FormatChecked.h"
#include "features/portablesafe/builder/SizeText.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <algorithm>
#include <string>

namespace Velmorak {
namespace PortableSafe {

const wchar_t PROPERTY_MAX_DRIVE_SIZE_MB[] = L"PortableSafe_dwMaxDriveSizeMB";
const wchar_t CONTAINER_NAME[] = L"wux.kbn";

namespace {

int g_buildStage = 0;

// The starter files after the engine's own libraries: source below the program folder, target.
const wchar_t* const kStarterFiles[][2] = {
    {L"gdiplus.dll", L"gdiplus.dll"},
    {L"wux/starter.exe", L"starter.exe"},
    {L"wux/autorun.inf", L"autorun.inf"},
    {L"wux/kryvolsetup.exe", L"kryvolsetup.exe"},
    {L"VelmorakUI.res", L"ui.res"},
    {L"FeaturePortableSafeMounter.res", L"starter.res"},
};

} // namespace

int GetBuildStage()
{
    return g_buildStage;
}

CPortableSafeBuildContext::CPortableSafeBuildContext(CProduct* product,
                                                     LiveEncryptionEngine::ILiveEncryptionEngine* engine)
    : m_product(product), m_engine(engine), m_programFolder(MakeSlashDirectoryPath(GetModuleDir()))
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
