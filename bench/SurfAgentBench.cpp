// Requests through the stand-in surfing agent against the same sent straight to a local server,
// and the agent client's questions against a registry read of the same state, in one run
// (bench/run-surfagent.sh).
//
//   surfagent_bench <folder of the stand-in agent> [small requests] [large requests]
//     prints "<direct|agent> <count> x <bytes> <requests/s> <MB/s>" per kind of request and
//     "question <per second>" / "registry <per second>"
#include "bench/BenchTiming.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include <winsock2.h>
#include <wininet.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Velmorak;
using namespace Velmorak::SecureSurfingEngine;

namespace {

const wchar_t kInternetSettings[] = L"Software/Microsoft/Windows/CurrentVersion/Internet Settings";

// Answers "GET /<n>" with n bytes, on 127.0.0.1, one request per connection.
class CSizeServer {
public:
    CSizeServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 64);
        m_thread = CreateThread(nullptr, 0, Serve, this, 0, nullptr);
    }
    ~CSizeServer()
    {
        closesocket(m_socket);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    int Port() const { return m_port; }

private:
    static DWORD WINAPI Serve(void* self)
    {
        static char block[65536];
        for (;;) {
            SOCKET connection = accept(static_cast<CSizeServer*>(self)->m_socket, nullptr, nullptr);
            if (connection == INVALID_SOCKET)
                return 0;
            std::string request;
            char buffer[2048];
            int n;
            while (request.find("\r\n\r\n") == std::string::npos && (n = recv(connection, buffer, sizeof(buffer), 0)) > 0)
                request.append(buffer, size_t(n));
            const size_t slash = request.find(" /");
            size_t size = slash == std::string::npos ? 0 : strtoul(request.c_str() + slash + 2, nullptr, 10);
            const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(size) +
                                     "\r\nConnection: close\r\n\r\n";
            send(connection, head.data(), int(head.size()), 0);
            while (size) {
                const int chunk = int(size < sizeof(block) ? size : sizeof(block));
                const int sent = send(connection, block, chunk, 0);
                if (sent <= 0)
                    break;
                size -= size_t(sent);
            }
            shutdown(connection, SD_SEND);
            closesocket(connection);
        }
    }
    SOCKET m_socket;
    HANDLE m_thread;
    int m_port = 0;
};

size_t Fetch(HINTERNET session, const std::wstring& url)
{
    size_t total = 0;
    HINTERNET request = InternetOpenUrlW(session, url.c_str(), nullptr, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (!request)
        return 0;
    static char buffer[65536];
    DWORD read = 0;
    while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read)
        total += read;
    InternetCloseHandle(request);
    return total;
}

void Measure(const char* kind, DWORD access, int port, int count, size_t bytes)
{
    HINTERNET session = InternetOpenW(L"surfagent_bench", access, nullptr, nullptr, 0);
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(port) + L"/" + std::to_wstring(bytes);
    size_t received = 0;
    const double start = Bench::Now();
    for (int i = 0; i < count; ++i)
        received += Fetch(session, url);
    const double seconds = Bench::Now() - start;
    InternetCloseHandle(session);
    printf("%s %d x %u %.1f %.1f%s\n", kind, count, unsigned(bytes), count / seconds, received / 1048576.0 / seconds,
           received == size_t(count) * bytes ? "" : " (short)");
}

DWORD ProxyEnable()
{
    DWORD value = 0;
    (void)RegistryReadDWORD(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", value);   // missing: 0
    return value;
}

bool WaitFor(DWORD expected)
{
    for (int i = 0; i < 300; ++i, Sleep(100))
        if (ProxyEnable() == expected)
            return true;
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: surfagent_bench <stand-in folder> [small requests] [large requests]\n");
        return 2;
    }
    const int small = argc > 2 ? _wtoi(argv[2]) : 1000;
    const int large = argc > 3 ? _wtoi(argv[3]) : 20;
    const TStrW folder = GetAgentFolder();
    CreateDirectoryW(MakeBackslashPath(folder), nullptr);
    for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"})
        if (!CopyFileW(MakeBackslashPath(MakeSlashDirectoryPath(argv[1]) + name), MakeBackslashPath(folder + name), FALSE)) {
            fprintf(stderr, "cannot install the stand-in agent\n");
            return 1;
        }
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    CSizeServer server;
    const DWORD savedEnable = ProxyEnable();
    CSecureSurfingEngine engine(L"127.0.0.1");
    engine.SetRegistryPath(L"Software/VelmorakBench/SurfAgent");
    (void)RegistryWriteString(HKEY_CURRENT_USER, L"Software/VelmorakBench/SurfAgent/SecureSurfing/Proxy/HTTP",
                              L"CurrentProxy", L"paris");
    int result = 0;
    if (engine.Start() != 0 || engine.SetActive(1) != 0 || !WaitFor(1)) {
        fprintf(stderr, "the agent did not start\n");
        result = 1;
    } else {
        Measure("direct", INTERNET_OPEN_TYPE_DIRECT, server.Port(), small, 65536);
        Measure("agent", INTERNET_OPEN_TYPE_PRECONFIG, server.Port(), small, 65536);
        Measure("direct", INTERNET_OPEN_TYPE_DIRECT, server.Port(), large, 16u << 20);
        Measure("agent", INTERNET_OPEN_TYPE_PRECONFIG, server.Port(), large, 16u << 20);
        printf("question %.1f\n", 1.0 / Bench::SecondsPerRun(2.0, [&] { (void)engine.IsEngineRunning(); }));
        printf("registry %.1f\n", 1.0 / Bench::SecondsPerRun(2.0, [&] { (void)engine.IsActive(); }));
        (void)engine.SetActive(0);
        WaitFor(savedEnable);
    }
    (void)engine.Stop();
    // the agent's own files and the program, once the resident has let go of it
    for (int i = 0; i < 100 && !DeleteFileW(MakeBackslashPath(folder + L"vopagent.exe")); ++i)
        Sleep(100);
    for (const wchar_t* name : {L"vopsetup.dll", L"arguments.log", L"resident.log", L"resident.pid"})
        DeleteFileW(MakeBackslashPath(folder + name));
    RemoveDirectoryW(MakeBackslashPath(folder));
    (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, L"Software/VelmorakBench/SurfAgent");
    WSACleanup();
    return result;
}
