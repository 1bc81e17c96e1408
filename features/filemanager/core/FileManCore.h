// The working copy of one encrypted container: its content decrypted into a private working
// folder, edited there with plain file operations, saved back and shredded on close. The core
// asks and shows nothing itself: every question and indication is a hook of the owner.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include "features/filemanager/core/FileManProgress.h"
#include "features/filemanager/core/FolderMon.h"
#include <atomic>
#include <cstdint>
#include <memory>

namespace Velmorak {

namespace Encryption {
class QALT;
}

namespace FileManager {

enum : uint32_t {
    FM_STATE_CLOSED = 0,
    FM_STATE_OPENING = 1,
    FM_STATE_OPEN = 0x1000,
    FM_STATE_ADDING = 0x1008,
    FM_STATE_REMOVING = 0x1010,
    FM_STATE_EXTRACTING = 0x1020,
    FM_STATE_SAVING_FILE = 0x1042,
    FM_STATE_SAVING_CARRIER = 0x1082,
    FM_STATE_SAVING_OTHER = 0x1004,
    FM_STATE_CLOSING = 0x1402,
};

// The core is its own folder monitor: while a container is open the monitor watches the working
// folder, so that changes made from outside (a file edited in place) count as changes. Owners
// stop it in their destructors (StopMonitor), before the hooks it calls are gone.
class CFileManCore : public CFolderMon {
public:
    CFileManCore();
    ~CFileManCore() override;
    CFileManCore(const CFileManCore&) = delete;
    CFileManCore& operator=(const CFileManCore&) = delete;

    void OnFolderChanged() override = 0;
    // May drop entries that name the container itself from the caller's list.
    [[nodiscard]] virtual int Add(TArray<TStrW>& sources, int overwrite, int now);
    [[nodiscard]] virtual int Close(int save, int safe);
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    [[nodiscard]] virtual int OnProgress(int kind, int percentage, int reserved) = 0;
    virtual void OnOpened(int result) = 0;
    virtual void OnClosed(int result) = 0;
    // Non-zero: the user declined; overwrite set to 1: the user agreed.
    [[nodiscard]] virtual int AskOverwrite(int& overwrite, const TArray<TStrW>& names) = 0;
    // Asked by Remove while the interactive flag is set; answer 1 means yes. The core itself
    // asks nobody and removes.
    [[nodiscard]] virtual int AskRemove(int& answer, const TArray<TStrW>& items)
    {
        (void)items;   // the default removes every item without asking
        answer = 1;
        return 0;
    }

    [[nodiscard]] int New();
    [[nodiscard]] int Open(const wchar_t* path, CPassword password);
    // Whether the password opens the container; nothing stays behind.
    [[nodiscard]] static int TryOpen(const wchar_t* path, CPassword password);
    // items null: the whole content into the target folder itself.
    [[nodiscard]] int Extract(const TArray<TStrW>* items, const wchar_t* targetFolder, int overwrite);
    [[nodiscard]] int Remove(const TArray<TStrW>& items, const TArray<TStrW>& containerItems);
    [[nodiscard]] int Save(int safe);
    [[nodiscard]] int TrySave();
    [[nodiscard]] int ChangePassword(CPassword oldPassword, CPassword newPassword);
    [[nodiscard]] int CheckPassword(const CPassword& password);

    bool IsClosed() const;
    bool IsModified();
    bool WorkFolderHasFiles() const;
    uint32_t GetState() const { return m_state; }
    // True while an open, save, close, add, extract or removal is on the stack: what its progress
    // pumps must not close the container under it.
    bool IsOperationRunning() const { return m_running > 0; }
    // With longForm, every component in its long form (a TEMP below C:\DOCUME~1\ is short).
    TStrW GetWorkFolder(bool longForm = false) const;
    TStrW GetContainerPath() const { return m_containerPath; }
    bool HasContainerPath() const { return !m_containerPath.IsEmpty(); }
    // A new container gets its file and password from its owner before the first save.
    void SetContainerPath(const wchar_t* path) { m_containerPath = path ? path : L""; }
    [[nodiscard]] int SetContainerPassword(const CPassword& password);
    CPassword GetContainerPassword() const;
    [[nodiscard]] int GetAddedSources(TArray<TStrW>& sources) const;
    // The added sources whose copies the working folder still holds unchanged, which a save
    // therefore stores: an added file whose copy has its bytes; an added folder whole when every
    // file below it has such a copy, else those of its files that have one. A copy removed or
    // changed in the container keeps its original off the list. Answers the number.
    [[nodiscard]] int GetStoredSources(TArray<TStrW>& sources) const;
    // Writes the working folder into a new encrypted file at path with the container's password,
    // without progress; the container's own file and the working copy stay as they are (the
    // copy counts as saved afterwards). RESULT_PASSWORD_NOT_SPECIFIED without a password.
    [[nodiscard]] int WriteCopy(const wchar_t* path);
    // The same while an operation is on the stack and uses the file object (the session ends
    // in the messages its progress pumps): a file object of its own packs a copy of the working
    // folder into path, and shreds that copy.
    [[nodiscard]] int WriteCopyAside(const wchar_t* path);
    // Whether the working folder holds changes the container's file lacks; never while an open
    // still fills it or a close shreds it (after the save the close made, or without one).
    bool HoldsUnsavedChanges() { return m_state != FM_STATE_OPENING && m_state != FM_STATE_CLOSING && IsModified(); }
    // The process ends before the operation on the stack returns (the session ends in the
    // messages its progress pumps): the operation is told to stop where it goes on, and the
    // working folder is shredded now, the folder with it. The file object stays for the
    // operation, which finds nothing left to shred. The shredding's result.
    [[nodiscard]] int AbandonWorkFolder();

    // A container path ("/Sub/a.txt") as a path in the working folder. Anything that would
    // leave the working folder ("..", another drive) is refused with 251.
    [[nodiscard]] int ContainerToAbsolutePath(const wchar_t* item, TStrW& absolute) const;
    // Short and long forms of the same path give the same container path; empty outside.
    TStrW AbsoluteToContainerPath(const wchar_t* path) const;
    TStrW GetCurrentFolder(bool absolute) const;
    void SetCurrentFolder(const wchar_t* path);

    // The owner sets it while an operation runs (from its progress hook); BeginBusy clears it.
    void SetCancel() { m_cancel = 1; }
    void ClearCancel() { m_cancel = 0; }
    bool IsCancelRequested() const { return m_cancel != 0; }
    void SetInteractive(int interactive) { m_interactive = interactive ? 1 : 0; }
    bool IsInteractive() const { return m_interactive != 0; }
    CFileManProgress& GetProgress() { return m_progress; }

protected:
    // The last open, save or close on the stack has returned.
    virtual void OnOperationEnded() {}
    void StopMonitor() { (void)CFolderMon::Stop(); }   // a monitor that outlives 3000 ms is left alone

private:
    // A working folder still present holds decrypted files: it is shredded with the file object.
    void Reset(bool newFileObject);
    [[nodiscard]] int CopyItem(const wchar_t* source, const TStrW& targetFolder, int overwrite, bool contentsOnly);
    [[nodiscard]] int ShredItems(const TArray<TStrW>& items, bool stopAtError);
    void ForgetAddedItems(const TArray<TStrW>& containerItems);
    void RecordAddedItem(const TStrW& source, const TStrW& containerPath);
    [[nodiscard]] int CheckSources(const TArray<TStrW>& sources) const;
    [[nodiscard]] int CreateTrialFile(TStrW& path) const;
    // A container without a file yet is written straight from the sources the owner chose.
    [[nodiscard]] int EncryptItemsToFile(const TStrW& path, const CPassword& password, const TArray<TStrW>& sources);
    void StartMonitor();
    // While the core itself changes the working folder (an add, a removal, the close's
    // shredding) the monitor rests: it would wake for every file, and the owner would hear of
    // each. Pause answers whether it watched; Resume starts it again where it did, and a change
    // that succeeded counts as one change, heard by the owner once (what a failed one left the
    // digest finds).
    bool PauseMonitor();
    void ResumeMonitor(bool watched, bool changed);
    [[nodiscard]] int StepWeight(int count) const;

    TStrW m_containerPath;
    TStrW m_currentFolder;
    std::unique_ptr<Encryption::QALT> m_file;
    int32_t m_removalScheme = 0;
    std::atomic<int32_t> m_changed{0};   // written by the monitor's thread
    CFileManProgress m_progress;
    uint32_t m_state = FM_STATE_CLOSED;
    TArray<TStrW> m_addedSources;
    TArray<TStrW> m_addedItems;
    TArray<TStrW> m_pending;
    int32_t m_cancel = 0;
    int32_t m_interactive = 0;
    int32_t m_running = 0;

    friend class CRunningOperation;
};

// The core without a user interface: used for password trials and by tests.
class CFileManCoreImpl : public CFileManCore {
public:
    ~CFileManCoreImpl() override { StopMonitor(); }
    void OnFolderChanged() override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    [[nodiscard]] int OnProgress(int, int, int) override { return 0; }
    void OnOpened(int) override {}
    void OnClosed(int) override {}
    [[nodiscard]] int AskOverwrite(int&, const TArray<TStrW>&) override { return 0; }
};

} // namespace FileManager
} // namespace Velmorak
