// The folder monitor: a worker thread that watches a folder tree with change notifications and
// marks its owner's changed flag when anything in it changes.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/text/Str.h"
#include "core/threads/Thread.h"
#include <atomic>
#include <cstdint>
#include <windows.h>

namespace Velmorak {
namespace FileManager {

// What counts as a change of a working folder: names, attributes, sizes, writes and security,
// not mere reading (a digest of the folder reads every file and must not mark it changed).
const uint32_t kFolderMonFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SECURITY;

class CFolderMon : public CThread<CFolderMon> {
public:
    CFolderMon();
    virtual ~CFolderMon();

    // Runs on the monitor's thread after each change; the owner touches its window only
    // through messages from here. An owner that overrides it stops the monitor in its own
    // destructor, since the thread may call this until Stop returns.
    virtual void OnFolderChanged() {}

    // Watches folder (and its subfolders with subtree set) until Stop. The changed flag is
    // cleared and the watch is in place when Start returns, so no change after it is missed;
    // the flag is set on every change. A running monitor is stopped first. False when no
    // thread could be made; a folder that cannot be watched leaves the thread idle.
    bool Start(const wchar_t* folder, std::atomic<int32_t>* changed, uint32_t filter, int subtree,
               const wchar_t* text);
    // True when the thread ended within 3000 ms (or none ran).
    bool Stop();

    void ThreadMain();

private:
    // Ends the wait at once on Stop, so closing a container does not sit out a 2000 ms wait.
    CKernelHandle m_stopEvent;
    HANDLE m_notification = INVALID_HANDLE_VALUE;   // the thread's own once it runs
    uint32_t m_filter = 0;
    TStrW m_folder;
    TStrW m_text;
    int32_t m_subtree = 0;
    std::atomic<int32_t>* m_changed = nullptr;
};

} // namespace FileManager
} // namespace Velmorak
