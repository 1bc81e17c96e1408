// CDownload: fetches one "http://" or "ftp://" address into a local file through WinInet and
// tells its event handlers how far it got.
#pragma once
#include "core/containers/Event.h"
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>
#include <cstdio>

namespace Velmorak {

// Events of a transfer, in the order they come: BEGIN, then (ACCEPTED, PROGRESS..., CANCELED)
// when the server answered, and always END last. An address of neither scheme sends none.
enum : int {
    DOWNLOAD_EVENT_BEGIN = 0,
    DOWNLOAD_EVENT_ACCEPTED = 1,   // the answer was accepted; total is known when announced
    DOWNLOAD_EVENT_PROGRESS = 2,   // done was updated; more than 500 ms after the last report
    DOWNLOAD_EVENT_CANCELED = 3,
    DOWNLOAD_EVENT_END = 4,
};

// Progress events come no more often than this.
const DWORD kDownloadReportIntervalMs = 500;
// A transfer that receives no byte for this long has broken off (RESULT_NOT_IMPLEMENTED): a
// server that stops sending holds no thread for ever.
const DWORD kDownloadStallLimitMs = 60000;

struct DownloadState {
    uint32_t total = 0;          // announced size; 0 = not announced
    uint32_t done = 0;           // bytes received, updated at progress events and at the end
    uint32_t startTick = 0;      // GetTickCount when the transfer began
    uint32_t reportTick = 0;     // GetTickCount the last progress event was timed by
    int32_t lastEvent = -1;
    volatile LONG cancel = 0;    // set by Cancel from any thread, polled once per chunk
    int32_t result = 55;         // RESULT_NOT_IMPLEMENTED until the transfer reached an end
    TStrW address;
    TStrW target;
};

class IDownload;

class IDownloadEventHandler : public TIEventHandler<IDownload> {
public:
    // Called on the thread that runs the download.
    virtual void OnEvent(IDownload* download, int event) = 0;
    virtual void OnResult(IDownload* download, int result) = 0;
};

class IDownload : public TIEventSender<IDownloadEventHandler> {
public:
    virtual DownloadState* GetState() = 0;
    // The address and the target path; runs on the calling thread and returns the result.
    [[nodiscard]] virtual int Download(const wchar_t* address, const wchar_t* target) = 0;
    // Asks a running transfer to stop after its current chunk; 0. Any thread may call it.
    [[nodiscard]] virtual int Cancel() = 0;
    virtual void Notify(int event) = 0;
    virtual void SetResult(int result) = 0;
};

// Results: 0 the whole body was stored; 1 neither "http://" nor "ftp://" (case-sensitive);
// 40 cancelled; 55 no connection library, no readable content type, a body that ended short
// of its announced size or broke off, or no byte within the stall limit; 205 the target could not be written; 210 it could
// not be created; 403 the address could not be opened; 404 (HTTP) a content type other than
// exactly "application/octet-stream". Every result but 0 deletes the target.
class CDownload : public CEventSenderImpl<IDownload, IDownloadEventHandler> {
public:
    CDownload() = default;
    CDownload(const CDownload&) = delete;
    CDownload& operator=(const CDownload&) = delete;

    DownloadState* GetState() override { return &m_state; }
    [[nodiscard]] int Download(const wchar_t* address, const wchar_t* target) override;
    [[nodiscard]] int Cancel() override;
    void Notify(int event) override;
    void SetResult(int result) override;
    // How long the server may send nothing, for the next transfers (kDownloadStallLimitMs
    // unless set).
    void SetStallLimit(DWORD milliseconds) { m_stallLimitMs = milliseconds; }

private:
    [[nodiscard]] int Transfer(const wchar_t* address, const wchar_t* target, bool http);
    // The answer of the opened address, when accepted, into the target; the result is set.
    void ReceiveInto(void* url, const wchar_t* targetPath, bool http);
    // Reads the announced size and, for HTTP, checks the content type; false (with the result
    // set where it is not RESULT_NOT_IMPLEMENTED) when the answer is refused.
    bool Accept(void* url, bool http);
    // The body into the open target: 0 when it reached its end and matches the announced size,
    // RESULT_USER_CANCELED, RESULT_FILE_WRITE_ERROR, or RESULT_NOT_IMPLEMENTED for a body that
    // broke off or ended short.
    [[nodiscard]] int ReadBody(void* url, FILE* file);
    // The same for an FTP body, whose reads WinInet does not time under every version: a reader
    // thread of its own takes the blocking reads, and this thread writes what it hands over, sees
    // a cancel within 100 ms and ends the transfer when no byte came within the stall limit,
    // leaving the reader to end with its connection.
    [[nodiscard]] int ReadWatchedBody(void* url, FILE* file);

    DownloadState m_state;
    DWORD m_stallLimitMs = kDownloadStallLimitMs;
};

// Handlers' common base: OnResult and OnEvent do nothing.
class CDownloadEventHandler : public CEventHandlerImpl<IDownloadEventHandler, IDownload> {
public:
    void OnEvent(IDownload*, int) override {}
    void OnResult(IDownload*, int) override {}
};

} // namespace Velmorak
