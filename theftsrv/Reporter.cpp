// The anti-theft service's report to the tracking service.
#include "theftsrv/Reporter.h"
#include "theftsrv/Service.h"
#include "theftsrv/TheftState.h"
#include "core/text/TextConversion.h"
#include <objbase.h>
#include <cstdio>
#include <cstring>

namespace Velmorak {
namespace TheftSrv {

namespace {

const wchar_t kVersion[] = L"8.0";
const int kReportTimeoutMs = 30000;
// A reply is read for at most three times the time-out in all.
const DWORD kReceiveLimitMs = 3 * kReportTimeoutMs;
const DWORD kRetryAfterMs = 10800000;
const DWORD kTickMs = 200;

#define THEFT_THROW(message) throw Exception(message, __LINE__, __FILE__)

const wchar_t* Text(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The value behind the key, up to the next CR LF or the end of the text; false without the key.
bool ReadValue(const TStrW& block, const wchar_t* key, TStrW& value)
{
    const int at = block.Find(key);
    if (at < 0)
        return false;
    const int start = at + int(wcslen(key));
    const int end = block.Find(L"\r\n", start);
    value = end < 0 ? block.Mid(start) : block.Mid(start, end - start);
    return true;
}

bool IsGuidText(const TStrW& guid)
{
    if (guid.GetLength() > kMaxGuidLength)
        return false;
    for (const wchar_t* c = Text(guid); *c; ++c) {
        if (!iswascii(*c) || !(iswalnum(*c) || *c == L'-' || *c == L'{' || *c == L'}'))
            return false;
    }
    return true;
}

bool IsDigits(const TStrW& text)
{
    for (const wchar_t* c = Text(text); *c; ++c) {
        if (*c < L'0' || *c > L'9')
            return false;
    }
    return true;
}

} // namespace

Exception::Exception(const char* message, int line, const char* file)
{
    char buffer[1024] = {};
    snprintf(buffer, sizeof(buffer), "%s, line: %i, file: %s", message, line, file);
    m_description = buffer;
}

WinSocket::WinSocket(const char* host, unsigned short port, int timeoutMs) : m_timeout(timeoutMs)
{
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket == INVALID_SOCKET)
        THEFT_THROW("socket failed.");
    u_long nonBlocking = 1;
    if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0) {
        Close();
        THEFT_THROW("ioctlsocket failed.");
    }
    const hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
        Close();
        THEFT_THROW("gethostbyname failed.");
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof(address.sin_addr));
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        && WSAGetLastError() != WSAEWOULDBLOCK) {
        Close();
        THEFT_THROW("connect failed.");
    }
    if (!Wait(true, m_timeout)) {
        Close();
        THEFT_THROW("connect timed out.");
    }
    // a refused connection also ends the wait
    int error = 0;
    int size = sizeof(error);
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0) {
        Close();
        THEFT_THROW("connect failed.");
    }
}

WinSocket::~WinSocket()
{
    Close();
}

bool WinSocket::Wait(bool write, int timeoutMs)
{
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(m_socket, &ready);
    FD_SET(m_socket, &failed);
    timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int count = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &wait);
    if (count < 0)
        THEFT_THROW("select failed.");
    return count > 0;
}

int WinSocket::Send(const std::string& text)
{
    if (m_socket == INVALID_SOCKET)
        THEFT_THROW("socket closed");
    size_t sent = 0;
    while (sent < text.size()) {
        const int count = send(m_socket, text.data() + sent, int(text.size() - sent), 0);
        if (count > 0) {
            sent += size_t(count);
            continue;
        }
        if (count < 0 && WSAGetLastError() != WSAEWOULDBLOCK)
            THEFT_THROW("send failed.");
        if (!Wait(true, m_timeout))
            THEFT_THROW("send timed out.");
    }
    return int(sent);
}

std::string WinSocket::Receive()
{
    if (m_socket == INVALID_SOCKET)
        THEFT_THROW("socket closed");
    std::string reply;
    const DWORD start = GetTickCount();
    char buffer[10000];
    while (reply.size() < kMaxReplyBytes) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= kReceiveLimitMs)
            break;
        const DWORD left = kReceiveLimitMs - spent;
        if (!Wait(false, int(left < DWORD(m_timeout) ? left : DWORD(m_timeout))))
            break;
        const int count = recv(m_socket, buffer, int(sizeof(buffer) < kMaxReplyBytes - reply.size()
                                                         ? sizeof(buffer) : kMaxReplyBytes - reply.size()), 0);
        if (count > 0) {
            reply.append(buffer, size_t(count));
            continue;
        }
        if (count == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            break;
    }
    if (reply.empty())
        THEFT_THROW("nothing received.");
    return reply;
}

void WinSocket::Close()
{
    if (m_socket == INVALID_SOCKET)
        return;
    shutdown(m_socket, SD_BOTH);
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
}

TStrW UrlEncode(const wchar_t* text)
{
    const TStrA utf8 = ToUTF8(text ? text : L"");
    TStrW encoded;
    for (const char* c = utf8.GetBuffer() ? utf8.GetBuffer() : ""; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || strchr("-._~", byte)) {
            const wchar_t plain[2] = {wchar_t(byte), 0};
            encoded += plain;
        } else {
            wchar_t escaped[4] = {};
            swprintf(escaped, 4, L"%%%02X", byte);
            encoded += escaped;
        }
    }
    return encoded;
}

bool MakeReportTarget(const TStrW& address, const TStrW& guid, CReportTarget& target)
{
    const TStrW query = L"guid=" + UrlEncode(Text(guid)) + L"&version=" + kVersion;
    const int slash = address.Find(L"/");
    target.hostLine = slash < 0 ? address : address.Left(slash);
    target.path = slash < 0 ? L"/?" + query : address.Mid(slash) + L"&" + query;
    const int colon = target.hostLine.Find(L":");
    target.host = colon < 0 ? target.hostLine : target.hostLine.Left(colon);
    target.port = 80;
    if (colon < 0)
        return true;
    const TStrW port = target.hostLine.Mid(colon + 1);
    if (port.IsEmpty() || port.GetLength() > 5 || !IsDigits(port))
        return false;
    const long number = wcstol(Text(port), nullptr, 10);
    if (number < 1 || number > 65535)
        return false;
    target.port = static_cast<unsigned short>(number);
    return true;
}

bool ParseReportReply(const TStrW& reply)
{
    CSharedState& state = State();
    const int head = reply.Find(L"\r\n\r\n");
    TStrW body = reply.Mid(head < 0 ? 3 : head + 4);
    const wchar_t header[] = L"[AntiTheft]\r\n";
    const int block = body.Find(header);
    if (block < 0) {
        state.Record(L"UNEXPECTED");
        return false;
    }
    body = body.Mid(block + int(wcslen(header)));
    TStrW status, guid, logdays;
    if (ReadValue(body, L"status=", status)) {
        if (status.Compare(L"deprecated") == 0) {
            state.deprecated = 1;
            WriteDWORDValue(L"ServiceDeprecated", 1);
            state.Record(L"DEPRECATED");
            return true;
        }
        if (status.Compare(L"ok") != 0) {
            state.Record(L"UNEXPECTED");
            return true;
        }
    }
    const bool hasGuid = ReadValue(body, L"guid=", guid);
    const bool hasLogdays = ReadValue(body, L"logdays=", logdays);
    // the GUID goes into every later request and decides at start-up whether this computer is
    // registered: a text the service would not send back as it came is refused whole
    if ((hasGuid && !IsGuidText(guid)) || (hasLogdays && !IsDigits(logdays))) {
        state.Record(L"UNEXPECTED");
        return true;
    }
    if (hasGuid) {
        state.SetGuid(guid);
        WriteGuid(Text(guid));
    }
    if (hasLogdays) {
        state.SetUrlSaveTime(logdays);
        WriteUrlSaveTime(Text(logdays));
    }
    state.Record(L"OK");
    return true;
}

bool SendReport()
{
    CSharedState& state = State();
    TStrW address = state.ServerAddress().TrimLeftCopy(L" \t\n").TrimRightCopy(L" \t\n");
    if (address.StartsWith(L"http://"))
        address = address.Mid(7);
    state.SetServerAddress(address);

    bool result = false;
    CReportTarget target;
    try {
        if (!MakeReportTarget(address, state.Guid(), target))
            THEFT_THROW("bad port.");
        const TStrA host = ToCodePage(Text(target.host), CP_ACP);
        const std::string request = std::string("GET ") + ToCodePage(Text(target.path), CP_ACP).GetBuffer()
                                    + " HTTP/1.0\r\nHost: " + ToCodePage(Text(target.hostLine), CP_ACP).GetBuffer()
                                    + "\r\n\r\n";
        WinSocket socket(host.GetBuffer() ? host.GetBuffer() : "", target.port, kReportTimeoutMs);
        (void)socket.Send(request);   // the byte count: a send that fails throws
        const std::string reply = socket.Receive();
        result = ParseReportReply(DecodeNarrowText(reply.c_str()));
    } catch (...) {
        state.Record(L"NOCONNECTION");
        result = false;
    }
    WriteEventLogEntry(Text(state.LastResult()), EVENTLOG_INFORMATION_TYPE);
    return result;
}

DWORD WINAPI ReporterThread(void*)
{
    CSharedState& state = State();
    CoInitialize(nullptr);
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        CoUninitialize();
        ServiceStopRoutine();
        return 0;
    }
    state.Record(L"INACTIVE");
    if (state.deprecated)
        state.Record(L"DEPRECATED");
    DWORD failedAt = 0;
    while (state.workState != WORK_STOPPING) {
        Sleep(kTickMs);
        if (!state.active)
            continue;
        state.reporterFinished = 0;
        if (state.workState == WORK_REPORT_DUE) {
            state.Record(L"WORKING");
            const bool delivered = SendReport();
            // a stop that came during the report keeps its state 0, so that this thread ends and
            // the stop routine does not wait in vain
            long due = WORK_REPORT_DUE;
            state.workState.compare_exchange_strong(due, delivered ? WORK_REPORTED : WORK_FAILED);
            if (!delivered)
                failedAt = GetTickCount();
            if (state.deprecated)
                state.Record(L"DEPRECATED");
        }
        if (state.workState == WORK_FAILED && GetTickCount() - failedAt > kRetryAfterMs) {
            long failed = WORK_FAILED;
            state.workState.compare_exchange_strong(failed, WORK_REPORT_DUE);
        }
    }
    WSACleanup();
    CoUninitialize();
    state.reporterFinished = 1;
    return 0;
}

} // namespace TheftSrv
} // namespace Velmorak
