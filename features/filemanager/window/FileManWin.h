// CFileManWin: the working copy as the file manager window drives it: its hooks reach the
// window, its questions go to the window's prompts, its busy state shows the progress dialog.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "features/filemanager/core/FileManUse.h"
#include "product/ui/ProgressDlg.h"
#include <memory>
#include <windows.h>

namespace Velmorak {

class CUI;
class IPasswordValidator;

namespace FileManager {

class CFileManCtrl;

// A wizard page that shows the working copy's progress while it works.
class IProgressView {
public:
    virtual void ShowProgress(int percentage) = 0;

protected:
    ~IProgressView() = default;
};

class CFileManWin : public CFileManUse {
public:
    explicit CFileManWin(CFileManCtrl& window) : m_window(window) {}
    // The monitor calls OnFolderChanged until it is stopped; the window must outlive it.
    ~CFileManWin() override;

    // The UI service whose dialogs the prompts and the busy state show (null: none).
    void SetUI(CUI* ui) { m_ui = ui; }
    CUI* GetUI() const { return m_ui; }

    // Runs on the monitor's thread: it only posts to the window, whose thread updates menus and
    // tool bar. The window's thread may sit in Stop waiting for this thread meanwhile.
    void OnFolderChanged() override;
    void BeginBusy() override;
    void EndBusy() override;
    void OnOperationEnded() override;
    [[nodiscard]] int OnProgress(int kind, int percentage, int reserved) override;
    void OnOpened(int result) override;
    void OnClosed(int result) override;
    [[nodiscard]] int AskOverwrite(int& overwrite, const TArray<TStrW>& names) override;
    [[nodiscard]] int ChooseFile(TStrW& path, int open, int kinds) override;
    [[nodiscard]] int GetPassword(CPassword& password, int operation) override;
    [[nodiscard]] int GetNewPassword(CPassword& password, int operation) override;
    [[nodiscard]] int AskSaveChanges(int& answer) override;
    [[nodiscard]] int AskRemove(int& answer, const TArray<TStrW>& items) override;
    [[nodiscard]] int ChooseItemsToAdd(TArray<TStrW>& items, int& overwrite, int folder) override;
    [[nodiscard]] int ChooseExtractFolder(TArray<TStrW>& items, TStrW& folder, int& overwrite, int& selectionOnly) override;

    // The selected entries of the current list as working-folder paths (containerForm: as
    // container paths); never an empty name, so a selection never stands for the folder itself.
    [[nodiscard]] int GetSelection(TArray<TStrW>& items, int containerForm = 0);
    [[nodiscard]] int GetSelectedCount();
    HWND GetWindowHandle() const;
    TStrW GetName(int longName) const;
    // The window's "CarrierSearchExclude" setting.
    TStrW ReadCarrierSearchExclude() const;

    // Closes an open container: asks (ask set) whether to save changes, and whether an
    // existing file whose working folder became empty is to be saved empty. 40 when the user
    // cancelled; the close's or save's failure (the container stays open); 0 when nothing is
    // open any more. saved receives whether the changes were to be saved.
    [[nodiscard]] int CloseContainer(bool ask, bool* saved = nullptr);
    // Closes an open container without a question, where none can be answered any more (the
    // session ends, the window goes): changes are first written to a new encrypted file
    // beside the container (or among the user's documents), named as "IDS_GEN_RECOVERED_FILE_X"
    // says and made unique; recovery receives its path (empty when nothing was written). When
    // that write fails the container stays open, its working folder the only copy of the
    // changes, and the write's failure is the result. An untitled container without a
    // password is closed without a write.
    [[nodiscard]] int CloseUnasked(TStrW* recovery = nullptr);
    // The session ends and the process goes once this returns, whatever runs: without an
    // operation on the stack, CloseUnasked. With one (the end came through the messages its
    // progress pumps), the changes the container's file lacks are written to a recovery file as
    // CloseUnasked writes them, and the working folder is shredded; the operation stops where it
    // goes on. A failed recovery write keeps the working folder, the only copy of the changes,
    // and is the result.
    [[nodiscard]] int CloseAtSessionEnd(TStrW* recovery = nullptr);
    // Closes what is open (asking), then opens path, or a file the user chooses, after the
    // password prompt. A failed or cancelled open leaves nothing open and no file name.
    [[nodiscard]] int OpenContainer(const wchar_t* path);
    // Closes what is open (asking), then starts an empty, untitled container; nothing when the
    // open one is untitled and empty.
    [[nodiscard]] int NewContainer();
    // answer 0 (save the empty container) or 7.
    [[nodiscard]] int AskSaveEmptyFile(int& answer);
    // Whether to close the container, named by its file, or an untitled one by where it would
    // be saved first (the recent folder): answer 0, 7 or 40, which is also the result.
    [[nodiscard]] int AskClose(int& answer);
    // 0 when the files added from outside are to be shredded after a save, else 7; the user
    // can have the answer remembered.
    [[nodiscard]] int AskShredOriginals();
    // Extracting goes through the extract wizard, which asks for the folder itself.
    [[nodiscard]] int ExtractWithWizard();
    void ShowHelpIndex();
    void ShowAboutBox();
    // The progress dialog's text for the operation under way; empty when there is none.
    TStrW GetProgressText() const;
    bool IsOpenOrBusy() const { return !IsClosed() || GetState() != FM_STATE_CLOSED; }
    // Whether an operation shows its busy state now (its progress pumps messages). The state
    // word cannot tell: it keeps the last operation's value after that returned.
    bool IsBusy() const { return m_busyDepth > 0; }

    // Where every question and the password dialog end: through the UI service; without one,
    // declined. Tests answer them. AskYes: true on yes. AskThreeWay: 0, 7 or 40.
    virtual bool AskYes(const wchar_t* text, bool yesIsDefault);
    // A yes/no question whose answer the user can have remembered under dontAskKey.
    virtual bool AskYesRemembered(const wchar_t* text, bool yesIsDefault, const wchar_t* dontAskKey);
    [[nodiscard]] virtual int AskThreeWay(const wchar_t* text, int defaultResult);
    [[nodiscard]] virtual int PasswordDialog(const wchar_t* text, CPassword& password, IPasswordValidator& validator);
    [[nodiscard]] virtual int NewPasswordDialog(const wchar_t* text, CPassword& password);
    virtual void ShowInformation(const wchar_t* text);
    virtual void ShowError(const wchar_t* text, int code);
    // Shows a failed operation's message (silent for 0, 3 and 40).
    virtual void ReportError(int operation, int result);
    // Whether target can take the sources' data: mode 0 an encrypted file, mode 1 a picture or
    // sound carrier (any other mode: 1). 251, 252, 201, 782, 780 or 253 (the target is a
    // source), shown when report is set; an existing encrypted file is overwritten only after
    // a yes (else 40).
    [[nodiscard]] int CheckTarget(int mode, const wchar_t* target, const TArray<TStrW>& sources, bool mustExist, bool report);
    // Asks the current and the new password and tells how the change went.
    [[nodiscard]] int ChangePasswordFromUser();
    // Runs the file manager wizard for command (259 new container, 262..269 encrypt, hide,
    // decrypt and unhide, 272 shred, 516 extract) on files: 0 finished, 40 cancelled, else 1.
    // The wizards live above the window; they install their runner once per process, and
    // without one nothing runs (40): an untitled container's changes then stay open. After
    // 259 the container is untitled again, whether the wizard finished or not.
    [[nodiscard]] virtual int RunWizard(uint32_t command, const TArray<TStrW>& files);
    using WizardRunner = int (*)(CFileManWin& window, uint32_t command, const TArray<TStrW>& files);
    static void SetWizardRunner(WizardRunner runner);
    // While a wizard page works the progress goes to the page, and the window neither opens its
    // own progress dialog nor changes its enabled state under the modal wizard (null: the
    // window's own display again).
    void SetProgressView(IProgressView* view) { m_progressView = view; }

    // Stops the monitor before the window goes: its thread posts to the window.
    // True when its thread ended within 3000 ms (or none ran).
    bool StopFolderMonitor() { return CFolderMon::Stop(); }

private:
    void PostPendingOpen();
    [[nodiscard]] int WriteRecoveryCopy(TStrW& written);
    // The container's file name as the _X texts take it.
    TStrW FormatForContainer(const wchar_t* key) const;
    // The folder browser started in the recent folder, which then holds the chosen one.
    [[nodiscard]] int BrowseFromRecentFolder(const wchar_t* titleKey, const wchar_t* promptKey, bool newFolderButton, TStrW& chosen);

    CFileManCtrl& m_window;
    CUI* m_ui = nullptr;
    std::unique_ptr<IProgressDlg> m_progressDlg;
    int m_busyDepth = 0;
    IProgressView* m_progressView = nullptr;
};

} // namespace FileManager
} // namespace Velmorak
