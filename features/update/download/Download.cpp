// The WinInet transfer of CDownload.
#include "features/update/download/Download.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include <wininet.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak {

namespace {

const char kAgent[] = "Velmorak Downloader";
// INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RESYNCHRONIZE: always the
// server's current file, nothing left in the cache.
const DWORD kOpenFlags = 0x84000800;
const char kOctetStream[] = "application/octet-stream";

// Closes a WinInet handle at the end of a scope.
class CInternetHandle {
public:
    explicit CInternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~CInternetHandle()
    {
        if (m_handle)
            InternetCloseHandle(m_handle);
    }
    CInternetHandle(const CInternetHandle&) = delete;
    CInternetHandle& operator=(const CInternetHandle&) = delete;
    HINTERNET Get() const { return m_handle; }
    void Reset(HINTERNET handle)
    {
        if (m_handle)
            InternetCloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HINTERNET m_handle;
};

// A header of the answer as text: first the length, then the text. False when the server sent
// none or it could not be read.
bool QueryHeader(HINTERNET url, DWORD info, std::string& text)
{
    DWORD length = 0;
    if (HttpQueryInfoA(url, info, nullptr, &length, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        length == 0)
        return false;
    std::vector<char> buffer(length + 1, '\0');
    if (!HttpQueryInfoA(url, info, buffer.data(), &length, nullptr))
        return false;
    text.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return true;
}

// Every wait of WinInet on the server ends after the limit: connecting, sending, and each read,
// so that a read that receives nothing for that long fails. Set on the session for the
// connection and the answer's head, and again on the address's handle, whose reads some WinInet
// versions time by their own value.
void SetTimeouts(HINTERNET handle, DWORD limit)
{
    for (DWORD option : {DWORD(INTERNET_OPTION_CONNECT_TIMEOUT), DWORD(INTERNET_OPTION_SEND_TIMEOUT),
                         DWORD(INTERNET_OPTION_RECEIVE_TIMEOUT), DWORD(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT)}) {
        // an option a version does not know leaves its own, longer wait
        (void)InternetSetOptionA(handle, option, &limit, sizeof(limit));
    }
}

// The request for the address sent, as InternetOpenUrlA would send it, with the time limits set
// before it is sent; null when the address cannot be opened. The connection's handle goes to
// connection, which must outlive the request's.
HINTERNET OpenHttpRequest(HINTERNET session, const std::string& address, DWORD limit, CInternetHandle& connection)
{
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
    std::vector<char> path(address.size() + 2, '\0');
    std::vector<char> extra(address.size() + 2, '\0');
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof(host);
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = DWORD(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = DWORD(extra.size());
    if (!InternetCrackUrlA(address.c_str(), DWORD(address.size()), 0, &parts) || !host[0])
        return nullptr;
    connection.Reset(InternetConnectA(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection.Get())
        return nullptr;
    SetTimeouts(connection.Get(), limit);
    std::string object = std::string(path.data()) + extra.data();
    if (object.empty())
        object = "/";
    HINTERNET request = HttpOpenRequestA(connection.Get(), "GET", object.c_str(), nullptr, nullptr, nullptr,
                                         kOpenFlags, 0);
    if (!request)
        return nullptr;
    SetTimeouts(request, limit);
    if (!HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
        InternetCloseHandle(request);
        return nullptr;
    }
    return request;
}

// What an FTP reader thread hands to the transfer: the bytes read and not taken yet, and how the
// body ended. Shared by the two threads; the last one to let go frees it.
struct CFtpReading {
    HINTERNET url = nullptr;
    CRITICAL_SECTION lock;
    CKernelHandle arrived;   // auto-reset: bytes or the end came
    std::string pending;
    bool ended = false;
    bool failed = false;
    volatile LONG owners = 2;
    volatile LONG abandoned = 0;

    CFtpReading() { InitializeCriticalSection(&lock); }
    ~CFtpReading()
    {
        DeleteCriticalSection(&lock);
    }
    // The shared count: each thread lets go by this call, on purpose at its own time.
    void Release()
    {
        if (InterlockedDecrement(&owners) == 0)
            delete this;
    }
};

DWORD WINAPI ReadFtp(void* parameter)
{
    CFtpReading* reading = static_cast<CFtpReading*>(parameter);
    std::vector<char> chunk;
    bool failed = false;
    while (!reading->abandoned) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(reading->url, &available, 0, 0)) {
            failed = true;
            break;
        }
        if (available == 0)
            break;
        chunk.resize(available);
        DWORD read = 0;
        if (!InternetReadFile(reading->url, chunk.data(), available, &read)) {
            failed = true;
            break;
        }
        if (read == 0)
            break;
        EnterCriticalSection(&reading->lock);
        reading->pending.append(chunk.data(), read);
        LeaveCriticalSection(&reading->lock);
        SetEvent(reading->arrived.Get());
    }
    EnterCriticalSection(&reading->lock);
    reading->ended = true;
    reading->failed = failed;
    LeaveCriticalSection(&reading->lock);
    SetEvent(reading->arrived.Get());
    reading->Release();
    return 0;
}

std::string Narrow(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], size, nullptr, nullptr);
    narrow.resize(size_t(size - 1));
    return narrow;
}

} // namespace

int CDownload::Download(const wchar_t* address, const wchar_t* target)
{
    if (!address)
        return RESULT_ERROR;
    if (wcsncmp(address, L"http://", 7) == 0)
        return Transfer(address, target, true);
    if (wcsncmp(address, L"ftp://", 6) == 0)
        return Transfer(address, target, false);
    return RESULT_ERROR;
}

int CDownload::Cancel()
{
    InterlockedExchange(&m_state.cancel, 1);
    return RESULT_SUCCESS;
}

void CDownload::Notify(int event)
{
    m_state.lastEvent = event;
    FireEvent(&IDownloadEventHandler::OnEvent, event);
}

void CDownload::SetResult(int result)
{
    m_state.result = result;
    FireEvent(&IDownloadEventHandler::OnResult, result);
}

int CDownload::Transfer(const wchar_t* address, const wchar_t* target, bool http)
{
    InterlockedExchange(&m_state.cancel, 0);
    m_state.address = address;
    m_state.target = target ? target : L"";
    m_state.total = 0;
    m_state.done = 0;
    m_state.result = RESULT_NOT_IMPLEMENTED;
    Notify(DOWNLOAD_EVENT_BEGIN);

    CInternetHandle session(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.Get()) {
        Notify(DOWNLOAD_EVENT_END);
        return m_state.result;
    }
    SetTimeouts(session.Get(), m_stallLimitMs);
    const TStrW targetPath = MakeBackslashPath(m_state.target);
    {
        // HTTP goes through its own request handle, whose time limits hold from the request
        // on: those of an address's handle come too late for the connection they apply to
        CInternetHandle connection(nullptr);
        CInternetHandle url(http ? OpenHttpRequest(session.Get(), Narrow(address), m_stallLimitMs, connection)
                                 : InternetOpenUrlA(session.Get(), Narrow(address).c_str(), nullptr, 0, kOpenFlags, 0));
        if (!url.Get())
            SetResult(RESULT_SERVER_NOTFOUND);
        else
            ReceiveInto(url.Get(), targetPath, http);
    }
    if (m_state.result != RESULT_SUCCESS)
        DeleteFileW(targetPath);
    Notify(DOWNLOAD_EVENT_END);
    return m_state.result;
}

void CDownload::ReceiveInto(void* url, const wchar_t* targetPath, bool http)
{
    SetTimeouts(url, m_stallLimitMs);
    if (!Accept(url, http))
        return;
    m_state.startTick = GetTickCount();
    Notify(DOWNLOAD_EVENT_ACCEPTED);
    FILE* file = _wfopen(targetPath, L"wb");
    if (!file) {
        SetResult(RESULT_FILE_CREATE_ERROR);
        return;
    }
    int result = http ? ReadBody(url, file) : ReadWatchedBody(url, file);
    // the last buffered bytes reach the disk only here
    if (fclose(file) != 0 && result == RESULT_SUCCESS)
        result = RESULT_FILE_WRITE_ERROR;
    if (result != RESULT_NOT_IMPLEMENTED)
        SetResult(result);
}

bool CDownload::Accept(void* url, bool http)
{
    if (!http) {
        DWORD high = 0;
        const DWORD low = FtpGetFileSize(url, &high);
        m_state.total = (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 ? 0 : low;
        return true;
    }
    std::string text;
    if (QueryHeader(url, HTTP_QUERY_CONTENT_LENGTH, text))
        m_state.total = uint32_t(strtoul(text.c_str(), nullptr, 10));
    if (!QueryHeader(url, HTTP_QUERY_CONTENT_TYPE, text))
        return false;   // the result stays RESULT_NOT_IMPLEMENTED
    if (text != kOctetStream) {
        SetResult(RESULT_SERVER_URL_NOT_FOUND);
        return false;
    }
    return true;
}

// A read may return fewer bytes than were announced available: they are kept and the loop
// reads on, since only a read of 0 bytes marks the end of the body.
int CDownload::ReadBody(void* url, FILE* file)
{
    uint32_t received = 0;
    DWORD lastReport = m_state.startTick;
    int result = RESULT_SUCCESS;
    std::vector<char> chunk;
    for (;;) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(url, &available, 0, 0)) {
            result = RESULT_NOT_IMPLEMENTED;
            break;
        }
        DWORD read = 0;
        if (available > 0) {
            chunk.resize(available);
            if (!InternetReadFile(url, chunk.data(), available, &read)) {
                result = RESULT_NOT_IMPLEMENTED;
                break;
            }
            if (read > 0 && fwrite(chunk.data(), 1, read, file) != read) {
                result = RESULT_FILE_WRITE_ERROR;
                break;
            }
            received += read;
            const DWORD now = GetTickCount();
            if (read > 0 && now - lastReport > kDownloadReportIntervalMs) {
                lastReport = now;
                m_state.reportTick = now;
                m_state.done = received;
                Notify(DOWNLOAD_EVENT_PROGRESS);
            }
        }
        // after every read, whether or not the server named a size
        if (m_state.cancel) {
            Notify(DOWNLOAD_EVENT_CANCELED);
            result = RESULT_USER_CANCELED;
            break;
        }
        if (available == 0 || read == 0)
            break;
    }
    m_state.done = received;
    if (result == RESULT_SUCCESS && m_state.total != 0 && received != m_state.total)
        result = RESULT_NOT_IMPLEMENTED;
    return result;
}

int CDownload::ReadWatchedBody(void* url, FILE* file)
{
    CFtpReading* reading = new CFtpReading;
    reading->url = url;
    reading->arrived.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // never waited for: a silent server may hold its read for long
    const CKernelHandle thread(reading->arrived ? CreateThread(nullptr, 0, ReadFtp, reading, 0, nullptr) : nullptr);
    if (!thread) {
        reading->owners = 1;
        reading->Release();
        return RESULT_NOT_IMPLEMENTED;
    }
    uint32_t received = 0;
    DWORD lastReport = m_state.startTick;
    DWORD lastByte = GetTickCount();
    int result = RESULT_SUCCESS;
    std::string chunk;
    for (;;) {
        (void)WaitForSingleObject(reading->arrived.Get(), 100);   // a time-out is a pass as well
        EnterCriticalSection(&reading->lock);
        chunk.swap(reading->pending);
        reading->pending.clear();
        const bool ended = reading->ended, failed = reading->failed;
        LeaveCriticalSection(&reading->lock);
        const DWORD now = GetTickCount();
        if (!chunk.empty()) {
            if (fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
                result = RESULT_FILE_WRITE_ERROR;
                break;
            }
            received += uint32_t(chunk.size());
            lastByte = now;
            if (now - lastReport > kDownloadReportIntervalMs) {
                lastReport = now;
                m_state.reportTick = now;
                m_state.done = received;
                Notify(DOWNLOAD_EVENT_PROGRESS);
            }
            chunk.clear();
        }
        if (m_state.cancel) {
            Notify(DOWNLOAD_EVENT_CANCELED);
            result = RESULT_USER_CANCELED;
            break;
        }
        if (failed) {
            result = RESULT_NOT_IMPLEMENTED;
            break;
        }
        if (ended)
            break;
        if (now - lastByte >= m_stallLimitMs) {
            result = RESULT_NOT_IMPLEMENTED;   // no byte within the stall limit: broken off
            break;
        }
    }
    InterlockedExchange(&reading->abandoned, 1);
    reading->Release();
    m_state.done = received;
    if (result == RESULT_SUCCESS && m_state.total != 0 && received != m_state.total)
        result = RESULT_NOT_IMPLEMENTED;
    return result;
}

} // namespace Velmorak
