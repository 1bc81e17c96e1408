// The pages of the file manager wizard that do the work, each as soon as it is shown: encrypt
// or hide into the new file, decrypt or unhide into a folder, extract the open container. They
// show the progress while they work and move on by themselves.
#pragma once
#include "features/filemanager/window/FileManWin.h"
#include "features/filemanager/wizards/TaskDefaultFM.h"

namespace Velmorak::FileManager {

// Control ids of the working pages.
enum : int {
    FMWIZ_PROGRESS_BAR = 0,
    FMWIZ_STATUS_LINE = 1,
};

class CTaskProcessFM : public CTaskDefaultFM, public IProgressView {
public:
    [[nodiscard]] int CreateControls() override;
    void ShowProgress(int percentage) override;
    // The last percentage shown, -1 before any.
    [[nodiscard]] int GetLastProgress() const { return m_lastProgress; }

protected:
    // Before and after the work: status line cleared, Next off; the window's progress here.
    void BeginWork(const TStrW& statusText);
    void EndWork();
    // Reports the failure of operation on the record's file.
    void ReportFailure(int operation, int result, bool withName);
    // Goes back to page (it becomes the previous one).
    void ReturnTo(ITask* page);
    bool m_gapBeforeStatus = false;

private:
    TStrW m_statusText;
    int m_lastProgress = -1;
};

// Writes the record's files (or the window's open container) into the record's path.
class CTaskEncryptionProcess : public CTaskProcessFM {
public:
    [[nodiscard]] int OnPageShown() override;
};

class CTaskHideProcess : public CTaskEncryptionProcess {
};

// Decrypts the record's file into the target folder. A wrong password sends the user back to
// the password page (the first page of this chain); any other failure ends the wizard.
class CTaskDecryptProcess : public CTaskProcessFM {
public:
    CTaskDecryptProcess() { m_gapBeforeStatus = true; }
    [[nodiscard]] int OnPageShown() override;
};

class CTaskUnhideProcess : public CTaskDecryptProcess {
};

class CTaskExtract : public CTaskProcessFM {
public:
    [[nodiscard]] int OnPageShown() override;
};

} // namespace Velmorak::FileManager
