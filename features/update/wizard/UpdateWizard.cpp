// The update wizard's pages, its chain, and the download and installation of the update.
#include "features/update/wizard/UpdateWizard.h"
#include "core/base/Result.h"
#include "core/base/ResultNames.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/ipc/IPCStation.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/system/Restart.h"
#include "crypto/fileops/FileCopy.h"
#include "features/update/download/DownloadWithProgress.h"
#include "features/update/install/UpdateInstall.h"

namespace Velmorak {

namespace {

const wchar_t kSettingsKey[] = L"Update";
const wchar_t kAlwaysCheck[] = L"AlwaysCheck";
// The gaps of the Available page above its title and below its text.
const int kAvailableTopGap = 30;
const int kAvailableMessageGap = 10;
// Room left of the message text for its icon, which the form puts left of the indent.
const int kMessageIconRoom = 24;

TStrW SettingsPath(CProduct* product)
{
    return product->GetConfigurationPath() + L"/" + kSettingsKey;
}

bool IsExistingFile(const TStrW& path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

const wchar_t* FailureTextId(int result)
{
    switch (result) {
    case RESULT_UPDATE_LAUNCH_FAILED: return L"IDS_UPDATER_ERR_UPDATEFILE_LAUNCH_FAILED";
    case RESULT_INSTALLATION_FAILED: return L"IDS_UPDATER_ERR_INSTALLATION_FAILED";
    case RESULT_DOWNLOAD_FAILED: return L"IDS_UPDATER_ERR_DOWNLOAD_FAILED";
    case RESULT_MSIEXEC_LAUNCH_FAILED: return L"IDS_UPDATER_ERR_MSIEXEC_LANUCH_FAILED";
    case RESULT_MSIEXEC_NOTFOUND: return L"IDS_UPDATER_ERR_MSIEXEC_NOT_FOUND";
    case RESULT_MSIEXEC_FAILED: return L"IDS_UPDATER_ERR_MSIEXEC_FAILED";
    case RESULT_FILE_NOTFOUND: return L"IDS_UPDATER_ERR_UPDATEFILE_NOT_FOUND";
    case RESULT_UPDATE_KEY_MISSING: return L"IDS_UPDATER_ERR_NO_UPDATE_KEY";
    default: return L"IDS_UPDATER_ERR_DOWNLOAD_FAILED";
    }
}

void ShowResult(const wchar_t* format, int result)
{
    ShowInternalMessage(format, GetResultName(unsigned(result)));
}

} // namespace

TStrW GetUpdateFolder()
{
    return GetUserDesktopDir() + L"Velmorak Updates/";
}

// ---- Welcome

int CTaskProductUpdateWelcome::CreateControls()
{
    m_alwaysCheck = 1;
    if (CProduct* product = Product()) {
        DWORD stored = 1;
        if (RegistryReadDWORD(HKEY_CURRENT_USER, SettingsPath(product), kAlwaysCheck, stored) == RESULT_SUCCESS)
            m_alwaysCheck = stored ? 1 : 0;
    }
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    m_boxId = AllocateControlId();
    AddCheckBox(m_boxId, TaskText(Expand(PageText(L"ALWAYSCHECK"))), m_alwaysCheck ? TRUE : FALSE);
    AddHandler(m_boxId, &CTaskProductUpdateWelcome::OnAlwaysCheckClicked, BN_CLICKED);
    (void)AddClickNextLabel();   // the label's control id; a hint only
    return 0;
}

void CTaskProductUpdateWelcome::OnAlwaysCheckClicked()
{
    m_alwaysCheck = GetCheck(m_boxId) ? 1 : 0;
}

int CTaskProductUpdateWelcome::OnNext()
{
    if (CProduct* product = Product()) {
        // a setting that cannot be stored leaves the start-up check as it was
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, SettingsPath(product), kAlwaysCheck, DWORD(m_alwaysCheck));
    }
    return 0;
}

// ---- UpdateCheck

int CTaskProductUpdateCheckForUpdate::CreateControls()
{
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    EnableNext(FALSE);
    EnableBack(FALSE);
    return 0;
}

int CTaskProductUpdateCheckForUpdate::OnPageShown()
{
    CProduct* product = Product();
    const int result = product ? Info().CheckForUpdate(product, &GetDispatcher()) : RESULT_ERROR;
    // the wizard is being cancelled, or the page was left meanwhile
    if (result == RESULT_USER_CANCELED || GetAbortState() != 0)
        return 0;
    if (result == RESULT_SUCCESS && m_available)
        SetNextTask(m_available);
    else if (result == RESULT_UPDATE_KEY_MISSING && m_failed)
        SetNextTask(m_failed);
    GoNext();
    return 0;
}

// ---- NoUpdate

int CTaskProductUpdateNoUpdateFinish::CreateControls()
{
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    EnableBack(FALSE);
    return 0;
}

int CTaskProductUpdateNoUpdateFinish::VetoNext()
{
    CancelTask();
    return 1;
}

// ---- Available

void CTaskProductUpdateAvailable::AddContentTags(CTagMap& tags)
{
    tags.SetTag(L"NAME", TaskText(Info().GetProductName()));
    tags.SetTag(L"VERSION", TaskText(Info().GetProductVersion()));
    tags.SetTag(L"MESSAGE", TaskText(Info().GetMessageText()));
    tags.SetTag(L"URL", TaskText(Info().GetProductDownloadURL()));
}

int CTaskProductUpdateAvailable::CreateControls()
{
    AdvanceLayout(kAvailableTopGap);
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    EnableBack(FALSE);
    AdvanceLayout(kAvailableMessageGap);
    m_messageId = -1;
    CProduct* product = Product();
    const TStrW message = Info().GetMessageText();
    if (product && !message.IsEmpty() && Info().IsBelowCriticalVersion(product)) {
        const int iconId = AllocateControlId();
        m_messageId = AllocateControlId();
        const int indent = GetLeftIndent();
        SetLeftIndent(indent + kMessageIconRoom);
        ArrangeMessageIcons(iconId, -1, m_messageId, TaskText(message));
        SetLeftIndent(indent);
    }
    (void)AddClickNextLabel();   // the label's control id; a hint only
    return 0;
}

// ---- Download

int CTaskProductUpdateDownload::CreateControls()
{
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    EnableNext(FALSE);
    EnableBack(FALSE);
    return 0;
}

int CTaskProductUpdateDownload::VetoCancel()
{
    return ConfirmCancel();
}

int CTaskProductUpdateDownload::OnPageShown()
{
    if (Execute() == RESULT_USER_CANCELED || GetAbortState() != 0)
        return 0;   // the wizard is ending
    GoNext();
    return 0;
}

int CTaskProductUpdateDownload::Download(const TStrW& target, TStrW& address)
{
    address = Info().GetProductFTPDownloadURL();
    if (address.IsEmpty())
        address = Info().GetProductDownloadURL();
    int result;
    if (GetDeveloperConfig().IsDebugUpdate() && !address.IsEmpty() && IsExistingFile(address))
        result = Encryption::CopyFileWithProgress(&GetDispatcher(), address, target, 0, 1, 0);
    else
        result = DownloadWithProgress(address, target, &GetDispatcher());
    if (result == RESULT_USER_CANCELED)
        return result;
    if (result != RESULT_SUCCESS && !address.IsEmpty()) {
        address = Info().GetProductDownloadURL();
        result = DownloadWithProgress(address, target, &GetDispatcher());
    }
    return result;
}

int CTaskProductUpdateDownload::Execute()
{
    const TStrW target = CreateTempFileName(GetWindowsTempDir());
    TStrW address;
    int result = Download(target, address);
    if (result == RESULT_USER_CANCELED)
        return result;
    Info().SetLastResult(result);
    if (result != RESULT_SUCCESS) {
        ShowResult(L"Download Wrong: %ls", result);
        return RESULT_SUCCESS;   // on to the Failed page
    }
    // from here on the installation is never interrupted from the wizard
    EnableCancel(FALSE);
    Info().SetLastResult(Install(address, target));
    return RESULT_SUCCESS;
}

int CTaskProductUpdateDownload::Install(const TStrW& address, const TStrW& target)
{
    CProduct* product = Product();
    // the name comes from outside: only a plain setup program's name becomes a file name
    const TStrW name = UpdateFileNameOf(address);
    if (!product || name.IsEmpty())
        return RESULT_NOT_SUPPORTED;
    const TStrW folder = GetUpdateFolder();
    (void)CreateDirectoryTree(folder);   // a missing folder fails the copy below
    ShowStatus(TaskText(LoadStringTableText(L"IDS_DLG_WAIT")));
    const TStrW updateFile = folder + name;
    const int copied = Encryption::CopyFileWithProgress(&GetDispatcher(), target, updateFile, 0, 1, 0);
    ShowStatus(TaskText(LoadStringTableText(L"IDS_DLG_WAIT")));
    Info().SetUpdateFile(updateFile);
    if (copied != RESULT_SUCCESS)
        return RESULT_DOWNLOAD_FAILED;
    // The desktop copy stays for the user; what runs, with the administrator's rights, is a
    // copy in a folder no other program of the user can write into, checked against the signed
    // information and held so until the setup has run.
    CSetupFolder runFolder;
    if (runFolder.Create(GetWindowsTempDir()) != RESULT_SUCCESS)
        return RESULT_DOWNLOAD_FAILED;
    const TStrW setupFile = runFolder.Path() + name;
    if (!CopyFileW(MakeBackslashPath(target), MakeBackslashPath(setupFile), TRUE))
        return RESULT_DOWNLOAD_FAILED;
    CCheckedUpdateFile checked;
    if (checked.Open(setupFile, Info().GetProductSHA256()) != RESULT_SUCCESS)
        return RESULT_DOWNLOAD_FAILED;

    if (CIPCStation* station = product->GetStation())
        (void)station->RequestPeersQuit();   // a peer that stays keeps its files; the setup copes
    if (Info().GetApplyRegistryInfo())
        Info().ApplyRegistryInfo(product);
    int result = UninstallProduct(product->GetID());
    ShowResult(L"Uninstall result: %ls", result);
    Info().SetLastResult(result);
    if (result != RESULT_SUCCESS && result != RESULT_MSIEXEC_FAILED)
        return result;
    // the language of the page's configuration, the current UI language by default
    CConfig config(product->GetConfigurationPath());
    result = InstallUpdateFile(setupFile, GetExeDir(), TaskText(config.m_language.ReadEffective()));
    ShowResult(L"Install result: %ls", result);
    if (result == RESULT_SUCCESS && m_finish)
        SetNextTask(m_finish);
    return result;
}

// ---- Failed

TStrW CTaskProductUpdateDownloadFailedFinish::GetContentText()
{
    TStrW file = Info().GetUpdateFile();
    CTagMap own(L"UPDATEFILE", TaskText(MakeBackslashPath(file)));
    return Expand(own.Expand(LoadStringTableText(FailureTextId(Info().GetLastResult()))));
}

int CTaskProductUpdateDownloadFailedFinish::CreateControls()
{
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    EnableBack(FALSE);
    EnableNext(FALSE);
    EnableCancel(TRUE);
    return 0;
}

// ---- Finish

void CTaskProductUpdateFinish::AddContentTags(CTagMap& tags)
{
    if (CProduct* product = Product())
        tags.SetTag(L"APPNAME", TaskText(product->GetName(PRODUCT_NAME_FULL)));
}

int CTaskProductUpdateFinish::CreateControls()
{
    m_restart = 1;
    (void)CreateTitleControls();   // the wizard shows the page as built: what failed shows missing
    AddCheckBox(RESTART_BOX, TaskText(Expand(PageText(L"RESTART"))), TRUE);
    AddHandler(RESTART_BOX, &CTaskProductUpdateFinish::OnRestartClicked, BN_CLICKED);
    EnableBack(FALSE);
    return 0;
}

void CTaskProductUpdateFinish::OnRestartClicked()
{
    m_restart = GetCheck(RESTART_BOX) ? 1 : 0;
}

int CTaskProductUpdateFinish::OnNext()
{
    if (m_restart)
        (void)RestartWindows();   // refused: the wizard ends normally and the user restarts later
    return 0;
}

// ---- the chain

CProductUpdateTaskChain::CProductUpdateTaskChain(CUpdateInformation& info, int startPage)
{
    ITask* pages[] = {&m_welcome, &m_check, &m_noUpdate, &m_available, &m_download, &m_failed, &m_finish};
    for (ITask* page : pages)
        page->SetOwnerChain(this);
    m_welcome.SetUpdateInformation(&info);
    m_check.SetUpdateInformation(&info);
    m_noUpdate.SetUpdateInformation(&info);
    m_available.SetUpdateInformation(&info);
    m_download.SetUpdateInformation(&info);
    m_failed.SetUpdateInformation(&info);
    m_finish.SetUpdateInformation(&info);
    if (startPage == UPDATE_WIZARD_FROM_WELCOME) {
        m_welcome.SetNextTask(&m_check);
        m_check.SetNextTask(&m_noUpdate);
        m_check.SetAvailablePage(&m_available);
        m_check.SetFailedPage(&m_failed);
    }
    m_available.SetNextTask(&m_download);
    m_download.SetNextTask(&m_failed);
    m_download.SetFinishPage(&m_finish);
    SetCurrentTask(startPage == UPDATE_WIZARD_FROM_WELCOME ? static_cast<ITask*>(&m_welcome) : &m_available);
}

int RunUpdateWizard(CUI& ui, CUpdateInformation& info, int startPage)
{
    CUI copy;
    copy.Assign(&ui);
    if (std::unique_ptr<CBitmapResource> picture = copy.LoadBitmapFromResources(L"BMP_UPDATESERVICE"))
        copy.GetContext().m_picture.SetImage(picture->GetImage());
    CProductUpdateTaskChain chain(info, startPage);
    return copy.RunWizard(&chain, L"Velmorak_UpdateWizard_Window");
}

} // namespace Velmorak
