// CPasswordManager's file maintenance: the default place of the database, backup, relocation
// and the take-over of the predecessor's database.
#include "features/passwordmanager/manager/PasswordManager.h"
#include "core/base/Result.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/text/FormatChecked.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/fileops/Shredder.h"
#include "features/passwordmanager/manager/PasswordManagerHost.h"
#include "features/passwordmanager/manager/SameFile.h"
#include "features/passwordmanager/manager/SaveFileDialog.h"
#include "product/ui/UI.h"
#include <shlobj.h>

namespace Velmorak {
namespace PasswordManager {

namespace {


// The desktop, else the "Start Menu" shell folder of the user, else none.
TStrW BackupStartFolder()
{
    TStrW folder = GetShellFolderDir(CSIDL_DESKTOPDIRECTORY);
    if (!folder.IsEmpty() && IsDirectory(folder))
        return folder;
    if (RegistryReadString(HKEY_CURRENT_USER, L"SOFTWARE/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders",
                           L"Start Menu", folder) == RESULT_SUCCESS &&
        IsDirectory(MakeSlashDirectoryPath(folder)))
        return MakeSlashDirectoryPath(folder);
    return TStrW();
}

// The information text with the folder of the path in '\' form as its one argument.
TStrW WithFolder(CUI& ui, const wchar_t* key, const wchar_t* path)
{
    return FormatChecked(ui.LoadString(key), {MakeBackslashPath(GetFileObjectPathComponent(path))});
}

} // namespace

// Shreds a file; where shredding fails for another reason than a cancel, the file is deleted.
int ShredFileOrDelete(const wchar_t* path, ICBFX* sink)
{
    int result = ShredFileWithProgress(path, 0, sink);
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED)
        result = DeleteFileObject(path);
    return result;
}

int CPasswordManager::AskTargetFile(CUI& ui, const wchar_t* title, const wchar_t* initialFolder, TStrW& name)
{
    TArray<TStrW> filters;
    filters.Add(ui.LoadString(L"IDS_FILTER_ZUB"));
    filters.Add(TStrW(L"*.zub"));
    return ShowSaveFileDialog(ui.GetContext().m_owner, ui.LoadString(title), filters, initialFolder, L"zub", name);
}

int CPasswordManager::Backup(CUI& ui)
{
    if (m_state != PWM_STATE_CLOSED)
        return RESULT_SERVER_STATUS;
    const TStrW database = GetDefaultDatabasePath();
    if (!IsFile(database)) {
        (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_ERR_NODATABASEFOUND"), L"", 0);  // a notice: its only answer is its OK button
        return RESULT_SUCCESS;
    }
    if (!ui.AskYesNo(ui.LoadString(L"IDS_HVR_ASK_BACKUPDATABASE"), 1, L"", 0))
        return RESULT_SUCCESS;
    TStrW target(kDefaultFileName);
    if (AskTargetFile(ui, L"IDS_HVR_DLG_BROWSEBACKUPFILE", BackupStartFolder(), target) != RESULT_SUCCESS ||
        target.IsEmpty())
        return RESULT_SUCCESS;
    // any spelling of the database's own path, or a second name of it, is the database
    if (IsSameFile(target, database)) {
        ui.ErrorDlg(ui.LoadString(L"IDS_HVR_ERR_BACKUPEQUALSORIGINAL"), 0);
        return RESULT_ERROR;
    }
    const int result = Encryption::CopyFileWithProgress(nullptr, database, target, 0, 1, 0);
    if (result != RESULT_SUCCESS) {
        ui.ErrorDlg(ui.LoadString(L"IDS_HVR_ERR_BACKUPFAILED"), 0);
        return result;
    }
    (void)ui.ShowInformation(WithFolder(ui, L"IDS_HVR_MSG_BACKUPSUCCESS", target), L"", 0);  // a notice: its only answer is its OK button
    return RESULT_SUCCESS;
}

int CPasswordManager::Relocate(CUI& ui)
{
    if (m_state != PWM_STATE_CLOSED)
        return RESULT_SERVER_STATUS;
    const TStrW current = m_configItems.m_strDatabaseFile.ReadEffective();
    if (current.IsEmpty() || !IsFile(current)) {
        (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_ERR_NODATABASEFOUND"), L"", 0);  // a notice: its only answer is its OK button
        return RESULT_SUCCESS;
    }
    // another window or the resident process would write the file back to the old place
    if (IsOpenElsewhere(current))
        return RESULT_SERVER_STATUS;
    if (!ui.AskYesNo(ui.LoadString(L"IDS_HVR_ASK_RELOCATEDATABASE"), 1, L"", 0))
        return RESULT_SUCCESS;
    TStrW target(current);
    if (AskTargetFile(ui, L"IDS_HVR_DLG_BROWSENEWFILE", GetFileObjectPathComponent(current), target) !=
            RESULT_SUCCESS ||
        target.IsEmpty())
        return RESULT_SUCCESS;
    // the same file under another spelling: copying it onto itself and shredding the "old" one
    // would destroy the only database
    if (IsSameFile(target, current)) {
        (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_MSG_RELOCATECANCEL"), L"", 0);  // a notice: its only answer is its OK button
        return RESULT_SUCCESS;
    }
    int result = Encryption::CopyFileWithProgress(nullptr, current, target, 0, 1, 0);
    // the old file goes only when the new one holds every byte of it
    if (result == RESULT_SUCCESS && !HaveSameContent(current, target))
        result = RESULT_FILE_COPY_ERROR;
    if (result != RESULT_SUCCESS) {
        ui.ErrorDlg(ui.LoadString(L"IDS_HVR_ERR_RELOCATEFAILED"), 0);
        return result;
    }
    (void)ShredFileOrDelete(current, nullptr); // the new file is complete; a left-over old one harms nobody
    m_configItems.m_strDatabaseFile.WriteUser(target);
    (void)ui.ShowInformation(WithFolder(ui, L"IDS_HVR_MSG_RELOCATESUCCESS", target), L"", 0);  // a notice: its only answer is its OK button
    return RESULT_SUCCESS;
}

void CPasswordManager::ImportPredecessorDatabase(CUI& ui)
{
    if (!m_configItems.m_strDatabaseFile.ReadEffective().IsEmpty())
        return;
    const TStrW key = m_host.GetPredecessorSettingsKey();
    if (key.IsEmpty())
        return;
    TStrW source;
    if (RegistryReadString(HKEY_CURRENT_USER, key, L"DatabaseFile", source) != RESULT_SUCCESS || !IsFile(source))
        return;
    const TStrW target = m_host.GetUserDataFolder() + GetFileNameComponent(source);
    if (Encryption::CopyFileWithProgress(nullptr, source, target, 0, 0, 1) != RESULT_SUCCESS)
        return;
    m_configItems.m_strDatabaseFile.WriteUser(target);
    TStrW text = ui.LoadString(L"IDS_HVR_IMPORT_PREDECESSOR_DATABASE_FILE");
    (void)ui.ShowInformation(text.Replace(L"<APPNAME/>", m_host.GetProductName()), L"", 0);  // a notice: its only answer is its OK button
}

} // namespace PasswordManager
} // namespace Velmorak
