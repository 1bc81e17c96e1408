// The shredder's wizard pages and the three chains that link them. The pages reach the file
// list, the device list and the runs through the process's current shredder.
#pragma once
#include "core/containers/Array.h"
#include "crypto/base/Progress.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "product/ui/TaskProgress.h"
#include "ui/controls/CheckListViewCtrl.h"
#include "ui/form/FileIcon.h"

namespace Velmorak {
class CProduct;
}

namespace Velmorak::Shredder {

struct KWZ_PROGRESS_VIEW;

class CTaskShredderWelcome : public CTaskDefault<CTaskShredderWelcome> {
public:
    enum : int { HELP_LINK = 1, DONT_SHOW_BOX = 2 };
    CTaskShredderWelcome();
    // The don't-show state is written whatever button ended the wizard.
    ~CTaskShredderWelcome() override;
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int IsSkipped() override;
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnNext() override;
    void OnHelpClicked();
    void OnDontShowClicked();

private:
    [[nodiscard]] int StoredDontShow();
    CProduct* m_product = nullptr;
    int m_dontShow = 0;
    int m_activated = 0;
};

class CTaskShredderSelectShredder : public CTaskDefault<CTaskShredderSelectShredder> {
public:
    enum : int { HELP_LINK = 10 };
    CTaskShredderSelectShredder();
    // The first choice added becomes the selected one.
    void AddChoice(ITask* target, const wchar_t* text);
    [[nodiscard]] int GetSelectedIndex() const { return m_selected; }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    void OnChoiceClicked();
    void OnHelpClicked();

private:
    void ApplySelection();
    TArray<ITask*, ITask*> m_targets;
    TArray<TStrW> m_texts;
    int m_selected = -1;
};

// The editable file list: add-file and add-folder buttons, files dropped from Explorer, the
// Delete key. The list is case-sensitive; the run drops duplicates.
class CTaskShredderSelectFiles : public CTaskDefault<CTaskShredderSelectFiles> {
public:
    enum : int { LIST = 0, ADD_FILE = 1, ADD_FOLDER = 2 };
    CTaskShredderSelectFiles();
    ~CTaskShredderSelectFiles() override;
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnDeactivate() override;
    void OnAddFile();
    void OnAddFolder();
    void OnListKey();
    // Paths from a drop or a dialog, in any separator form: files as they are, folders after
    // the checks of ConfirmFolderToAdd.
    void AddDropped(const TArray<TStrW>& paths);
    const TArray<TStrW>& GetFileList() const { return m_files; }

private:
    void AddPath(const TStrW& path, bool folder);
    void PlaceListAndButtons();
    void FillList();
    void UpdateNext();
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    TArray<TStrW> m_files;
    Zuli::CIconCache m_icons{16};
    HWND m_list = nullptr;
    WNDPROC m_listProc = nullptr;
};

// The file list of a shredding asked for from outside: every path with a check box, so that
// paths can be left out but none added. Only the checked paths reach the service.
class CTaskShredderSelectFilesVerbose : public CTaskDefault<CTaskShredderSelectFilesVerbose> {
public:
    enum : int { LIST = 0 };
    CTaskShredderSelectFilesVerbose();
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int VetoNext() override;
    void CollectChecked();
    void OnListItemChanged();
    const TArray<TStrW>& GetCheckedFiles() const { return m_checked; }

private:
    void FillList();
    Zuli::CCheckListViewCtrl m_list;
    TArray<TStrW> m_all;
    TArray<TStrW> m_checked;
    Zuli::CIconCache m_icons{16};
    int m_filling = 0;
};

// The drive page: the shreddable fixed drives in letter order, those of the service's device
// list checked (compared case-sensitively).
class CTaskShredderSelectDevices : public CTaskDefault<CTaskShredderSelectDevices> {
public:
    enum : int { LIST = 0 };
    CTaskShredderSelectDevices();
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnPageShown() override;
    void OnListItemChanged();
    // Every fixed drive of the last filling, upper case, and the drives chosen.
    const TArray<TStrW>& GetAllDrives() const { return m_allDrives; }
    const TArray<TStrW>& GetSelectedDrives() const { return m_selected; }

private:
    void FillList();
    Zuli::CCheckListViewCtrl m_list;
    TArray<TStrW> m_selected;
    TArray<TStrW> m_allDrives;
    Zuli::CIconCache m_icons{16};
};

// "x:" for every fixed drive from a: to z:, appended to drives; the number appended.
[[nodiscard]] int EnumerateFixedDrives(TArray<TStrW>& drives);

class CTaskShredderVerifyShredFiles : public CTaskDefault<CTaskShredderVerifyShredFiles> {
public:
    CTaskShredderVerifyShredFiles();
};

class CTaskShredderShredFiles : public CTaskProgressImpl<CTaskShredderShredFiles, CTaskDefault<CTaskShredderShredFiles>> {
public:
    // Before the run starts the page waits this long by its clock, painted and cancellable.
    static constexpr DWORD START_DELAY = 2000;
    CTaskShredderShredFiles();
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    // 40 until the run ran, then the run's result.
    [[nodiscard]] int GetResult() const { return m_result; }
    bool HasRun() const { return m_ran; }

private:
    int m_result = 40;
    bool m_ran = false;
};

// Passes every report of the free-space run on to its target, and turns the engine's detail
// records into the page's two-line text first.
class CShredderCBFX : public ICBFX {
public:
    void SetTarget(ICBFX* target) { m_target = target; }
    [[nodiscard]] int Notify(int code, CBFXARG argument) override;
    // The two lines for a detail record (STATUS empty for an unknown phase).
    static TStrW DetailText(uint32_t phase, const wchar_t* device, uint64_t size, uint64_t done);

private:
    ICBFX* m_target = nullptr;
};

class CTaskShredderShredFreespace
    : public CTaskProgressImpl<CTaskShredderShredFreespace, CTaskDefault<CTaskShredderShredFreespace>> {
public:
    enum : int { SHUTDOWN_BOX = 100 };
    CTaskShredderShredFreespace();
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int VetoCancel() override;
    // The first line replaces the page's text at once, the second goes to the status line.
    void ShowTwoLines(const wchar_t* text);
    [[nodiscard]] int GetResult() const { return m_result; }

private:
    class CTwoLineDispatcher;
    CShredderCBFX m_cbfx;
    int m_result = 40;
};

// After a run that succeeded: the success text and the offer to wipe the free space of the
// drives involved. After a failed one: what went wrong, in the closing message's words, and no
// offer.
class CTaskShredderShredFilesFinish : public CTaskDefault<CTaskShredderShredFilesFinish> {
public:
    enum : int { FREESPACE_BOX = 100 };
    explicit CTaskShredderShredFilesFinish(int freeSpaceActivated = 0) : m_freeSpace(freeSpaceActivated) {}
    void SetFreeSpaceActivated(int flag) { m_freeSpace = flag; }
    // The page whose run this page reports; without one the run counts as succeeded.
    void SetRunPage(const CTaskShredderShredFiles* run) { m_run = run; }
    [[nodiscard]] int CreateControls() override;
    void OnFreeSpaceClicked();
    [[nodiscard]] int GetFreeSpaceOption() const { return m_option; }
    const TArray<TStrW>& GetDeviceList() const { return m_devices; }

private:
    int m_freeSpace;
    int m_option = 0;
    TArray<TStrW> m_devices;
    const CTaskShredderShredFiles* m_run = nullptr;
};

class CTaskShredderShredFreespaceFinish : public CTaskDefault<CTaskShredderShredFreespaceFinish> {
public:
    CTaskShredderShredFreespaceFinish();
    [[nodiscard]] int CreateControls() override;
};

// All pages of the shredder; with the free-space flag clear it starts on the file page.
class CShredderTaskChain : public CTaskChain {
public:
    explicit CShredderTaskChain(int freeSpaceActivated);
    int m_freeSpace;
    CTaskShredderWelcome m_welcome;
    CTaskShredderSelectShredder m_choice;
    CTaskShredderSelectFiles m_files;
    CTaskShredderVerifyShredFiles m_verify;
    CTaskShredderShredFiles m_shredFiles;
    CTaskShredderSelectDevices m_devices;
    CTaskShredderShredFreespace m_shredFreespace;
    CTaskShredderShredFilesFinish m_filesFinish;
    CTaskShredderShredFreespaceFinish m_freespaceFinish;
};

// The file run, with the file page first (withFileSelection) or alone.
class CShredFileTaskChain : public CTaskChain {
public:
    explicit CShredFileTaskChain(int withFileSelection);
    CTaskShredderSelectFilesVerbose m_files;
    CTaskShredderShredFiles m_shredFiles;
};

class CShredFreespaceTaskChain : public CTaskChain {
public:
    CShredFreespaceTaskChain();
    CTaskShredderShredFreespaceFinish m_finish;
    CTaskShredderSelectDevices m_devices;
    CTaskShredderShredFreespace m_shredFreespace;
};

// Points a chain at its first page and links the pages given, in order.
void LinkPages(CTaskChain& chain, std::initializer_list<ITask*> pages);

} // namespace Velmorak::Shredder
