// The safe wizards' context: name and container checks, sizes, the proposed container, the
// formatting and the clean-up of a cancelled setup.
#include "features/safe/wizard/SafeContext.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/files/TextFile.h"
#include "core/placeholders/TagMap.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <shlwapi.h>

namespace Velmorak {

namespace LiveEncryptionEngine {

int CPasswordValidatorKBN::Validate(const CPassword& password)
{
    return m_engine->CheckPassword(m_containerPath, password);
}

} // namespace LiveEncryptionEngine

namespace Safe {

namespace {

bool HasContainerExtension(const TStrW& path)
{
    const TStrW extension = GetFileExtension(path).ToLower();
    return extension == TStrW(L"kbn") || extension == TStrW(L"gvw");
}

} // namespace

CSafeContext::CSafeContext(ILiveEncryptionEngine* engine, uint32_t maximumSizeMiB, TArray<TStrW>* containerFiles,
                           TArray<TStrW>* safeIDs, TStrW containerTemplate, CProduct* product)
    : CPasswordValidatorKBN(TStrW(), engine), m_engine(engine), m_product(product),
      m_containerTemplate(containerTemplate), m_minimumSizeMiB(engine->GetMinimumContainerSize()),
      m_maximumSizeMiB(maximumSizeMiB), m_containerFiles(containerFiles), m_safeIDs(safeIDs)
{
}

int CSafeContext::ValidateNewID(TStrW name)
{
    if (name.IsEmpty())
        return RESULT_ITEM_NOT_SPECIFIED;
    if (name.GetLength() > SAFE_ID_LONGEST)
        return RESULT_PARAMETER_TOOLONG;
    if (ValidateSafeID(name) != RESULT_SUCCESS)
        return RESULT_ITEM_INVALIDID;
    if (m_safeIDs) {
        const TStrW lower = name.ToLower();
        for (const TStrW& existing : *m_safeIDs) {
            if (existing.ToLower() == lower)
                return RESULT_ITEM_EXISTS;
        }
    }
    return RESULT_SUCCESS;
}

int CSafeContext::ValidateContainerPath(const TStrW& given)
{
    const TStrW path = MakeSlashPath(given);
    if (path.IsEmpty())
        return RESULT_FILE_NOTSPECIFIED;
    const TStrW folder = GetFileObjectPathComponent(path);
    const TStrW name = GetFileNameComponent(path);
    if (!IsFolderPath(folder) || name.IsEmpty() || name.ContainsAnyOf(L"\\/:*?<>|"))
        return RESULT_PARAMETER_INVALID;
    if (m_product && m_product->GetNumberProperty(L"Safe_bAllowNetworkCreation", 0) != 0 &&
        IsDeviceNetwork(GetPathDrive(path)))
        return RESULT_DEVICE_NETWORK;
    if (PathIsUNCW(MakeBackslashPath(folder)))
        return RESULT_SAFE_UNC_PATH;
    return RESULT_SUCCESS;
}

int CSafeContext::ValidateExistingContainer(TStrW given)
{
    const int checked = ValidateContainerPath(given);
    if (checked != RESULT_SUCCESS)
        return checked;
    const TStrW path = MakeSlashPath(given);
    if (!IsFile(path))
        return RESULT_FILE_NOTFOUND;
    if (m_containerFiles) {
        // the same file under another case or its short name is still that safe's container
        for (const TStrW& file : *m_containerFiles) {
            if (IsSameFile(file, path))
                return RESULT_FILE_INUSE;
        }
    }
    if (!HasContainerExtension(path))
        return RESULT_FORMAT_UNKNOWN;
    return RESULT_SUCCESS;
}

int CSafeContext::ValidateNewContainer(TStrW given)
{
    const int checked = ValidateContainerPath(given);
    if (checked != RESULT_SUCCESS)
        return checked;
    const TStrW path = MakeSlashPath(given);
    if (IsFile(path))
        return RESULT_FILE_EXISTS;
    if (!HasContainerExtension(path))
        return RESULT_FORMAT_UNKNOWN;
    return RESULT_SUCCESS;
}

int CSafeContext::FormatContainer(ICBFX* sink)
{
    return m_engine->Format(GetContainerPath(), m_password, m_sizeMiB, sink);
}

void CSafeContext::ReportFormatResult(CUI* ui, int result)
{
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED)
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_FORMAT"), 0);
}

int CSafeContext::Format(CUI* ui, ICBFX* sink)
{
    const int result = FormatContainer(sink);
    ReportFormatResult(ui, result);
    return result;
}

uint32_t CSafeContext::GetSize()
{
    if (m_sizeMiB == 0) {
        m_sizeMiB = GetAvailableSize() / 2;
        if (m_sizeMiB > GetMaximumSize())
            m_sizeMiB = GetMaximumSize();
    }
    return m_sizeMiB;
}

uint32_t CSafeContext::FreeSpaceOf(const TStrW& drive)
{
    DWORD total = 0, free = 0, available = 0, used = 0, usedOnDisk = 0;
    if (GetDeviceSpaceMB(drive, &total, &free, &available, &used, &usedOnDisk) != RESULT_SUCCESS)
        return 0;
    return available;
}

uint32_t CSafeContext::GetAvailableSize()
{
    const TStrW drive = GetPathDrive(m_containerPath);
    const uint32_t candidate = uint32_t(double(FreeSpaceOf(drive)) * 0.9);
    const uint32_t limit = m_engine->GetMaximumContainerSize(drive);
    return candidate < limit ? candidate : limit;
}

uint32_t CSafeContext::GetLargestVolumeSize()
{
    return m_engine->GetLargestVolumeSize();
}

TStrW CSafeContext::GetProposedContainerPath()
{
    if (!m_containerPath.IsEmpty() && !IsFile(m_containerPath))
        return m_containerPath;
    CTagMap tags;
    tags.SetTag(L"SAFEID", m_safeID);
    return MakeNumberedFileName(tags.Expand(m_containerTemplate));
}

void CSafeContext::SetContainerPath(const TStrW& path)
{
    m_containerPath = MakeSlashPath(path);
}

int CSafeSetupContext::AskCancel(CUI* ui)
{
    return ui->AskYesNo(ui->LoadString(L"IDS_SAFE_SETUP_ASK_CANCEL"), 0, L"", 0) ? RESULT_SUCCESS
                                                                                  : RESULT_USER_CANCELED;
}

int CSafeSetupContext::FormatContainer(ICBFX* sink)
{
    // a file that was there before is never ours to remove, whatever the engine then says
    const TStrW path = GetContainerPath();
    m_formattedPath = IsFile(path) ? TStrW() : path;
    return CSafeContext::FormatContainer(sink);
}

void CSafeSetupContext::OnCanceled(CUI* ui)
{
    const TStrW path = GetContainerPath();
    if (!path.IsEmpty() && path == m_formattedPath && IsFile(path))
        (void)DeleteFileObject(path);   // a file that stays is the user's to see; the message follows
    m_formattedPath = TStrW();
    // a notice: nothing follows from how it was closed
    (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_SETUP_MSG_CANCELED"), L"", 0);
}

} // namespace Safe
} // namespace Velmorak
