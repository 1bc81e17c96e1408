// The working pages of the file manager wizard.
#include "features/filemanager/wizards/ProcessPages.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/text/FormatChecked.h"
#include "crypto/format/EncryptedFileError.h"
#include "crypto/keys/PasswordHash.h"
#include "features/filemanager/messages/OperationError.h"
#include "features/filemanager/wizards/DecryptFileToFolder.h"

namespace Velmorak::FileManager {

namespace {

// The failure messages through the window's error display, where the window's tests see them.
class CWindowErrorUI : public IErrorUI {
public:
    explicit CWindowErrorUI(CFileManWin& window) : m_window(window) {}
    void ErrorDlg(const wchar_t* message, int code) override { m_window.ShowError(message, code); }

private:
    CFileManWin& m_window;
};

// A progress text of the table, filled with the file's name; empty when the table lacks it.
TStrW ProgressText(const wchar_t* key, const TStrW& path)
{
    const TStrW text = LoadStringTableText(key);
    if (text.Compare(key) == 0)
        return TStrW();
    return FormatChecked(text, {GetFileNameComponent(path)});
}

bool IsWrongPassword(int result)
{
    return result == RESULT_CHECKSUM_ERROR || result == RESULT_PASSWORD_WRONG || result == RESULT_ENCRYPTION_PASSWORD;
}

// A carrier read with another password finds no data of its own.
bool MayBeWrongPassword(int result)
{
    return IsWrongPassword(result) || result == RESULT_CARRIER_NO_VALID_DATA;
}

} // namespace

int CTaskProcessFM::CreateControls()
{
    (void)CTaskDefaultFM::CreateControls();   // the base page's controls cannot fail (always 0)
    if (m_gapBeforeStatus)
        AdvanceLayout(10);
    AddLabel(FMWIZ_STATUS_LINE, L"");
    AddProgressBar(FMWIZ_PROGRESS_BAR, 0, 100);
    return 0;
}

void CTaskProcessFM::ShowProgress(int percentage)
{
    m_lastProgress = percentage;
    SetProgress(FMWIZ_PROGRESS_BAR, percentage);
    if (!m_statusText.IsEmpty() && GetControlText(FMWIZ_STATUS_LINE).IsEmpty())
        SetControlText(FMWIZ_STATUS_LINE, m_statusText);
    // the work runs on this thread: the page is drawn now or not at all
    if (HWND bar = GetControlWindow(FMWIZ_PROGRESS_BAR))
        UpdateWindow(bar);
    if (HWND line = GetControlWindow(FMWIZ_STATUS_LINE))
        UpdateWindow(line);
}

void CTaskProcessFM::BeginWork(const TStrW& statusText)
{
    m_statusText = statusText;
    m_lastProgress = -1;
    SetControlText(FMWIZ_STATUS_LINE, L"");
    EnableNext(FALSE);
    if (CFileManWin* window = GetWindow())
        window->SetProgressView(this);
}

void CTaskProcessFM::EndWork()
{
    if (CFileManWin* window = GetWindow())
        window->SetProgressView(nullptr);
    SetControlText(FMWIZ_STATUS_LINE, L"");
}

void CTaskProcessFM::ReportFailure(int operation, int result, bool withName)
{
    CFileManWin* window = GetWindow();
    if (!window)
        return;
    CWindowErrorUI ui(*window);
    const TStrW name = withName ? GetFileNameComponent(GetData()->path) : TStrW();
    // whether it was shown changes nothing
    (void)ShowOperationError(ui, window->GetState(), operation, result, TaskText(name));
}

void CTaskProcessFM::ReturnTo(ITask* page)
{
    EnableBack(TRUE);
    if (page)
        SetPreviousTask(page);
    GoBack();
}

int CTaskEncryptionProcess::OnPageShown()
{
    CFileManWin* window = GetWindow();
    CFileManWizData& data = *GetData();
    const bool hide = IsHideCommand(GetCommand());
    BeginWork(ProgressText(hide ? L"IDS_PROGRESS_HIDING_IN_X" : L"IDS_PROGRESS_ENCRYPTING_X", data.path));
    int result = window ? RESULT_SUCCESS : RESULT_WRONG_MODE;
    if (result == RESULT_SUCCESS && window->IsClosed()) {
        window->SetInteractive(1);
        result = window->New();
        TArray<TStrW> files = data.files;
        if (result == RESULT_SUCCESS)
            result = window->Add(files, 0, 1);
        window->SetInteractive(0);
    }
    CPassword password;
    password.SetPassword(data.password);
    if (result == RESULT_SUCCESS) {
        window->SetContainerPath(data.path);
        result = window->SetContainerPassword(password);
    }
    if (result == RESULT_SUCCESS)
        result = window->Close(1, 1);
    EndWork();
    const int operation = hide ? FM_OP_ENCRYPT + 2 : FM_OP_ENCRYPT;
    if (result != RESULT_SUCCESS) {
        ReportFailure(operation, result, true);
        data.path.Empty();
        ReturnTo(GetFirstPage());
        return 0;
    }
    // the originals are offered for shredding only once the new file reads back with the
    // password: a file written wrong would otherwise leave nothing to decrypt
    result = CFileManCore::TryOpen(data.path, password);
    if (result != RESULT_SUCCESS) {
        ReportFailure(operation, result, true);
        CancelTask();
        return 0;
    }
    EnableNext(TRUE);
    GoNext();
    return 0;
}

int CTaskDecryptProcess::OnPageShown()
{
    CFileManWizData& data = *GetData();
    BeginWork(ProgressText(L"IDS_PROGRESS_DECRYPTING_X", data.path));
    CPassword password;
    password.SetPassword(data.password);
    int result = DecryptFileToFolder(data.path, password, data.targetFolder, this);
    // new files are written with the password's hashed form, as the password prompts try it
    if (MayBeWrongPassword(result)) {
        password.SetPassword(HashPasswordText(data.password));
        result = DecryptFileToFolder(data.path, password, data.targetFolder, this);
    }
    EndWork();
    if (result != RESULT_SUCCESS) {
        ReportFailure(int(GetCommand()), result, true);
        if (IsWrongPassword(result))
            ReturnTo(GetFirstPage());
        else
            CancelTask();
        return 0;
    }
    EnableNext(TRUE);
    GoNext();
    return 0;
}

int CTaskExtract::OnPageShown()
{
    CFileManWin* window = GetWindow();
    CFileManWizData& data = *GetData();
    BeginWork(ProgressText(L"IDS_PROGRESS_EXTRACTING_FILES", data.path));
    const int result = window ? window->Extract(data.selectedOnly ? &data.selection : nullptr, data.targetFolder,
                                                data.extractOptions)
                              : RESULT_WRONG_MODE;
    EndWork();
    if (result != RESULT_SUCCESS) {
        ReportFailure(FM_OP_EXTRACT, result, false);
        CancelTask();
        return 0;
    }
    EnableNext(TRUE);
    GoNext();
    return 0;
}

} // namespace Velmorak::FileManager
