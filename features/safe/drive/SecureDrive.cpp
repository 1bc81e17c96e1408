// The secure drive: its key, state, letters, workers and the open-or-close toggle.
#include "features/safe/drive/SecureDrive.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/TextFile.h"
#include "core/registry/Registry.h"
#include "core/system/WindowsVersion.h"
#include "core/text/FormatChecked.h"
#include "features/safe/drive/DriveWindows.h"
#include "features/safe/drive/DriveWorkers.h"
#include "features/safe/drive/MultidriveSafe.h"
#include "features/safe/drive/SafeResize.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

namespace {

const wchar_t kDefaultLetter[] = L"X:";

bool IsListed(const TArray<TStrW>* list, const TStrW& text)
{
    if (!list)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        if ((*list)[i].ToUpper() == text.ToUpper())
            return true;
    }
    return false;
}

// "Y:", and "Y:" with nothing after the colon.
bool IsBareDeviceName(const TStrW& text)
{
    return text.GetLength() >= 2 && text.ReverseFind(L':') == text.GetLength() - 1;
}

TStrW LetterName(wchar_t letter)
{
    const wchar_t name[3] = {letter, L':', 0};
    return TStrW(name);
}

bool IsLetterFree(wchar_t letter)
{
    const wchar_t root[4] = {letter, L':', L'\\', 0};
    const UINT type = GetDriveTypeW(root);
    return type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR;
}

} // namespace

int ValidateSafeID(const TStrW& name)
{
    if (name.IsEmpty() || name.ContainsAnyOf(L"\\/:*?<>|\""))
        return RESULT_ITEM_INVALIDID;
    return RESULT_SUCCESS;
}

CSecureDrive::CSecureDrive(IMultidriveSafe* owner, CProduct* product, ILiveEncryptionEngine* engine,
                           CSafeResources* resources, TStrW safeID, uint32_t maxSizeMiB)
    : m_resources(resources), m_maxSizeMiB(maxSizeMiB), m_product(product), m_engine(engine), m_owner(owner),
      m_safeID(safeID)
{
    m_config.SetPath(GetEnumKeyPath() + m_safeID);
    if (!m_maxSizeMiB && m_engine)
        m_maxSizeMiB = m_engine->GetMaximumVolumeSize();
    Refresh();
}

CSecureDrive::~CSecureDrive() = default;

TStrW CSecureDrive::GetEnumKeyPath()
{
    CConfig* config = m_product ? m_product->GetConfig() : nullptr;
    return (config ? config->GetPath() : TStrW()) + L"/Safe/Enum/";
}

int CSecureDrive::SetID(TStrW name)
{
    const int result = ValidateSafeID(name);
    if (result != RESULT_SUCCESS)
        return result;
    m_config.SetID(name);
    return RESULT_SUCCESS;
}

int CSecureDrive::DeleteConfiguration()
{
    return DeleteConfigKeyTree(HKEY_CURRENT_USER, m_config.GetPath());
}

int CSecureDrive::QueryMounted()
{
    return m_engine->IsDriveMounted(m_config.GetDevice()) && m_engine->IsContainerMounted(m_config.GetFile()) ? 1
                                                                                                                : 0;
}

void CSecureDrive::Refresh()
{
    if (m_busy || !QueryMounted())
        return;
    m_open = 1;
    m_busy = 0;
    m_driveLetter = m_config.GetDevice();
}

int CSecureDrive::OpenWithOwnerLists(CUI* ui, CPassword* password, int quiet, int readOnly)
{
    TArray<TStrW> devices, files, ids;
    if (m_owner)
        (void)m_owner->GetReservedLists(&devices, &files, &ids);   // always 0
    return Open(ui, password, &devices, &files, &ids, quiet, readOnly);
}

int CSecureDrive::OpenOrClose(CUI* ui, TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids)
{
    if (m_busy)
        return RESULT_SERVER_BUSY;
    if (m_open)
        return Close(ui, 0);
    int readOnly = 0;
    CPassword password = GetPasswordInfo();
    int result = Open(ui, &password, devices, files, ids, 0, readOnly);
    while (m_product && m_product->GetNumberProperty(L"Safe_bAllowNetworkCreation", 0) != 0 &&
           result == RESULT_DEVICE_INUSE) {
        const int answer =
            ui->AskCustomButtons(ui->LoadString(L"IDS_SAFE_ASK_MOUNT_READ_ONLY"), 0, ui->LoadString(L"IDS_DLG_YES"),
                                 ui->LoadString(L"IDS_DLG_NO"), ui->LoadString(L"IDS_DLG_REPEAT"), 1);
        // Yes and Repeat try again; No, a closed box or a failed question end the loop
        if (answer == 1)
            readOnly = 1;
        else if (answer == 3)
            readOnly = 0;
        else
            break;
        result = Open(ui, &password, devices, files, ids, 0, readOnly);
    }
    return result;
}

int CSecureDrive::Resize(CUI* ui)
{
    if (!IsAvailable()) {
        ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_NOTINITIALIZED"), L"", 0);
        return RESULT_SUCCESS;
    }
    if (m_open) {
        ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_RESIZE_WRONGSTATUS"), L"", 0);
        return RESULT_SERVER_STATUS;
    }
    ISafeResizeWizard* wizard = GetSafeResizeWizard();
    if (!wizard)
        return RESULT_NOT_INSTALLED;
    TArray<TStrW> devices, files, names;
    if (m_owner)
        (void)m_owner->GetReservedLists(&devices, &files, &names);   // always 0
    CSafeSetupRequest request;
    request.engine = m_engine;
    request.product = m_product;
    request.maxSizeMiB = m_maxSizeMiB;
    request.files = &files;
    request.names = &names;
    request.containerTemplate = GetDefaultContainerTemplate();
    request.safeID = GetID();
    return wizard->RunResize(ui, this, request);
}

CPassword CSecureDrive::GetPasswordInfo()
{
    if (!m_open && !m_busy) {
        // the container may have changed hands since: ask it again while it is not mounted
        CPassword info;
        (void)m_engine->GetPasswordInfo(m_config.GetFile(), info);   // no container: no type and no identifier
        m_passwordInfo = info;
    }
    CPassword copy(m_passwordInfo);
    copy.SetPassword(TStrW());
    return copy;
}

int CSecureDrive::Validate(const CPassword& candidate)
{
    return m_engine->CheckPassword(m_config.GetFile(), candidate);
}

TStrW CSecureDrive::GetContainerPath()
{
    const TStrW file = m_config.GetFile();
    if (!file.IsEmpty() || !m_product)
        return file;
    return MakeNumberedFileName(m_product->GetUserApplicationDataDirectory() + GetID() + L".kbn");
}

int CSecureDrive::IsAvailable()
{
    if (m_open)
        return 1;
    const TStrW path = GetContainerPath();
    return !path.IsEmpty() && IsFile(path) ? 1 : 0;
}

TStrW CSecureDrive::PickDriveLetter(const TArray<TStrW>* devices)
{
    const TStrW device = m_config.GetDevice();
    if (IsBareDeviceName(device))
        return device;
    const TStrW preferred(kDefaultLetter);
    if (!IsDevice(preferred) && !IsListed(devices, preferred))
        return preferred;
    for (wchar_t letter = L'Z'; letter >= L'B'; --letter) {
        const TStrW name = LetterName(letter);
        if (!IsDevice(name) && !IsListed(devices, name))
            return name;
    }
    return preferred;
}

int CSecureDrive::ChooseDriveLetter(CUI* ui, TStrW* letter, int inform)
{
    TArray<TStrW> free;
    for (wchar_t l = L'A'; l <= L'Z'; ++l) {
        if (IsLetterFree(l))
            free.Add(LetterName(l));
    }
    TStrW preferred = m_config.GetDevice().ToUpper();
    if (preferred.IsEmpty())
        preferred = kDefaultLetter;
    if (free.GetCount() == 0 || IsListed(&free, preferred))
        return RESULT_SUCCESS;
    const TStrW chosen = free[free.GetCount() - 1].ToUpper();
    if (inform && ui) {
        const TStrW id = GetID();
        ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_USING_OTHER_DEVICE"), {preferred, id, id, chosen}),
                            L"", 0);
    }
    if (letter)
        *letter = chosen;
    m_config.SetDevice(chosen);
    return RESULT_SUCCESS;
}

int CSecureDrive::MountOnThread(TStrW* letter, TStrW* path, CPassword* password, int readOnly)
{
    CMountThread worker(m_engine, *letter, *path, *password, readOnly);
    if (!CanStartWorker() || !worker.Start(THREAD_PRIORITY_NORMAL))
        return worker.GetResult();
    PumpWhileRunning(worker);
    return worker.GetResult();
}

int CSecureDrive::UnmountOnThread(int, TStrW* letter)
{
    CUnmountThread worker(m_engine, *letter, 1);
    if (!CanStartWorker() || !worker.Start(THREAD_PRIORITY_NORMAL))
        return worker.GetResult();
    PumpWhileRunning(worker);
    return worker.GetResult();
}

int CSecureDrive::RunInUseCheck()
{
    CInUseThread worker(m_engine, m_driveLetter);
    if (!CanStartWorker() || !worker.Start(THREAD_PRIORITY_NORMAL))
        return 0;
    PumpWhileRunning(worker);
    return worker.GetResult();
}

int CSecureDrive::CloseExplorerWindows()
{
    return GetWindowsPlatform() == 0x20000 ? CloseDriveWindows(m_driveLetter) : 0;
}

} // namespace Safe
} // namespace Velmorak
