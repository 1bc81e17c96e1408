// The periodic report to the tracking service: the reporter thread, the HTTP exchange and the
// reader of the reply's "[AntiTheft]" block.
#pragma once
#include "core/text/Str.h"
#include <winsock2.h>
#include <windows.h>
#include <exception>
#include <string>

namespace Velmorak {
namespace TheftSrv {

// The most of a reply that is read; the rest is left unread.
constexpr size_t kMaxReplyBytes = 64 * 1024;
// The longest GUID accepted from a reply.
constexpr int kMaxGuidLength = 128;

// What WinSocket throws: a message with the place it was raised.
class Exception : public std::exception {
public:
    Exception(const char* message, int line, const char* file);
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    std::string m_description;
};

// One TCP connection of a report; the caller has started Winsock. Every wait is bounded by the
// time-out; failures throw Exception.
class WinSocket {
public:
    WinSocket(const char* host, unsigned short port, int timeoutMs);
    virtual ~WinSocket();
    WinSocket(const WinSocket&) = delete;
    WinSocket& operator=(const WinSocket&) = delete;
    // Sends the whole text, waiting for room as long as the time-out allows; the byte count.
    [[nodiscard]] virtual int Send(const std::string& text);
    // Everything the peer sends until it closes the connection, at most kMaxReplyBytes. What
    // came before a failure is returned; a failure before any byte throws.
    std::string Receive();
    void Close();

private:
    // Waits until the socket can be read (or written); false on time-out.
    bool Wait(bool write, int timeoutMs);

    SOCKET m_socket = INVALID_SOCKET;
    int m_timeout;
};

// The parts of a stored server address: the address cut at its first '/', the host name and the
// port ("host:port", 80 without one), and the request's path with the encoded GUID and the
// version. False when the port is not a number from 1 to 65535.
struct CReportTarget {
    TStrW hostLine;
    TStrW host;
    unsigned short port = 80;
    TStrW path;
};
bool MakeReportTarget(const TStrW& address, const TStrW& guid, CReportTarget& target);
// The text percent-encoded as UTF-8, all but letters, digits, '-', '.', '_' and '~'.
TStrW UrlEncode(const wchar_t* text);

// Reads the "[AntiTheft]" block of a reply into the shared state and the registry, records the
// outcome as the last result; true when the block was there.
bool ParseReportReply(const TStrW& reply);
// One report: connects, sends, reads the reply, records the outcome and writes the event-log
// record; true when a reply with the block came back.
bool SendReport();

// The reporter thread.
DWORD WINAPI ReporterThread(void*);

} // namespace TheftSrv
} // namespace Velmorak
