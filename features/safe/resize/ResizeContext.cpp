// The resize run: new container, its mount, the copy of the content, the swap of the containers
// and the clean-up of a run that did not complete.
#include "features/safe/resize/ResizeContext.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/system/KernelHandle.h"
#include "core/threads/MessagePump.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/FileCopy.h"
#include "features/safe/drive/DriveWindows.h"
#include "features/safe/drive/DriveWorkers.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/drive/VolumeLabel.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "shredding/ShredEngine.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

namespace {

const wchar_t kWindowClass[] = L"Velmorak.Safe.ResizeProgress";
const UINT kPercentMessage = WM_APP + 11;
// The wait after the Explorer windows of the new drive were asked to close.
const unsigned kExplorerSettleMs = 1000;
// The weights of the last step's parts.
const double kCloseWeight = 30, kUnmountWeight = 30, kSwapWeight = 40;

CResizeFileOps g_realOps;
CResizeFileOps* g_ops = &g_realOps;

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

TStrW Expand(CUI* ui, const wchar_t* key, const wchar_t* tag, const TStrW& value)
{
    CTagMap tags;
    tags.SetTag(tag, value);
    return tags.Expand(ui->LoadString(key));
}

// A job of the run on a thread of its own.
class CJobThread : public CThread<CJobThread> {
public:
    CJobThread(const std::function<int(ICBFX*)>& job, ICBFX* sink) : m_job(job), m_sink(sink) {}
    ~CJobThread() { (void)Stop(INFINITE, 0); }   // the job uses the context until it returns
    void ThreadMain() { m_result = m_job(m_sink); }
    int GetResult() const { return m_result; }

private:
    const std::function<int(ICBFX*)>& m_job;
    ICBFX* m_sink;
    volatile int m_result = RESULT_EXECUTE_FAILED;
};

struct CCopyWalk {
    CSafeResizeContext* context;
    ICBFX* sink;
    TStrW from;   // "X:"
    TStrW to;
    TStrW failed;
    int count;
};

TStrW JoinWalkPath(const wchar_t* root, const wchar_t* relative, const wchar_t* name)
{
    return TStrW(root) + relative + name;
}

TStrW SwapDrive(const TStrW& path, const TStrW& from, const TStrW& to)
{
    // every walked path starts with the old drive's name
    if (path.GetLength() < from.GetLength())
        return path;
    return to + path.Mid(from.GetLength());
}

int CreateFolderOnNewDrive(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder,
                           uintptr_t, uintptr_t, uintptr_t user)
{
    auto* walk = reinterpret_cast<CCopyWalk*>(user);
    if (isFolder)
        (void)CreateDirectoryTree(SwapDrive(JoinWalkPath(root, relative, name), walk->from, walk->to));   // the copy makes a missing folder again
    return RESULT_SUCCESS;
}

int CopyOneFile(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t user)
{
    auto* walk = reinterpret_cast<CCopyWalk*>(user);
    if (isFolder)
        return RESULT_SUCCESS;
    ProgressStep step(walk->sink, 1.0);
    if (step.BeginResult() == RESULT_USER_CANCELED)
        return RESULT_USER_CANCELED;
    const TStrW source = JoinWalkPath(root, relative, name);
    const int result = g_ops->CopyFile(source, SwapDrive(source, walk->from, walk->to), walk->sink);
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED)
        walk->failed = source;
    // a cancel stops the walk as a failure does: the files after it were never copied
    return result;
}

int CountOneFile(const wchar_t*, const wchar_t*, const wchar_t*, int isFolder, uintptr_t, uintptr_t, uintptr_t user)
{
    if (!isFolder)
        ++reinterpret_cast<CCopyWalk*>(user)->count;
    return RESULT_SUCCESS;
}

// "~" + a number + ".kbn" in the folder that names no file yet.
TStrW FreeTildeName(const TStrW& folder)
{
    DWORD number = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 10000; ++attempt, number = number * 1103515245u + 12345u) {
        wchar_t name[32];
        wsprintfW(name, L"~%lu.kbn", (unsigned long)(number % 100000000u));
        const TStrW path = folder + name;
        if (!IsFile(path) && !IsDirectory(path))
            return path;
    }
    return TStrW();
}

} // namespace

// ---- file operations

int CResizeFileOps::CopyFile(const TStrW& source, const TStrW& target, ICBFX* sink)
{
    return Encryption::CopyFileWithProgress(sink, source, target, 0, 1, 1);
}

int CResizeFileOps::RenameFile(const TStrW& path, const TStrW& newName)
{
    return Encryption::RenameFileInFolder(path, newName);
}

CResizeFileOps* SetResizeFileOps(CResizeFileOps* ops)
{
    CResizeFileOps* previous = g_ops == &g_realOps ? nullptr : g_ops;
    g_ops = ops ? ops : &g_realOps;
    return previous;
}

// ---- progress

CSafeResizeContext::CProgress::CProgress() {}

CSafeResizeContext::CProgress::~CProgress()
{
    if (m_window)
        DestroyWindow(m_window);   // percents still queued go with it
}

void CSafeResizeContext::CProgress::Begin(ICBFX* sink)
{
    m_sink = sink;
    m_model.Reset();
    m_lastPercent = -1;
    m_abort = 0;
    m_ownerThread = GetCurrentThreadId();
    if (!m_window) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = ThisModule();
        windowClass.lpszClassName = kWindowClass;
        RegisterClassW(&windowClass);   // registered by an earlier run: fine
        m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
        if (m_window)
            SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
    }
}

void CSafeResizeContext::CProgress::Phase(const wchar_t* phase)
{
    const int answer = ReportLine(m_sink, CBFX_PHASE_NAME, phase);
    if (answer != 0)
        m_abort = answer;
}

int CSafeResizeContext::CProgress::Notify(int code, CBFXARG argument)
{
    if (code == CBFX_PHASE_NAME || code == CBFX_STATUS_TEXT)
        return m_abort;   // the run names its phases itself
    m_model.Apply(code, argument.value);
    const int percent = int(m_model.GetPercent());
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        if (GetCurrentThreadId() == m_ownerThread)
            Deliver(percent);
        else if (m_window)
            PostMessageW(m_window, kPercentMessage, WPARAM(percent), 0);
    }
    return m_abort;
}

void CSafeResizeContext::CProgress::Deliver(int percent)
{
    if (!m_sink)
        return;
    const int answer = NotifyCBFX(m_sink, CBFX_POSITION, double(percent));
    if (answer != 0)
        m_abort = answer;
}

LRESULT CALLBACK CSafeResizeContext::CProgress::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CProgress*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kPercentMessage) {
        self->Deliver(int(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- the context

CSafeResizeContext::CSafeResizeContext(ILiveEncryptionEngine* engine, uint32_t maximumSizeMiB,
                                       TArray<TStrW>* containerFiles, TArray<TStrW>* safeIDs,
                                       TStrW containerTemplate, CProduct* product, ISecureDrive* drive)
    : CSafeContext(engine, maximumSizeMiB, containerFiles, safeIDs, containerTemplate, product), m_drive(drive)
{
    SetContainerPath(drive->GetConfig().GetFile());
    SetSafeID(drive->GetID());
}

CSafeResizeContext::~CSafeResizeContext()
{
    m_createdFiles.RemoveAll();
}

TStrW CSafeResizeContext::GetOldDevice()
{
    return m_drive->GetConfig().GetDevice();
}

int CSafeResizeContext::AskCancelQuestion(CUI* ui)
{
    return ui->AskYesNo(ui->LoadString(L"IDS_SAFE_RESIZE_ASK_CANCEL"), 0, L"", 0) ? 1 : 0;
}

int CSafeResizeContext::AskCancel(CUI* ui)
{
    if (!AskCancelQuestion(ui))
        return RESULT_USER_CANCELED;
    (void)CloseOldSafeIfOpened(ui);   // whether one was closed; a failure showed its own message
    return RESULT_SUCCESS;
}

uint32_t CSafeResizeContext::GetMinimumNewSize()
{
    DWORD total = 0, free = 0, available = 0, used = 0, usedOnDisk = 0;
    (void)GetDeviceSpaceMB(GetOldDevice(), &total, &free, &available, &used, &usedOnDisk);   // an unknown drive counts as empty
    return usedOnDisk + CONTENT_RESERVE_MIB;
}

uint32_t CSafeResizeContext::GetSmallestChoice()
{
    const uint32_t content = GetMinimumNewSize();
    const uint32_t engine = GetMinimumSize();
    return content > engine ? content : engine;
}

uint32_t CSafeResizeContext::GetLargestChoice()
{
    const uint32_t maximum = GetMaximumSize();
    const uint32_t available = GetAvailableSize();
    return maximum < available ? maximum : available;
}

bool CSafeResizeContext::HasRoom()
{
    // An equal pair leaves the slider no span to divide by: that is no choice either.
    return GetLargestChoice() > GetSmallestChoice();
}

uint32_t CSafeResizeContext::ReadOldSize()
{
    uint64_t bytes = 0;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (GetFileAttributesExW(MakeBackslashPath(GetContainerPath()), GetFileExInfoStandard, &data))
        bytes = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const uint64_t kib = (bytes + 1023) / 1024;
    m_oldSizeMiB = (kib + 1023) / 1024;
    return uint32_t(m_oldSizeMiB);
}

TStrW CSafeResizeContext::MakeNewContainerPath()
{
    const TStrW folder = GetContainerFolder(GetContainerPath());
    if (!IsDirectory(folder))
        (void)CreateDirectoryTree(folder);   // a folder that stays missing fails the format, which says so
    return FreeTildeName(folder);
}

TStrW CSafeResizeContext::PickTempDrive()
{
    TArray<TStrW> letters;
    if (m_engine->GetFreeDriveLetters(letters) <= 0 || letters.GetCount() == 0)
        return TStrW();
    return letters[letters.GetCount() - 1];
}

int CSafeResizeContext::CountFiles()
{
    if (m_fileCount == -1) {
        CCopyWalk walk{this, nullptr, TStrW(), TStrW(), TStrW(), 0};
        const TStrW root = GetOldDevice() + L"/";
        // what could be listed counts
        (void)EnumerateFilesRecursive(root, L"", CountOneFile, 0, 0, WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS,
                                      reinterpret_cast<uintptr_t>(&walk));
        m_fileCount = walk.count;
    }
    return m_fileCount;
}

void CSafeResizeContext::AddCreated(const TStrW& path)
{
    m_createdFiles.Add(path);
}

void CSafeResizeContext::RemoveCreated(const TStrW& path)
{
    for (int i = m_createdFiles.GetCount() - 1; i >= 0; --i) {
        if (m_createdFiles[i] == path)
            m_createdFiles.RemoveAt(i);
    }
}

int CSafeResizeContext::RunLong(const std::function<int(ICBFX*)>& job)
{
    if (!m_workerSteps)
        return job(&m_progress);
    CJobThread worker(job, &m_progress);
    if (!worker.Start(THREAD_PRIORITY_NORMAL))
        return RESULT_EXECUTE_FAILED;
    PumpWhileRunning(worker);
    (void)worker.Stop(INFINITE, 0);   // an endless wait ends only with the thread
    PumpMessages();   // the last percents the job posted
    return worker.GetResult();
}

int CSafeResizeContext::Run(CUI* ui, ICBFX* sink)
{
    m_progress.Begin(sink);
    int result = CreateNewContainer(ui, &m_progress);
    if (result == RESULT_SUCCESS)
        result = m_progress.GetAbort() ? RESULT_USER_CANCELED : MountNewContainer(ui);
    if (result == RESULT_SUCCESS)
        result = m_progress.GetAbort() ? RESULT_USER_CANCELED : CopyContent(ui, &m_progress);
    if (result == RESULT_SUCCESS)
        result = m_progress.GetAbort() ? RESULT_USER_CANCELED : ReplaceOldContainer(ui, &m_progress);
    if (result == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    Cleanup(ui);
    return result;
}

int CSafeResizeContext::CreateNewContainer(CUI* ui, ICBFX* sink)
{
    m_progress.Phase(L"FORMAT");
    ProgressScope range(sink);
    (void)range.Begin(100);   // the format hears a cancel at its own first report
    int result;
    {
        ProgressStep step(sink, 100);
        const TStrW path = m_newContainerPath;
        const uint32_t size = GetSize();
        result = RunLong([this, &path, size](ICBFX* worker) {
            return m_engine->Format(path, m_password, size, worker);
        });
        if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED)
            ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_FORMAT"), result);
    }
    // a cancelled or failed format may have left its file: the clean-up removes it
    AddCreated(m_newContainerPath);
    return result;
}

int CSafeResizeContext::MountNewContainer(CUI* ui)
{
    CMountThread worker(m_engine, m_tempDrive, m_newContainerPath, m_password, 0);
    int result = RESULT_EXECUTE_FAILED;
    if (worker.Start(THREAD_PRIORITY_NORMAL)) {
        PumpWhileRunning(worker);
        (void)worker.Stop(INFINITE, 0);   // an endless wait ends only with the thread
        result = worker.GetResult();
    }
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED) {
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_MOUNT"), result);
        return result;
    }
    (void)SetDriveLabel(m_tempDrive + L"\\", MakeVolumeLabel(m_drive->GetID(), 1));   // a label is a courtesy
    return result;
}

int CSafeResizeContext::CopyFiles(ICBFX* sink, TStrW* failedFile)
{
    CCopyWalk walk{this, sink, GetOldDevice(), m_tempDrive, TStrW(), 0};
    const TStrW root = walk.from + L"/";
    // a folder that failed is made by its first file
    (void)EnumerateFilesRecursive(root, L"", CreateFolderOnNewDrive, 0, 0, 0, reinterpret_cast<uintptr_t>(&walk));
    ProgressScope range(sink);
    const int files = m_fileCount > 0 ? m_fileCount : 1;
    if (range.Begin(double(files)) == RESULT_USER_CANCELED)
        return RESULT_USER_CANCELED;
    int result;
    {
        Encryption::CopySpaceScope space;   // the new drive is asked for its room once
        result = EnumerateFilesRecursive(root, L"", CopyOneFile, 0, 0, WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS,
                                         reinterpret_cast<uintptr_t>(&walk));
    }
    *failedFile = walk.failed;
    if (result == RESULT_DIRECTORY_NOTFOUND && walk.failed.IsEmpty()) {
        // the root of an empty drive lists nothing at all; a drive that is gone is a failure,
        // or an empty container would replace the safe's content
        if (m_fileCount == 0 && IsDirectory(root))
            return RESULT_SUCCESS;
        *failedFile = root;
    }
    return result;
}

int CSafeResizeContext::CopyContent(CUI* ui, ICBFX* sink)
{
    (void)CountFiles();   // the count is kept for the progress; an unreadable file fails the copy itself
    m_progress.Phase(L"COPY");
    TStrW failed;
    const int result = RunLong([this, &failed](ICBFX* worker) { return CopyFiles(worker, &failed); });
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED)
        ui->ErrorDlg(Expand(ui, L"IDS_SAFE_ERR_FILECOPY", L"FILE", MakeBackslashPath(failed)), result);
    return result;
}

int CSafeResizeContext::SwapContainers(ICBFX* sink, const wchar_t** message)
{
    // The old container leaves its name only for a backup name: until the new one holds that
    // name, the old one can be put back, and "File" never names nothing.
    const TStrW path = GetContainerPath();
    const TStrW name = GetFileNameComponent(path);
    const TStrW backup = FreeTildeName(GetContainerFolder(path));
    int result = backup.IsEmpty() ? RESULT_FILE_RENAME_ERROR : g_ops->RenameFile(path, GetFileNameComponent(backup));
    if (result != RESULT_SUCCESS) {
        *message = L"IDS_SAFE_RESIZE_ERR_REMOVE_OLD_SAFE";
        return result;
    }
    result = g_ops->RenameFile(m_newContainerPath, name);
    if (result != RESULT_SUCCESS) {
        *message = L"IDS_SAFE_RESIZE_ERR_RENAME_NEW_SAFE";
        if (g_ops->RenameFile(backup, name) != RESULT_SUCCESS)
            m_swapLeftBoth = 1;   // the content is in both "~" files now; neither may go
        return result;
    }
    m_swapDone = 1;
    CKernelHandle file(CreateFileW(MakeBackslashPath(backup), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        LARGE_INTEGER cut;
        cut.QuadPart = OLD_CONTAINER_CUT;
        (void)(SetFilePointerEx(file.Get(), cut, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()));   // the shredder overwrites what stays
        file.Reset();   // the shredder opens the file itself
        (void)kwz_ShredPath(backup, 0, sink);   // it deletes the file plainly where it cannot overwrite it
        return RESULT_SUCCESS;
    }
    result = DeleteFileObject(backup);
    if (result != RESULT_SUCCESS)
        *message = L"IDS_SAFE_RESIZE_ERR_REMOVE_OLD_SAFE";
    return result;
}

int CSafeResizeContext::ReplaceOldContainer(CUI* ui, ICBFX* sink)
{
    m_replacing = 1;
    m_progress.Phase(L"FINISH");
    ProgressScope range(sink);
    (void)range.Begin(100);   // from here on the run goes to its end
    int result;
    {
        ProgressStep step(sink, kCloseWeight);
        result = m_drive->Close(ui, 1);
        if (result != RESULT_SUCCESS) {
            if (result != RESULT_USER_CANCELED)
                ui->ErrorDlg(Expand(ui, L"IDS_SAFE_ERR_UNMOUNT", L"DEVICE", GetOldDevice()), result);
            return result;
        }
    }
    {
        ProgressStep step(sink, kUnmountWeight);
        result = UnmountTempDrive(ui);
        if (result != RESULT_SUCCESS) {
            if (result == RESULT_DEVICE_INUSE)
                // a notice: nothing follows from how it was closed
                (void)ui->ShowInformation(Expand(ui, L"IDS_SAFE_ERR_DEVICE_INUSE", L"DEVICE", m_tempDrive), L"", 0);
            else if (result != RESULT_USER_CANCELED)
                ui->ErrorDlg(Expand(ui, L"IDS_SAFE_ERR_UNMOUNT", L"DEVICE", m_tempDrive), result);
            return result;
        }
    }
    ProgressStep step(sink, kSwapWeight);
    const wchar_t* message = nullptr;
    m_swapDone = m_swapLeftBoth = 0;
    result = RunLong([this, &message](ICBFX* worker) { return SwapContainers(worker, &message); });
    if (m_swapDone || m_swapLeftBoth)
        RemoveCreated(m_newContainerPath);   // it holds the content now: the clean-up keeps it
    if (result != RESULT_SUCCESS) {
        m_errorShown = 1;
        ui->ErrorDlg(ui->LoadString(message ? message : L"IDS_SAFE_RESIZE_ERR_REMOVE_OLD_SAFE"), result);
    }
    return result;
}

int CSafeResizeContext::UnmountTempDrive(CUI* ui)
{
    (void)ui;   // the unmount reports no message of its own
    // a window that stays makes the unmount report the drive in use; with none there is nothing
    // to let settle
    if (CloseDriveWindows(m_tempDrive) > 0)
        SleepWithMessagePump(kExplorerSettleMs);
    CUnmountThread worker(m_engine, m_tempDrive, 1);
    if (!worker.Start(THREAD_PRIORITY_NORMAL))
        return RESULT_EXECUTE_FAILED;
    PumpWhileRunning(worker);
    (void)worker.Stop(INFINITE, 0);   // an endless wait ends only with the thread
    return worker.GetResult();
}

void CSafeResizeContext::Cleanup(CUI* ui)
{
    (void)CloseOldSafeIfOpened(ui);   // whether one was closed; a failure showed its own message
    int result = RESULT_SUCCESS;
    if (!m_tempDrive.IsEmpty() && IsDevice(m_tempDrive))
        result = UnmountTempDrive(ui);
    // a container still mounted is never deleted under its drive; the message says it stays
    for (int i = 0; result == RESULT_SUCCESS && i < m_createdFiles.GetCount(); ++i) {
        if (IsFile(m_createdFiles[i]))
            result = DeleteFileObject(m_createdFiles[i]);
    }
    if ((result != RESULT_SUCCESS && result != RESULT_USER_CANCELED) || m_errorShown)
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_RESIZE_ERR_CLEANUP"), result);
    else
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_RESIZE_CANCELED"), L"", 0);
}

int CSafeResizeContext::CloseOldSafeIfOpened(CUI* ui)
{
    if (!IsFile(GetContainerPath()) || !m_drive->IsOpen() || !m_openedByWizard)
        return 0;
    (void)m_drive->Close(ui, 1);   // a failure showed its own message
    return 1;
}

} // namespace Safe
} // namespace Velmorak
