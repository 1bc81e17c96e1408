// The worker thread of a download and the user-interface loop that waits for it.
#include "features/update/download/DownloadWithProgress.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/MessagePump.h"
#include "crypto/base/Progress.h"

namespace Velmorak {

namespace {

// A cancelled worker notices the flag after its current chunk.
const DWORD kStopWaitMs = 3000;
// How often the loop asks the dispatcher whether the user cancelled.
const DWORD kPollIntervalMs = 100;

} // namespace

CDownloadEventHandlerPoll::~CDownloadEventHandlerPoll()
{
    DeleteCriticalSection(&m_lock);
}

void CDownloadEventHandlerPoll::OnEvent(IDownload*, int event)
{
    CCriticalSectionLock lock(m_lock);
    m_events.push_back(event);
}

int CDownloadEventHandlerPoll::Pop()
{
    CCriticalSectionLock lock(m_lock);
    if (m_events.empty())
        return kNone;
    const int event = m_events.back();
    m_events.pop_back();
    return event;
}

CDownloadEventHandlerCBFX::~CDownloadEventHandlerCBFX()
{
    EndRange();
}

void CDownloadEventHandlerCBFX::OnEvent(IDownload* download, int event)
{
    switch (event) {
    case DOWNLOAD_EVENT_ACCEPTED:
        m_abort = 0;
        if (download->GetState()->total != 0 && !m_rangeOpen) {
            m_rangeOpen = 1;
            // the answer comes back at the next position report
            (void)NotifyCBFX(m_dispatcher, CBFX_BEGIN_RANGE, double(download->GetState()->total));
        }
        break;
    case DOWNLOAD_EVENT_PROGRESS:
        Step(download);
        break;
    case DOWNLOAD_EVENT_END:
        if (m_rangeOpen) {
            Step(download);
            EndRange();
        }
        break;
    default:
        break;
    }
}

void CDownloadEventHandlerCBFX::Step(IDownload* download)
{
    if (!m_rangeOpen)
        return;
    const DownloadState* state = download->GetState();
    CTagMap tags;
    tags.SetTag(L"DOWNLOADED", FormatByteSize(state->done));
    tags.SetTag(L"TOTAL", FormatByteSize(state->total));
    if (NotifyCBFX(m_dispatcher, CBFX_POSITION, double(state->done)) == RESULT_USER_CANCELED) {
        Abort(download);
        return;
    }
    const TStrW text = tags.Expand(LoadStringTableText(L"IDS_DOWNLOADED"));
    // a cancel given here is seen at the next position
    (void)ReportLine(m_dispatcher, CBFX_STATUS_TEXT, text);
}

void CDownloadEventHandlerCBFX::Poll(IDownload* download)
{
    if (!m_abort && NotifyCBFX(m_dispatcher, CBFX_EVENT, 0.0) == RESULT_USER_CANCELED)
        Abort(download);
}

void CDownloadEventHandlerCBFX::Abort(IDownload* download)
{
    m_abort = 1;
    (void)download->Cancel();   // always 0
}

void CDownloadEventHandlerCBFX::EndRange()
{
    if (!m_rangeOpen)
        return;
    m_rangeOpen = 0;
    (void)NotifyCBFX(m_dispatcher, CBFX_END_RANGE, 0.0);   // the transfer is over either way
}

CDownloadThread::CDownloadThread(const wchar_t* address, const wchar_t* target, DWORD stallLimit)
    : m_address(address), m_target(target)
{
    m_download.SetStallLimit(stallLimit);
    (void)m_download.AddHandler(&m_poll);   // the index or OnAttach's 0
}

CDownloadThread::~CDownloadThread()
{
    Close();
}

void CDownloadThread::ThreadMain()
{
    (void)m_download.Download(m_address, m_target);   // the owner reads the result from the state
}

int DownloadWithProgress(const wchar_t* address, const wchar_t* target, ICBFX* dispatcher, DWORD stallLimit)
{
    CDownloadEventHandlerCBFX progress(dispatcher);
    CDownloadThread* worker = new CDownloadThread(address, target, stallLimit);
    if (!worker->Start(THREAD_PRIORITY_NORMAL)) {
        delete worker;
        return RESULT_ERROR;
    }
    DWORD lastPoll = GetTickCount();
    while (worker->IsRunning()) {
        const int event = worker->GetPoll().Pop();
        if (event != CDownloadEventHandlerPoll::kNone)
            progress.OnEvent(&worker->GetDownload(), event);
        const DWORD now = GetTickCount();
        if (now - lastPoll >= kPollIntervalMs) {
            lastPoll = now;
            progress.Poll(&worker->GetDownload());
        }
        PumpMessages();
        Sleep(1);
        if (progress.IsAborted()) {
            // A worker that does not end within the wait still runs on its own object: it is
            // left to finish (it deletes the target when it sees the cancel) rather than freed
            // under it.
            if (worker->Stop(kStopWaitMs, 0) == 1)
                delete worker;
            return RESULT_USER_CANCELED;
        }
    }
    const int result = worker->GetDownload().GetState()->result;
    delete worker;
    return result;
}

} // namespace Velmorak
