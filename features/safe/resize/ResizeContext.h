// CSafeResizeContext: the resize wizard's context and the run that gives a safe a container of a
// new size. The run never touches the old container before a complete copy exists: it formats a
// new container beside it, mounts it on a spare letter, copies every folder and file over, and
// only then swaps the two containers; a failure or cancel removes what the run made.
#pragma once
#include "core/containers/Array.h"
#include "crypto/base/ProgressDispatcher.h"
#include "features/safe/wizard/SafeContext.h"
#include <atomic>
#include <functional>
#include <windows.h>

namespace Velmorak {
namespace Safe {

class ISecureDrive;

// The file operations of the run that a test may make fail; the run uses the installed one.
class CResizeFileOps {
public:
    virtual ~CResizeFileOps() {}
    // CopyFileWithProgress, overwriting and keeping the attributes. Called on the run's worker.
    [[nodiscard]] virtual int CopyFile(const TStrW& source, const TStrW& target, ICBFX* sink);
    // Renames a file within its folder: 0, RESULT_FILE_NOTFOUND or RESULT_FILE_RENAME_ERROR.
    [[nodiscard]] virtual int RenameFile(const TStrW& path, const TStrW& newName);
};

// Installs the operations (null: the real ones); the one installed before.
CResizeFileOps* SetResizeFileOps(CResizeFileOps* ops);

// Sizes are MiB. Results: 0, 40 cancelled, anything else a failure already reported.
class CSafeResizeContext : public CSafeContext {
public:
    // The byte count the old container is cut to before it is shredded.
    static constexpr DWORD OLD_CONTAINER_CUT = 5632;
    // Free room below this many MiB above the safe's content leaves nothing to choose.
    static constexpr uint32_t CONTENT_RESERVE_MIB = 2;

    CSafeResizeContext(ILiveEncryptionEngine* engine, uint32_t maximumSizeMiB, TArray<TStrW>* containerFiles,
                       TArray<TStrW>* safeIDs, TStrW containerTemplate, CProduct* product, ISecureDrive* drive);
    ~CSafeResizeContext() override;

    // IDS_SAFE_RESIZE_ASK_CANCEL; Yes closes the old safe when the wizard opened it: 0, No 40.
    [[nodiscard]] int AskCancel(CUI* ui) override;
    // Only the question: 1 for Yes.
    [[nodiscard]] int AskCancelQuestion(CUI* ui);

    // The whole run; a failure or cancel after the clean-up.
    [[nodiscard]] int Run(CUI* ui, ICBFX* sink);
    [[nodiscard]] int CreateNewContainer(CUI* ui, ICBFX* sink);
    [[nodiscard]] int MountNewContainer(CUI* ui);
    [[nodiscard]] int CopyContent(CUI* ui, ICBFX* sink);
    [[nodiscard]] int ReplaceOldContainer(CUI* ui, ICBFX* sink);
    [[nodiscard]] int UnmountTempDrive(CUI* ui);
    void Cleanup(CUI* ui);
    [[nodiscard]] int CloseOldSafeIfOpened(CUI* ui);
    // The files on the old safe's drive, counted once.
    [[nodiscard]] int CountFiles();

    // The safe's content in MiB, rounded to clusters, plus the reserve.
    uint32_t GetMinimumNewSize();
    // The smallest and largest size the size page offers.
    uint32_t GetSmallestChoice();
    uint32_t GetLargestChoice();
    // Whether there is a choice of size at all: the largest above the smallest.
    bool HasRoom();
    // Size of the old container in MiB, rounded up.
    uint32_t ReadOldSize();

    // A free "~<number>.kbn" in the old container's folder ('/' form; the folder is made).
    TStrW MakeNewContainerPath();
    // The highest free letter, or empty.
    TStrW PickTempDrive();

    // The long steps run on a worker thread while the calling thread pumps its messages and
    // its sink hears the progress; set by the progress page. Off: on the calling thread.
    void SetWorkerSteps(bool on) { m_workerSteps = on; }
    // The run's next progress report answers 40 (from the user-interface thread).
    void Abort() { m_progress.Abort(); }

    // Once the old safe is being closed for the swap, a cancel would leave half a swap.
    bool IsReplacing() const { return m_replacing != 0; }
    ISecureDrive* GetDrive() const { return m_drive; }
    TStrW GetOldDevice();

    uint64_t m_oldSizeMiB = 0;
    int m_openedByWizard = 0;
    int m_succeeded = 0;
    int m_errorShown = 0;
    TStrW m_newContainerPath;
    TStrW m_tempDrive;
    int m_fileCount = -1;
    TArray<TStrW> m_createdFiles;

private:
    // Turns the steps' nested ranges into whole percents for the run's sink, which hears 102
    // (percent) and 106 (phase) on the thread that started the run. Reports made on the worker
    // reach it as posted messages; they are answered with the abort state.
    class CProgress : public ICBFX {
    public:
        CProgress();
        ~CProgress();
        void Begin(ICBFX* sink);
        [[nodiscard]] int Notify(int code, CBFXARG argument) override;
        void Phase(const wchar_t* phase);
        void Abort() { m_abort = 40; }
        [[nodiscard]] int GetAbort() const { return m_abort; }

    private:
        static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
        void Deliver(int percent);

        ICBFX* m_sink = nullptr;
        CProgressModel m_model;
        int m_lastPercent = -1;
        DWORD m_ownerThread = 0;
        HWND m_window = nullptr;
        std::atomic<int> m_abort{0};
    };

    // The job on a worker (when set) while this thread pumps; its result.
    [[nodiscard]] int RunLong(const std::function<int(ICBFX*)>& job);
    [[nodiscard]] int CopyFiles(ICBFX* sink, TStrW* failedFile);
    // Swaps the containers; fills which message tells of a failure.
    [[nodiscard]] int SwapContainers(ICBFX* sink, const wchar_t** message);
    void AddCreated(const TStrW& path);
    void RemoveCreated(const TStrW& path);

    ISecureDrive* m_drive;
    CProgress m_progress;
    bool m_workerSteps = false;
    int m_replacing = 0;
    int m_swapDone = 0;       // the new container carries the old name
    int m_swapLeftBoth = 0;   // neither rename could be undone: both "~" files hold the content
};

} // namespace Safe
} // namespace Velmorak
