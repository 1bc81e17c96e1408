// Work on a closed safe: its password changed, its container moved, the safe deleted.
#include "features/safe/drive/SecureDrive.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/UserFolders.h"
#include "core/system/KernelHandle.h"
#include "core/system/WindowInformation.h"
#include "core/text/FormatChecked.h"
#include "crypto/base/ProgressDispatcher.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/FileCopy.h"
#include "product/ui/SaveFileDialog.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "shredding/ShredEngine.h"
#include "product/framework/Product.h"
#include "product/ui/PasswordService.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <memory>
#include <string>

namespace Velmorak {
namespace Safe {

namespace {

// Volume and file index of an existing file; false when it cannot be opened.
bool GetFileIdentity(const TStrW& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const CKernelHandle file(CreateFileW(MakeBackslashPath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return false;
    return GetFileInformationByHandle(file.Get(), &info) != FALSE;
}

// The full path with every existing part in its long form, '\' form.
std::wstring LongFullPath(const TStrW& path)
{
    wchar_t full[MAX_PATH * 2] = {};
    const DWORD n = GetFullPathNameW(MakeBackslashPath(path), MAX_PATH * 2, full, nullptr);
    std::wstring text = n && n < MAX_PATH * 2 ? full : std::wstring(MakeBackslashPath(path).GetBuffer());
    // the folder usually exists while the file does not: lengthen that part
    const size_t slash = text.rfind(L'\\');
    if (slash == std::wstring::npos)
        return text;
    wchar_t folder[MAX_PATH * 2] = {};
    const DWORD m = GetLongPathNameW(text.substr(0, slash).c_str(), folder, MAX_PATH * 2);
    if (m && m < MAX_PATH * 2)
        text = std::wstring(folder) + text.substr(slash);
    return text;
}

} // namespace

TStrW GetContainerFolder(const TStrW& path)
{
    if (IsValidPath(path) && path.GetLength() > 0 && path[path.GetLength() - 1] == L'/')
        return path;
    const int slash = path.ReverseFind(L'/');
    return slash < 0 ? TStrW() : path.Left(slash + 1);
}

bool IsSameFile(const TStrW& first, const TStrW& second)
{
    BY_HANDLE_FILE_INFORMATION a = {}, b = {};
    if (GetFileIdentity(first, a) && GetFileIdentity(second, b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
               a.nFileIndexLow == b.nFileIndexLow;
    return _wcsicmp(LongFullPath(first).c_str(), LongFullPath(second).c_str()) == 0;
}

void CSecureDrive::SetContainerFile(TStrW path)
{
    m_config.SetFile(MakeSlashPath(path));
}

int CSecureDrive::AskNewPassword(CUI* ui, CPassword* out)
{
    IPasswordPolicy* policy = m_product ? m_product->GetPasswordPolicyForFeature(ui->GetFeatureObject()) : nullptr;
    CNewPasswordOptions options;
    options.excludedDevicePaths.Add(GetPathDrive(m_config.GetFile()).ToUpper());
    const TStrW title = FormatChecked(ui->LoadString(L"IDS_SAFE_DLG_SETPASSWORD"), {GetID()});
    return ui->GetNewPasswordDlg(title, *out, policy, options);
}

int CSecureDrive::ChangePassword(CUI* ui)
{
    if (!IsAvailable()) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_NOTINITIALIZED"), L"", 0);
        return RESULT_SUCCESS;
    }
    if (m_open) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_CHANGEPASSWORD_WRONGSTATUS"), L"", 0);
        return RESULT_SERVER_STATUS;
    }
    if (m_busy)
        return RESULT_SERVER_BUSY;
    // read from the container while it is free to be asked
    CPassword oldPassword = GetPasswordInfo();
    CPassword newPassword = oldPassword;
    m_busy = 1;
    if (AskPassword(ui, ui->LoadString(L"IDS_SAFE_GETPASSWORD_PRE_CHANGE"), &oldPassword, 0) != RESULT_SUCCESS ||
        AskNewPassword(ui, &newPassword) != RESULT_SUCCESS) {
        m_open = m_busy = 0;
        return RESULT_USER_CANCELED;
    }
    if (oldPassword.Validate(newPassword) == RESULT_SUCCESS) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_PASSWORD_IDENTICAL"), L"", 0);
        m_open = m_busy = 0;
        return RESULT_SUCCESS;
    }
    int result;
    {
        CWaitCursor wait;
        // a key device keeps the new password under the safe's name
        newPassword.SetAlias(GetID());
        result = m_engine->ChangePassword(m_config.GetFile(), oldPassword, newPassword);
    }
    m_open = m_busy = 0;
    if (result != RESULT_SUCCESS) {
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_CHANGEPASSWORD"), result);
        return RESULT_ERROR;
    }
    // a notice: nothing follows from how it was closed
    (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_PASSWORD_CHANGED"), L"", 0);
    return RESULT_SUCCESS;
}

int CSecureDrive::MoveContainer(CUI* ui)
{
    if (!IsAvailable()) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_NOTINITIALIZED"), L"", 0);
        return RESULT_ERROR;
    }
    if (m_open)
        return RESULT_SERVER_STATUS;
    const TStrW file = m_config.GetFile();
    if (file.IsEmpty()) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_ERR_NODATABASEINFO"), L"", 0);
        return RESULT_SUCCESS;
    }
    if (!IsFile(file)) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_ERR_NODATABASEFOUND"), L"", 0);
        return RESULT_SUCCESS;
    }
    if (ui->AskYesNo(ui->LoadString(L"IDS_SAFE_ASK_REALLYMOVEDATABASE"), 0, L"", 0) != 1)
        return RESULT_SUCCESS;

    TArray<TStrW> filters;
    filters.Add(ui->LoadString(L"IDS_SAFE_FILTER_KBN"));
    filters.Add(TStrW(L"*.kbn"));
    // the extension without a pattern: a name typed without one gets ".kbn"
    TStrW extension(L"kbn");
    TStrW target = file;
    for (;;) {
        TStrW folder = GetContainerFolder(target);
        if (ShowSaveFileDialog(ui->GetContext().m_owner, ui->LoadString(L"IDS_SAFE_SETUP_DLG_BROWSENEWDIR"), &filters,
                               &folder, &extension, &target) == RESULT_USER_CANCELED)
            return RESULT_SUCCESS;
        if (!IsDirectory(GetContainerFolder(target))) {
            // a notice: nothing follows from how it was closed
            (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_SETUP_ERR_NOVALIDDIRECTORY"), L"", 0);
            continue;
        }
        if (m_product && m_product->GetNumberProperty(L"Safe_bAllowNetworkCreation", 0) != 0 &&
            IsDeviceNetwork(GetPathDrive(target))) {
            ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_SETUP_ERR_FILE_ON_NETWORK"), 0);
            continue;
        }
        // another spelling of the container itself would be copied onto itself and then shredded
        if (target == file || IsSameFile(target, file)) {
            // a notice: nothing follows from how it was closed
            (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_ERR_DATABASECOPY_NOMOVEMENT"), L"", 0);
            return RESULT_SUCCESS;
        }
        if (IsFile(target) && ui->AskYesNo(ui->LoadString(L"IDS_SAFE_ASK_DATABASECOPY_OVERWRITE"), 0, L"", 0) != 1)
            continue;
        break;
    }

    {
        std::unique_ptr<IWaitDlg> wait(ui->CreateWaitDlg(ui->LoadString(L"IDS_SAFE_DLG_MOVEDATABASE_PROCESS"), 0, 0));
        ICBFX* sink = wait ? wait->GetDispatcher() : nullptr;
        ProgressScope range(sink);
        int result;
        {
            ProgressStep step(sink, 70.0);
            result = Encryption::CopyFileWithProgress(sink, file, target, 0, 1, 0);
        }
        if (result != RESULT_SUCCESS) {
            ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_DATABASECOPY_FAILED"), 0);
            return result;
        }
        (void)range.SetPosition(70.0);   // a wait dialogue does not stop the move
        ProgressStep step(sink, 30.0);
        // a file that cannot be overwritten is deleted plainly; the copy is the container now
        (void)kwz_ShredPath(file, 0, sink);
    }
    SetContainerFile(target);

    const TStrW folder = GetContainerFolder(target);
    TStrW shown;
    if (folder == MakeSlashDirectoryPath(GetUserApplicationDataDir()))
        shown = ui->LoadString(L"IDS_FOLDERNAME_APPDATA");
    else if (folder == MakeSlashDirectoryPath(GetUserDocumentsDir()))
        shown = ui->LoadString(L"IDS_FOLDERNAME_DOCUMENTS");
    else
        shown = MakeBackslashPath(target);
    const CTagMap tags(L"PATH", shown);
    // a notice: nothing follows from how it was closed
    (void)ui->ShowInformation(tags.Expand(ui->LoadString(L"IDS_SAFE_MSG_NEWDATABASELOCATION")), L"", 0);
    return RESULT_SUCCESS;
}

int CSecureDrive::Delete(CUI* ui)
{
    // an open safe's container is in the engine's hands, and a busy one is about to be
    if (m_busy)
        return RESULT_SERVER_BUSY;
    if (m_open)
        return RESULT_SERVER_STATUS;
    const TStrW name = GetID();
    const TStrW file = m_config.GetFile();
    if (ui->AskYesNo(FormatChecked(ui->LoadString(L"IDS_SAFE_ASK_DELETE"), {name}), 0, L"", 0) != 1)
        return RESULT_USER_CANCELED;
    if (!file.IsEmpty() && IsFile(file)) {
        if (ui->AskYesNo(FormatChecked(ui->LoadString(L"IDS_SAFE_ASK_DELETE_SAFETY"), {name}), 0, L"", 0) != 1)
            return RESULT_USER_CANCELED;
        CPassword password = GetPasswordInfo();
        if (AskPassword(ui, FormatChecked(ui->LoadString(L"IDS_SAFE_DLG_GET_PASSWORD_BEFORE_DELETE"), {name}),
                        &password, 1) != RESULT_SUCCESS) {
            // a notice: nothing follows from how it was closed
            (void)ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_DELETE_CANCEL"), {name}), L"", 0);
            return RESULT_USER_CANCELED;
        }
        int result = m_engine->CheckPassword(file, password);
        if (result != RESULT_SUCCESS) {
            ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_PASSWORD"), 0);
            return result;
        }
        // the container is encrypted: a plain deletion leaves nothing readable
        result = DeleteFileObject(file);
        if (result != RESULT_SUCCESS) {
            ui->ErrorDlg(FormatChecked(ui->LoadString(L"IDS_SAFE_ERR_DELETE"), {name}), result);
            return result;
        }
    }
    // the safe stays in the list as long as its key does: only a removed key makes it deleted
    const int result = DeleteConfiguration();
    if (result != RESULT_SUCCESS) {
        ui->ErrorDlg(FormatChecked(ui->LoadString(L"IDS_SAFE_ERR_DELETE"), {name}), result);
        return result;
    }
    // a notice: nothing follows from how it was closed
    (void)ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_DELETE_SUCCESS"), {name}), L"", 0);
    return RESULT_SUCCESS;
}

} // namespace Safe
} // namespace Velmorak
