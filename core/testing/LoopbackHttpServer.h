// CLoopbackHttpServer: a web server on 127.0.0.1 for tests, on a port of the system's choosing.
// Each connection carries one request, answered "200 OK" with the body the test's routine makes
// of the client's address; the addresses of the requests so far are kept. Link ws2_32.
#pragma once
#include <winsock2.h>
#include <functional>
#include <string>
#include <vector>

namespace Velmorak {

class CLoopbackHttpServer {
public:
    using CBody = std::function<std::string(const std::string& from)>;

    // contentType: the answer's "Content-Type", none when empty
    explicit CLoopbackHttpServer(CBody body, std::string contentType = std::string())
        : m_body(std::move(body)), m_contentType(std::move(contentType))
    {
        InitializeCriticalSection(&m_lock);
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 8);
        m_thread = CreateThread(nullptr, 0, Serve, this, 0, nullptr);
    }
    ~CLoopbackHttpServer()
    {
        closesocket(m_socket); // ends the accept loop
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        WSACleanup();
        DeleteCriticalSection(&m_lock);
    }
    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    std::wstring Site() const { return L"127.0.0.1:" + std::to_wstring(m_port); }
    std::wstring Url(const wchar_t* path) const { return L"http://" + Site() + path; }
    // The client addresses of the requests so far.
    std::vector<std::string> Seen()
    {
        EnterCriticalSection(&m_lock);
        std::vector<std::string> seen = m_seen;
        LeaveCriticalSection(&m_lock);
        return seen;
    }

private:
    static DWORD WINAPI Serve(void* self)
    {
        auto& server = *static_cast<CLoopbackHttpServer*>(self);
        for (;;) {
            sockaddr_in client = {};
            int length = sizeof(client);
            SOCKET connection = accept(server.m_socket, reinterpret_cast<sockaddr*>(&client), &length);
            if (connection == INVALID_SOCKET)
                return 0;
            std::string request;
            char buffer[1024];
            int n;
            while (request.find("\r\n\r\n") == std::string::npos && (n = recv(connection, buffer, sizeof(buffer), 0)) > 0)
                request.append(buffer, size_t(n));
            const std::string from = inet_ntoa(client.sin_addr);
            EnterCriticalSection(&server.m_lock);
            server.m_seen.push_back(from);
            LeaveCriticalSection(&server.m_lock);
            const std::string body = server.m_body(from);
            std::string answer = "HTTP/1.0 200 OK\r\n";
            if (!server.m_contentType.empty())
                answer += "Content-Type: " + server.m_contentType + "\r\n";
            answer += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            send(connection, answer.data(), int(answer.size()), 0);
            shutdown(connection, SD_SEND);
            closesocket(connection);
        }
    }

    CBody m_body;
    std::string m_contentType;
    SOCKET m_socket;
    HANDLE m_thread = nullptr;
    int m_port = 0;
    CRITICAL_SECTION m_lock;
    std::vector<std::string> m_seen;
};

} // namespace Velmorak
