// The working copy's hooks on the window's side.
#include "features/filemanager/window/FileManWin.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/text/TextConversion.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/StringTable.h"
#include "features/filemanager/messages/OperationError.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/FileManNames.h"
#include "core/files/KnownFolders.h"
#include <shlobj.h>
#include "product/ui/KeyDeviceService.h"
#include "product/ui/PasswordService.h"
#include "features/filemanager/items/FileFilters.h"
#include "features/filemanager/window/FileDialogs.h"
#include "features/filemanager/window/FileManCtrl.h"
#include "core/files/DirectoryWalk.h"
#include "product/framework/Product.h"
#include "product/ui/ProgressDlg.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace FileManager {

CFileManWin::~CFileManWin()
{
    StopMonitor();
    EndBusy();
}

void CFileManWin::OnFolderChanged()
{
    const HWND window = m_window.GetHandle();
    if (window && IsWindow(window))
        PostMessageW(window, WM_FM_FOLDERCHANGED, 0, 0);
}

void CFileManWin::BeginBusy()
{
    ++m_busyDepth;
    ClearCancel();
    if (m_progressView)
        return;
    const HWND window = GetWindowHandle();
    if (window)
        EnableWindow(window, FALSE);
    m_progressDlg.reset();
    if (m_ui) {
        m_ui->GetContext().m_owner = window;
        m_progressDlg = m_ui->CreateProgressDlgDefault();
        if (m_progressDlg)
            m_progressDlg->Show();
    }
}

void CFileManWin::EndBusy()
{
    if (m_busyDepth > 0)
        --m_busyDepth;
    PostPendingOpen();
    if (m_progressView && !m_progressDlg)
        return;
    const HWND window = GetWindowHandle();
    if (window)
        EnableWindow(window, TRUE);
    m_progressDlg.reset();
}

void CFileManWin::OnOperationEnded()
{
    // a close that came while the operation ran
    const HWND handle = GetWindowHandle();
    if (handle && m_window.TakePendingClose())
        PostMessageW(handle, WM_CLOSE, 0, 0);
    else
        PostPendingOpen();
}

void CFileManWin::PostPendingOpen()
{
    // an open asked for while an operation ran, once the last one on the stack has returned
    const HWND handle = GetWindowHandle();
    if (handle && m_window.HasPendingPath() && !IsBusy() && !IsOperationRunning())
        PostMessageW(handle, WM_FM_OPENPENDING, FM_CMD_FILE_OPEN, 0);
}

int CFileManWin::OnProgress(int, int percentage, int)
{
    if (IsCancelRequested())
        return RESULT_USER_CANCELED;
    if (m_progressView) {
        m_progressView->ShowProgress(percentage);
        return RESULT_SUCCESS;
    }
    if (!m_progressDlg)
        return RESULT_SUCCESS;
    if (m_progressDlg->CanContinue()) {
        m_progressDlg->SetProgress(percentage);
        const TStrW text = GetProgressText();
        if (!text.IsEmpty())
            m_progressDlg->SetText(text);
        return RESULT_SUCCESS;
    }
    // destroying the temporary files cannot stop half-way: the plaintext would stay behind
    if (GetState() != FM_STATE_CLOSING && AskYes(LoadStringTableText(L"IDS_PROMPT_CANCEL_OPERATION"), true)) {
        SetCancel();
        return RESULT_USER_CANCELED;
    }
    m_progressDlg->ResetCancel();
    return RESULT_SUCCESS;
}

void CFileManWin::OnOpened(int)
{
    m_window.OnContainerOpened();
}

void CFileManWin::OnClosed(int)
{
    m_window.OnContainerClosed();
}

int CFileManWin::AskOverwrite(int& overwrite, const TArray<TStrW>& names)
{
    overwrite = 0;
    TArray<TStrW> sorted = names;
    const int count = sorted.GetCount();
    if (count == 0) {
        overwrite = 1;   // nothing would be overwritten
        return RESULT_SUCCESS;
    }
    for (int i = 1; i < count; ++i)   // few names: insertion sort keeps it simple
        for (int j = i; j > 0 && sorted[j - 1].Compare(sorted[j]) > 0; --j) {
            const TStrW swap = sorted[j];
            sorted[j] = sorted[j - 1];
            sorted[j - 1] = swap;
        }
    const int listed = count <= 4 ? count : count == 5 ? 3 : 4;
    TStrW list;
    for (int i = 0; i < listed; ++i) {
        if (i)
            list += L"\n";
        list += sorted[i];
    }
    TArray<TStrW> args;
    args.Add(list);
    const wchar_t* key = L"IDS_PROMPT_OVERWRITE_OBJECTS_X";
    if (count == 1) {
        key = L"IDS_PROMPT_OVERWRITE_X";
    } else if (count > 4) {
        key = L"IDS_PROMPT_OVERWRITE_X_AND_N_OTHER_OBJECTS";
        TStrW others;
        others.Format(L"%d", count - listed);
        args.Add(others);
    }
    overwrite = AskYes(FormatText(static_cast<const wchar_t*>(LoadStringTableText(key)), args), true) ? 1 : 0;
    return overwrite ? RESULT_SUCCESS : 7;
}

namespace {

// The states of a container being read (a new one, or one started from dropped items) and of a
// save whose target kind is not known yet.
const uint32_t kStateOpeningNew = 257;
const uint32_t kStateOpeningDropped = 513;
const uint32_t kStateSaving = 0x1002;

// Adding takes every file; the container kinds would hide the files people add.
const uint8_t kAllFilesFilter = 0x01;
const uint8_t kEncryptedFilesKind = 0x02;
const uint8_t kMediaFilesKind = 0x04;

// The wizard that shreds the files a saved container took from outside.
const uint32_t kShredCommand = 272;

} // namespace

TStrW CFileManWin::GetProgressText() const
{
    CFileManItem item;
    item.SetPath(GetContainerPath());
    const bool encrypted = HasContainerPath() && item.kind == ITEM_ENCRYPTED_FILE;
    const bool carrier = HasContainerPath() && item.IsCarrier();
    switch (GetState()) {
    case FM_STATE_OPENING:
    case kStateOpeningNew:
    case kStateOpeningDropped:
        return FormatForContainer(encrypted || carrier ? L"IDS_PROGRESS_DECRYPTING_X" : L"IDS_PROGRESS_OPENING_X");
    case kStateSaving:
    case FM_STATE_SAVING_OTHER:
    case FM_STATE_SAVING_FILE:
    case FM_STATE_SAVING_CARRIER:
        return FormatForContainer(encrypted ? L"IDS_PROGRESS_ENCRYPTING_X"
                                            : carrier ? L"IDS_PROGRESS_HIDING_IN_X" : L"IDS_PROGRESS_CLOSING_X");
    case FM_STATE_ADDING:
        return LoadStringTableText(L"IDS_PROGRESS_ADDING_FILES");
    case FM_STATE_REMOVING:
        return LoadStringTableText(L"IDS_PROGRESS_REMOVING_FILES");
    case FM_STATE_EXTRACTING:
        return LoadStringTableText(L"IDS_PROGRESS_EXTRACTING_FILES");
    case FM_STATE_CLOSING:
        return LoadStringTableText(L"IDS_PROGRESS_DESTROYING_TEMPFILES");
    default:
        return TStrW();
    }
}

int CFileManWin::ChooseFile(TStrW& path, int open, int kinds)
{
    CFileDialogRequest request;
    request.owner = GetWindowHandle();
    request.open = open != 0;
    request.mustExist = open != 0;
    if (!open && (kinds & kEncryptedFilesKind)) {
        request.title = LoadStringTableText(L"IDS_COMDLG_TITLE_SAVEAS_ZUB");
        request.defaultExtension = L"zub";
        request.overwritePrompt = true;
    } else if (!open && (kinds & kMediaFilesKind)) {
        request.title = LoadStringTableText(L"IDS_COMDLG_TITLE_SAVEAS_CARRIER");
    }
    AddFileFilters(request.filters, uint8_t(kinds), true);
    request.initialPath = path;
    request.initialFolder = m_window.GetSettings().ReadRecentFolder();
    TArray<TStrW> chosen;
    TStrW folder;
    const int result = ShowFileDialog(request, chosen, folder);
    if (result != RESULT_SUCCESS || chosen.GetCount() == 0)
        return RESULT_USER_CANCELED;
    path = chosen[0];
    m_window.GetSettings().WriteRecentFolder(folder);
    return RESULT_SUCCESS;
}

namespace {

// The prompt's validator: the password must open the container (its file while nothing is
// open), so a wrong one is refused in the prompt and the prompt stays.
class CContainerPasswordValidator : public IPasswordValidator {
public:
    explicit CContainerPasswordValidator(CFileManCore& copy) : m_copy(copy) {}
    int Validate(const CPassword& candidate) override
    {
        // a carrier has no header to try a password on, so the working copy refuses every one;
        // only reading its hidden data tells
        CFileManItem item;
        item.SetPath(m_copy.GetContainerPath());
        if (m_copy.IsClosed() && m_copy.HasContainerPath() && item.IsCarrier())
            return CFileManCore::TryOpen(m_copy.GetContainerPath(), candidate);
        return m_copy.CheckPassword(candidate);
    }

private:
    CFileManCore& m_copy;
};

} // namespace

int CFileManWin::GetPassword(CPassword& password, int operation)
{
    TStrW text;
    if (operation == FM_OP_OPEN && HasContainerPath())
        text = FormatForContainer(L"IDS_PROMPT_ENTER_PASSWORD_FOR_X");
    else if (operation == FM_OP_CHANGE_PASSWORD)
        text = LoadStringTableText(L"IDS_PROMPT_ENTER_PASSWORD_CURRENT");
    else
        text = LoadStringTableText(L"IDS_PROMPT_ENTER_PASSWORD");
    CContainerPasswordValidator validator(*this);
    return PasswordDialog(text, password, validator);
}

int CFileManWin::GetNewPassword(CPassword& password, int operation)
{
    TStrW text;
    CFileManItem item;
    item.SetPath(GetContainerPath());
    const int kind = HasContainerPath() ? item.kind : ITEM_NONE;
    if ((operation == FM_OP_CLOSE || (operation >= FM_OP_ENCRYPT && operation <= FM_OP_ENCRYPT + 3)) &&
        (kind == ITEM_ENCRYPTED_FILE || kind == ITEM_PICTURE_CARRIER || kind == ITEM_SOUND_CARRIER))
        text = FormatForContainer(kind == ITEM_ENCRYPTED_FILE ? L"IDS_PROMPT_ENTER_PASSWORD_ENCRYPT_X"
                                                              : L"IDS_PROMPT_ENTER_PASSWORD_HIDE_IN_X");
    else if (operation == FM_OP_CHANGE_PASSWORD && HasContainerPath())
        text = LoadStringTableText(L"IDS_PROMPT_ENTER_PASSWORD_NEW");
    else
        text = LoadStringTableText(L"IDS_PROMPT_ENTER_PASSWORD");
    return NewPasswordDialog(text, password);
}

namespace {

const wchar_t* TargetErrorKey(int mode, int result)
{
    switch (result) {
    case RESULT_CARRIER_CAPACITY_LOW:
        return L"IDS_ERR_CARRIER_MEDIA_CAPACITY_INSUFFICIENT";
    case RESULT_CARRIER_FORMAT_NOT_SUPPORTED:
        return L"IDS_ERR_CARRIER_MEDIA_FORMAT_NOT_SUPPORTED";
    case RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE:
        return L"IDS_ERR_TARGETFILE_CANNOT_BE_SOURCE";
    case RESULT_FILE_NOTFOUND:
        return L"IDS_ERR_FILE_NOTFOUND";
    case RESULT_FILESYS_PATH_INVALID:
        return L"IDS_ERR_PATH_INVALID";
    case RESULT_FILESYS_FILENAME_INVALID:
        return mode == 0 ? L"IDS_ERR_CARRIER_WRONG_FILENAME_ZUB" : L"IDS_ERR_CARRIER_WRONG_FILENAME_MEDIA";
    default:
        return L"IDS_ERR_FILE_TYPE_NOT_SUPPORTED";
    }
}

uint64_t FileSize(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(MakeBackslashPath(path), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int AddFileSize(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t user)
{
    if (!isFolder)
        *reinterpret_cast<uint64_t*>(user) += FileSize(TStrW(root) + relative + name);
    return RESULT_SUCCESS;
}

// A folder among the sources counts with everything in it.
uint64_t TotalFileSize(const TArray<TStrW>& sources)
{
    uint64_t total = 0;
    for (const TStrW& source : sources) {
        const TStrW folder = MakeSlashDirectoryPath(source);
        if (IsDirectory(folder))
            // an unreadable part counts with what could be read
            (void)EnumerateFilesRecursive(folder, L"", AddFileSize, 0, 0,
                                          WALK_NO_FOLDERS | WALK_CONTINUE_ON_ERROR, reinterpret_cast<uintptr_t>(&total));
        else
            total += FileSize(source);
    }
    return total;
}

} // namespace

int CFileManWin::CheckTarget(int mode, const wchar_t* target, const TArray<TStrW>& sources, bool mustExist,
                             bool report)
{
    if (mode != 0 && mode != 1)
        return RESULT_ERROR;
    CFileManCarrierItem item;
    item.SetPath(target);
    int result = RESULT_SUCCESS;
    if (mode == 0) {
        result = item.ValidateEncryptedTarget(mustExist);
    } else if (!item.IsValidFilePath()) {
        result = RESULT_FILESYS_PATH_INVALID;
    } else if (!item.IsCarrier()) {
        result = RESULT_FILESYS_FILENAME_INVALID;
    } else if (mustExist) {
        item.ResetData();   // the carrier to measure is the target itself
        item.dataSize = TotalFileSize(sources);
        result = item.ValidateHidingTarget();
    }
    const TStrW path = MakeSlashPath(target ? target : L"");
    for (int i = 0; result == RESULT_SUCCESS && i < sources.GetCount(); ++i)
        if (CompareNoCase(MakeSlashPath(sources[i]), path) == 0)
            result = RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE;
    if (result != RESULT_SUCCESS) {
        if (report)
            ShowError(LoadStringTableText(TargetErrorKey(mode, result)), result);
        return result;
    }
    if (item.kind == ITEM_ENCRYPTED_FILE && IsFile(path)) {
        TArray<TStrW> names;
        names.Add(GetFileNameComponent(path));
        const TStrW question = FormatText(static_cast<const wchar_t*>(LoadStringTableText(L"IDS_PROMPT_OVERWRITE_X")), names);
        return AskThreeWay(question, 0) == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_USER_CANCELED;
    }
    return RESULT_SUCCESS;
}

int CFileManWin::ChangePasswordFromUser()
{
    const int result = ChangePassword();
    if (result == RESULT_SUCCESS)
        ShowInformation(LoadStringTableText(L"IDS_MSG_SUCCESS_CHANGE_PASSWORD"));
    else if (result == RESULT_PASSWORD_WRONG)
        ShowError(LoadStringTableText(L"IDS_ERR_CHANGE_PASSWORD_WRONG"), result);
    else if (result != RESULT_USER_CANCELED)
        ShowError(LoadStringTableText(L"IDS_ERR_CHANGEPASSWORD"), result);
    return result;
}

int CFileManWin::AskSaveChanges(int& answer)
{
    const TStrW text = HasContainerPath() ? FormatForContainer(L"IDS_PROMPT_SAVE_CHANGES_TO_X")
                                          : LoadStringTableText(L"IDS_PROMPT_SAVE_CHANGES");
    answer = AskThreeWay(text, 0);
    return answer == RESULT_USER_CANCELED ? RESULT_USER_CANCELED : RESULT_SUCCESS;
}

int CFileManWin::AskSaveEmptyFile(int& answer)
{
    answer = AskYes(FormatForContainer(L"IDS_PROMPT_SAVE_EMPTY_FILE_X"), true) ? 0 : 7;
    return RESULT_SUCCESS;
}

int CFileManWin::AskClose(int& answer)
{
    TArray<TStrW> names;
    if (HasContainerPath())
        names.Add(GetFileNameComponent(GetContainerPath()));
    else
        names.Add(MakeBackslashPath(MakeSlashDirectoryPath(MakeSlashPath(m_window.GetSettings().ReadRecentFolder()))) +
                  LoadStringTableText(L"IDS_GEN_UNTITLED_FILE"));
    answer = AskThreeWay(FormatText(static_cast<const wchar_t*>(LoadStringTableText(L"IDS_PROMPT_CLOSE_X")), names), 0);
    return answer;
}

int CFileManWin::AskShredOriginals()
{
    return AskYesRemembered(LoadStringTableText(L"IDS_PROMPT_SHRED_ORIGINAL_FILES"), true, L"ShredOriginals")
               ? RESULT_SUCCESS
               : 7;
}

int CFileManWin::ExtractWithWizard()
{
    // the wizard asks what it needs; nothing of it is a question of the working copy
    SetInteractive(0);
    return RunWizard(FM_OP_EXTRACT, TArray<TStrW>());
}

void CFileManWin::ShowHelpIndex()
{
    if (!m_ui)
        return;
    m_ui->GetContext().m_owner = GetWindowHandle();
    (void)m_ui->ShowHelp(L"IDH_INDEX");   // the help service tells the user what went wrong
}

void CFileManWin::ShowAboutBox()
{
    if (!m_ui)
        return;
    m_ui->GetContext().m_owner = GetWindowHandle();
    (void)m_ui->ShowAbout();   // an information box: its answer says nothing
}

TStrW CFileManWin::FormatForContainer(const wchar_t* key) const
{
    TArray<TStrW> names;
    names.Add(GetFileNameComponent(GetContainerPath()));
    return FormatText(static_cast<const wchar_t*>(LoadStringTableText(key)), names);
}

bool CFileManWin::AskYes(const wchar_t* text, bool yesIsDefault)
{
    return AskYesRemembered(text, yesIsDefault, nullptr);
}

bool CFileManWin::AskYesRemembered(const wchar_t* text, bool yesIsDefault, const wchar_t* dontAskKey)
{
    if (!m_ui)
        return false;
    m_ui->GetContext().m_owner = GetWindowHandle();
    return m_ui->AskYesNo(text, yesIsDefault ? 1 : 0, dontAskKey, 0) == 1;
}

int CFileManWin::AskThreeWay(const wchar_t* text, int defaultResult)
{
    if (!m_ui)
        return RESULT_USER_CANCELED;
    m_ui->GetContext().m_owner = GetWindowHandle();
    return m_ui->AskQuestion(text, defaultResult, nullptr, 0);
}

int CFileManWin::PasswordDialog(const wchar_t* text, CPassword& password, IPasswordValidator& validator)
{
    if (!m_ui)
        return RESULT_USER_CANCELED;
    m_ui->GetContext().m_owner = GetWindowHandle();
    return m_ui->GetPasswordDlg(text, password, &validator, CGetPasswordOptions());
}

int CFileManWin::NewPasswordDialog(const wchar_t* text, CPassword& password)
{
    if (!m_ui)
        return RESULT_USER_CANCELED;
    m_ui->GetContext().m_owner = GetWindowHandle();
    // the administrators' rules for new passwords, where the product has any
    CProduct* product = m_ui->GetProductObject();
    IPasswordPolicy* policy = product ? product->GetPasswordPolicyForFeature(m_ui->GetFeatureObject()) : nullptr;
    return m_ui->GetNewPasswordDlg(text, password, policy, CNewPasswordOptions());
}

void CFileManWin::ShowInformation(const wchar_t* text)
{
    if (!m_ui)
        return;
    m_ui->GetContext().m_owner = GetWindowHandle();
    (void)m_ui->ShowInformation(text, nullptr, 0);   // a notice: nothing follows from how it was closed
}

void CFileManWin::ShowError(const wchar_t* text, int code)
{
    if (!m_ui)
        return;
    m_ui->GetContext().m_owner = GetWindowHandle();
    m_ui->ErrorDlg(text, code);
}

void CFileManWin::ReportError(int operation, int result)
{
    if (!m_ui)
        return;
    m_ui->GetContext().m_owner = GetWindowHandle();
    (void)ShowOperationError(*m_ui, GetState(), operation, result,   // whether it was shown changes nothing
                             HasContainerPath() ? static_cast<const wchar_t*>(GetFileNameComponent(GetContainerPath()))
                                                : L"");
}

int CFileManWin::AskRemove(int& answer, const TArray<TStrW>& items)
{
    answer = 0;
    if (items.GetCount() == 0)
        return RESULT_ITEM_NOT_SPECIFIED;
    TArray<TStrW> args;
    const wchar_t* key = L"IDS_PROMPT_REMOVE_N_ITEMS";
    if (items.GetCount() == 1) {
        key = L"IDS_PROMPT_REMOVE_X";
        args.Add(GetFileNameComponent(RemoveTrailingSlash(items[0])));
    } else {
        TStrW count;
        count.Format(L"%d", items.GetCount());
        args.Add(count);
    }
    answer = AskYes(FormatText(static_cast<const wchar_t*>(LoadStringTableText(key)), args), false) ? 1 : 0;
    return answer ? RESULT_SUCCESS : 7;
}

int CFileManWin::BrowseFromRecentFolder(const wchar_t* titleKey, const wchar_t* promptKey, bool newFolderButton,
                                        TStrW& chosen)
{
    const CFileManSettings& settings = m_window.GetSettings();
    const int result = BrowseForFolder(GetWindowHandle(), MenuTextAsTitle(LoadStringTableText(titleKey)),
                                       LoadStringTableText(promptKey), settings.ReadRecentFolder(), newFolderButton, chosen);
    if (result == RESULT_SUCCESS)
        settings.WriteRecentFolder(chosen);
    return result;
}

int CFileManWin::ChooseItemsToAdd(TArray<TStrW>& items, int& overwrite, int folder)
{
    overwrite = 0;
    items.RemoveAll();
    if (folder) {
        TStrW chosen;
        const int result =
            BrowseFromRecentFolder(L"IDS_CMD_ACTIONS_ADD_FOLDER", L"IDS_PROMPT_SELECT_FOLDER_TO_ADD", false, chosen);
        if (result == RESULT_SUCCESS)
            items.Add(chosen);
        return result;
    }
    const CFileManSettings& settings = m_window.GetSettings();
    CFileDialogRequest request;
    request.owner = GetWindowHandle();
    request.title = MenuTextAsTitle(LoadStringTableText(L"IDS_CMD_ACTIONS_ADD"));
    request.mustExist = true;
    request.multiSelect = true;
    AddFileFilters(request.filters, kAllFilesFilter, true);
    request.initialFolder = settings.ReadRecentFolder();
    TStrW chosenFolder;
    const int result = ShowFileDialog(request, items, chosenFolder);
    if (result != RESULT_SUCCESS)
        return result;
    settings.WriteRecentFolder(chosenFolder);
    return items.GetCount() > 0 ? RESULT_SUCCESS : RESULT_USER_CANCELED;
}

int CFileManWin::ChooseExtractFolder(TArray<TStrW>&, TStrW& folder, int& overwrite, int& selectionOnly)
{
    overwrite = 0;
    selectionOnly = 0;
    TStrW chosen;
    const int result = BrowseFromRecentFolder(L"IDS_CMD_ACTIONS_EXTRACT", L"IDS_PROMPT_SELECT_EXTRACT_FOLDER", true, chosen);
    if (result != RESULT_SUCCESS)
        return result;
    // the content goes into a folder named after the container, not loose among other files
    folder = chosen + GetFileNameWithoutExtension(GetContainerPath()) + L"/";
    return RESULT_SUCCESS;
}

int CFileManWin::GetSelection(TArray<TStrW>& items, int containerForm)
{
    items.RemoveAll();
    const TArray<TStrW> names = m_window.GetSelectedNames();
    const TStrW folder = GetCurrentFolder(containerForm == 0);
    for (int i = 0; i < names.GetCount(); ++i) {
        if (names[i].IsEmpty())
            continue;   // an empty name would be the current folder itself
        TStrW item = MakeSlashDirectoryPath(folder) + names[i];
        items.Add(item);
    }
    return items.GetCount();
}

int CFileManWin::GetSelectedCount()
{
    const HWND list = m_window.GetListWindow();
    return list && IsWindow(list) ? int(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

TStrW CFileManWin::ReadCarrierSearchExclude() const
{
    return m_window.GetSettings().ReadCarrierSearchExclude();
}

HWND CFileManWin::GetWindowHandle() const
{
    const HWND window = m_window.GetHandle();
    return window && IsWindow(window) ? window : nullptr;
}

TStrW CFileManWin::GetName(int longName) const
{
    return LoadStringTableText(longName ? L"IDS_FILEMANAGER_NAME" : L"IDS_FILEMANAGER_NAME_SHORT");
}

int CFileManWin::CloseContainer(bool ask, bool* saved)
{
    if (saved)
        *saved = false;
    if (!IsOpenOrBusy())
        return RESULT_SUCCESS;
    const bool changed = IsModified();
    const bool empty = !WorkFolderHasFiles();
    bool wanted = changed;
    if (ask && changed) {
        int answer = 7;
        if (AskSaveChanges(answer) == RESULT_USER_CANCELED || answer == RESULT_USER_CANCELED)
            return RESULT_USER_CANCELED;
        wanted = answer == RESULT_SUCCESS;
    }
    bool save = wanted && !empty;
    // an emptied container would overwrite its file with nothing: only on the user's word
    if (wanted && empty && HasContainerPath() && IsFile(GetContainerPath())) {
        int answer = 7;
        (void)AskSaveEmptyFile(answer);   // unasked, the answer stays "no"
        if (answer != RESULT_SUCCESS)
            return RESULT_USER_CANCELED;
        save = true;
    }
    if (saved)
        *saved = save;
    if (!HasContainerPath() && !empty && save) {
        const int result = RunWizard(FM_OP_CLOSE, TArray<TStrW>());
        // a target the wizard chose but did not write stays no name of this container
        SetContainerPath(L"");
        return result;
    }
    CFileManItem target;
    target.SetPath(GetContainerPath());
    if (save && HasContainerPath() && target.IsCarrier()) {
        TArray<TStrW> content;
        content.Add(GetWorkFolder());
        if (CheckTarget(1, GetContainerPath(), content, true, true) != RESULT_SUCCESS)
            return RESULT_EXPECTED_ERROR;   // shown by the check
    }
    // only what the save stores is offered for shredding: not an original whose copy was
    // removed or changed in the container meanwhile
    TArray<TStrW> originals;
    if (save)
        (void)GetStoredSources(originals);   // on failure nothing is offered for shredding
    const TStrW written = GetContainerPath();
    const CPassword password = GetContainerPassword();
    // a failed save keeps the container open, its working folder the only copy of the changes
    const int result = Close(save ? 1 : 0, 1);
    if (result != RESULT_SUCCESS || !save || originals.GetCount() == 0)
        return result;
    // the originals are offered only once the new file reads back with the password: a file
    // written wrong would otherwise leave nothing of them
    const int readBack = TryOpen(written, password);
    if (readBack != RESULT_SUCCESS) {
        ReportError(FM_OP_SAVE, readBack);
        return result;
    }
    if (AskShredOriginals() == RESULT_SUCCESS)
        (void)RunWizard(kShredCommand, originals);   // the shredder reports its own failures
    return result;
}

int CFileManWin::CloseUnasked(TStrW* recovery)
{
    if (recovery)
        recovery->Empty();
    if (!IsOpenOrBusy())
        return RESULT_SUCCESS;
    // the operation on the stack still reads the file object: nothing can be closed under it
    if (IsOperationRunning())
        return RESULT_WRONG_MODE;
    // An untitled container has no password to encrypt with; its content came from files that
    // are still outside (originals are offered for shredding only after a save).
    if (IsModified() && WorkFolderHasFiles() && !GetContainerPassword().GetPassword().IsEmpty()) {
        TStrW written;
        const int result = WriteRecoveryCopy(written);
        // the working folder stays the only copy of the changes
        if (result != RESULT_SUCCESS)
            return result;
        if (recovery)
            *recovery = written;
    }
    return Close(0, 0);
}

int CFileManWin::CloseAtSessionEnd(TStrW* recovery)
{
    if (!IsOperationRunning())
        return CloseUnasked(recovery);
    if (recovery)
        recovery->Empty();
    // as CloseUnasked: an untitled container without a password has nothing to encrypt with
    if (HoldsUnsavedChanges() && WorkFolderHasFiles() && !GetContainerPassword().GetPassword().IsEmpty()) {
        TStrW written;
        const int result = WriteRecoveryCopy(written);
        if (result != RESULT_SUCCESS)
            return result;
        if (recovery)
            *recovery = written;
    }
    return AbandonWorkFolder();
}

int CFileManWin::WriteRecoveryCopy(TStrW& written)
{
    written.Empty();
    // beside the container, else among the user's documents (a container on a medium that
    // cannot be written any more)
    TArray<TStrW> folders;
    if (HasContainerPath())
        folders.Add(GetParentFolderPath(MakeSlashPath(GetContainerPath())));
    folders.Add(MakeSlashDirectoryPath(MakeSlashPath(GetShellFolderDir(CSIDL_PERSONAL))));
    const TStrW base = HasContainerPath() ? GetBaseName(MakeSlashPath(GetContainerPath()))
                                          : LoadStringTableText(L"IDS_GEN_UNTITLED_FILE");
    TArray<TStrW> names;
    names.Add(base);
    const TStrW name = FormatText(static_cast<const wchar_t*>(LoadStringTableText(L"IDS_GEN_RECOVERED_FILE_X")), names);
    int result = RESULT_FILE_NOTSPECIFIED;
    for (const TStrW& folder : folders) {
        if (folder.IsEmpty() || !IsDirectory(MakeSlashDirectoryPath(folder)))
            continue;
        const TStrW path = MakeUniquePath(MakeSlashDirectoryPath(folder) + name + L".zub", false);
        // an operation on the stack still uses the file object
        result = IsOperationRunning() ? WriteCopyAside(path) : WriteCopy(path);
        if (result == RESULT_SUCCESS) {
            written = path;
            return result;
        }
    }
    return result;
}

namespace {
CFileManWin::WizardRunner g_wizardRunner = nullptr;
}

void CFileManWin::SetWizardRunner(WizardRunner runner)
{
    g_wizardRunner = runner;
}

int CFileManWin::RunWizard(uint32_t command, const TArray<TStrW>& files)
{
    return g_wizardRunner ? g_wizardRunner(*this, command, files) : RESULT_USER_CANCELED;
}

int CFileManWin::OpenContainer(const wchar_t* path)
{
    if (IsOpenOrBusy()) {
        const int closed = CloseContainer(true);
        if (IsOpenOrBusy())
            return closed != RESULT_SUCCESS ? closed : RESULT_USER_CANCELED;
    }
    if (path && *path && IsFile(path))
        SetContainerPath(path);
    int result = RESULT_SUCCESS;
    if (!HasContainerPath()) {
        TStrW chosen;
        result = ChooseFile(chosen, 1, 0);
        if (result == RESULT_SUCCESS)
            SetContainerPath(chosen);
    }
    CPassword password;
    if (result == RESULT_SUCCESS)
        result = GetPassword(password, FM_OP_OPEN);
    if (result == RESULT_SUCCESS)
        result = Open(GetContainerPath(), password);
    if (result != RESULT_SUCCESS) {
        if (IsOpenOrBusy())
            (void)Close(0, 0);   // the open's failure is the one to report
        SetContainerPath(L"");
    }
    return result;
}

int CFileManWin::NewContainer()
{
    if (IsOpenOrBusy() && !HasContainerPath() && !WorkFolderHasFiles())
        return RESULT_SUCCESS;
    if (IsOpenOrBusy()) {
        const int closed = CloseContainer(true);
        if (IsOpenOrBusy())
            return closed != RESULT_SUCCESS ? closed : RESULT_USER_CANCELED;
    }
    SetContainerPath(L"");
    const int result = New();
    if (result == RESULT_SUCCESS)
        SetInteractive(1);
    return result;
}

} // namespace FileManager
} // namespace Velmorak
