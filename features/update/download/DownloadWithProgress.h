// A download on a worker thread while the calling user-interface thread keeps its windows alive
// and shows the progress on a dispatcher that can cancel it.
#pragma once
#include "core/threads/Thread.h"
#include "features/update/download/Download.h"
#include <windows.h>
#include <vector>

namespace Velmorak {

class ICBFX;

// Queues the events of the worker for the user-interface thread.
class CDownloadEventHandlerPoll : public CDownloadEventHandler {
public:
    CDownloadEventHandlerPoll() { InitializeCriticalSection(&m_lock); }
    ~CDownloadEventHandlerPoll() override;

    void OnEvent(IDownload* download, int event) override;
    // The newest queued event, taken out of the queue; kNone when it is empty.
    [[nodiscard]] int Pop();

    static const int kNone = -2;

private:
    CRITICAL_SECTION m_lock;
    std::vector<int> m_events;
};

// Turns events into reports on a dispatcher (not owned), on the user-interface thread: a range
// of the announced size, the position with the status text IDS_DOWNLOADED, and the end. The
// dispatcher's RESULT_USER_CANCELED at a position cancels the download and sets the abort flag.
class CDownloadEventHandlerCBFX : public CDownloadEventHandler {
public:
    explicit CDownloadEventHandlerCBFX(ICBFX* dispatcher) : m_dispatcher(dispatcher) {}
    ~CDownloadEventHandlerCBFX() override;

    void OnEvent(IDownload* download, int event) override;
    // Asks the dispatcher whether to go on (CBFX_EVENT, which shows nothing); an answer of
    // RESULT_USER_CANCELED cancels as a position would. A server that names no size sends no
    // position, so this is how the user's cancel reaches such a transfer.
    void Poll(IDownload* download);
    bool IsAborted() const { return m_abort != 0; }

private:
    void Step(IDownload* download);
    void EndRange();
    void Abort(IDownload* download);

    ICBFX* m_dispatcher;
    int m_rangeOpen = 0;
    int m_abort = 0;
};

// The worker: runs one download and owns everything the worker touches, so that an owner who
// gives up waiting for it can leave it behind without leaving it dangling pointers.
class CDownloadThread : public CThread<CDownloadThread> {
public:
    CDownloadThread(const wchar_t* address, const wchar_t* target, DWORD stallLimit);
    ~CDownloadThread();

    void ThreadMain();
    CDownload& GetDownload() { return m_download; }
    CDownloadEventHandlerPoll& GetPoll() { return m_poll; }

private:
    TStrW m_address;
    TStrW m_target;
    CDownloadEventHandlerPoll m_poll;
    CDownload m_download;
};

// The download result, or RESULT_USER_CANCELED when the dispatcher cancelled. The target is gone
// then: the worker deletes it when it sees the cancel. stallLimit: how long the server may send
// nothing before the transfer counts as broken off.
[[nodiscard]] int DownloadWithProgress(const wchar_t* address, const wchar_t* target, ICBFX* dispatcher,
                                       DWORD stallLimit = kDownloadStallLimitMs);

} // namespace Velmorak
