// The stand-in agent's resident: an HTTP proxy on 127.0.0.1 that forwards to literal loopback
// addresses only, sending each request out from the source address of the server in use (the
// fixture's 127.0.0.2 to 127.0.0.9) or, for an excluded site, from 127.0.0.1. Any other host gets
// 403 and is never resolved or connected. While "SecureSurfing/Proxy" "Active" is 1 it is the
// user's WinINet proxy; the earlier setting comes back when it is switched off or the resident
// ends. It ends on "stop", or when no process holds the agent's mutex any more. Its own log,
// "resident.log" beside the program, has one line per request: "connect <host:port> from
// <address>" or "blocked <host>".
#include "Resident.h"
#include "AgentCommon.h"
#include "ServerFixture.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>
#include <wininet.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const wchar_t kRunningMutex[] = L"VopStandin.ResidentRunning";
const wchar_t kReadyEvent[] = L"VopStandin.ResidentReady";
const wchar_t kStopEvent[] = L"VopStandin.ResidentStop";
const wchar_t kConfigEvent[] = L"VopStandin.UpdateConfig";
const wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Bounds of one resident: connections at once, a request head, the wait for either side.
constexpr LONG kMaxConnections = 32;
constexpr size_t kMaxHead = 16384;
constexpr DWORD kIdleMilliseconds = 20000;

std::wstring LockFile() { return OwnFolder() + L"config.lock"; }
std::wstring PendingFile() { return OwnFolder() + L"config.pending"; }

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A lock older than this is taken as left behind: the client starts lock and unlock without
// waiting, so they may arrive in either order.
bool LockHolds()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(LockFile().c_str(), GetFileExInfoStandard, &data))
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG written = (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    const ULONGLONG current = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return current < written + 5ULL * 10000000ULL;
}

void SignalConfig()
{
    if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, kConfigEvent)) {
        SetEvent(event);
        CloseHandle(event);
    }
}

void Touch(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

// What the resident read from the registry at its last update.
struct CSettings {
    bool active = false;
    std::string source = "127.0.0.1";   // address requests go out from
    unsigned delay = 0;
    std::vector<std::string> excluded;
    bool blockCookies = false;
    bool hideReferer = false;
    bool changeAgent = false;
    std::string agent;
};

class CResident {
public:
    CResident(const std::wstring& root) : m_root(root)
    {
        InitializeCriticalSection(&m_lock);
    }
    ~CResident() { DeleteCriticalSection(&m_lock); }

    int Run(const std::wstring& mutexName);

private:
    void ReadSettings();
    void ApplyProxy(bool on);
    void Rotate();
    static DWORD WINAPI ServeThread(void* context);
    void Serve(SOCKET client, const sockaddr_in& from);
    void Count(const wchar_t* filter, const std::string& what);
    void NoteProcess(const sockaddr_in& from);
    CSettings Settings()
    {
        EnterCriticalSection(&m_lock);
        CSettings copy = m_settings;
        LeaveCriticalSection(&m_lock);
        return copy;
    }

    std::wstring m_root;
    CRITICAL_SECTION m_lock;
    CSettings m_settings;
    int m_port = 0;
    bool m_proxySet = false;
    DWORD m_savedEnable = 0;
    std::wstring m_savedServer;
    bool m_hadServer = false;
    LONG m_connections = 0;
    DWORD m_lastRotation = 0;
};

struct CServeContext {
    CResident* resident;
    SOCKET client;
    sockaddr_in from;
};

void CResident::ReadSettings()
{
    const std::wstring proxy = m_root + L"\\SecureSurfing\\Proxy";
    const std::wstring http = proxy + L"\\HTTP";
    CSettings settings;
    settings.active = ReadDword(proxy, L"Active") == 1;
    if (const CFixtureServer* server = FindFixtureServer(ReadString(http, L"CurrentProxy"))) {
        settings.source = server->address;
        settings.delay = server->delay;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (m_root + L"\\SecureSurfing\\ExcludeList").c_str(), 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        wchar_t name[260];
        for (DWORD i = 0;; ++i) {
            DWORD length = 260;
            if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            settings.excluded.push_back(ToUtf8(name));
        }
        RegCloseKey(key);
    }
    settings.blockCookies = ReadDword(m_root + L"\\SecureSurfing\\Cookies", L"BlockAll") != 0;
    settings.hideReferer = ReadDword(m_root + L"\\SecureSurfing\\Referer", L"Hide") != 0;
    settings.changeAgent = ReadDword(m_root + L"\\SecureSurfing\\AgentID", L"Change") != 0;
    settings.agent = ToUtf8(ReadString(m_root + L"\\SecureSurfing\\AgentID", L"AlternativeAgentID"));
    EnterCriticalSection(&m_lock);
    m_settings = settings;
    LeaveCriticalSection(&m_lock);
    ApplyProxy(settings.active);
}

void CResident::ApplyProxy(bool on)
{
    if (on == m_proxySet)
        return;
    if (on) {
        m_savedEnable = ReadDword(kInternetSettings, L"ProxyEnable");
        m_savedServer = ReadString(kInternetSettings, L"ProxyServer");
        m_hadServer = !m_savedServer.empty();
        WriteString(kInternetSettings, L"ProxyServer", L"127.0.0.1:" + std::to_wstring(m_port));
        WriteDword(kInternetSettings, L"ProxyEnable", 1);
    } else {
        WriteDword(kInternetSettings, L"ProxyEnable", m_savedEnable);
        if (m_hadServer) {
            WriteString(kInternetSettings, L"ProxyServer", m_savedServer);
        } else if (HKEY key = CreateKey(kInternetSettings)) {
            RegDeleteValueW(key, L"ProxyServer");
            RegCloseKey(key);
        }
    }
    m_proxySet = on;
    InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
}

// The roulette: with "Roulette" on, the next server every "RouletteSpeed" seconds.
void CResident::Rotate()
{
    const std::wstring http = m_root + L"\\SecureSurfing\\Proxy\\HTTP";
    const DWORD speed = ReadDword(http, L"RouletteSpeed");
    if (!ReadDword(http, L"Roulette") || !speed || GetTickCount() - m_lastRotation < speed * 1000)
        return;
    m_lastRotation = GetTickCount();
    const auto& servers = FixtureServers();
    const std::wstring current = ReadString(http, L"CurrentProxy");
    size_t next = 0;
    for (size_t i = 0; i < servers.size(); ++i)
        if (current == servers[i].key)
            next = (i + 1) % servers.size();
    WriteString(http, L"CurrentProxy", servers[next].key);
    ReadSettings();
}

void CResident::Count(const wchar_t* filter, const std::string& what)
{
    EnterCriticalSection(&m_lock);
    const std::wstring key = m_root + L"\\SecureSurfing\\EventLog";
    const std::wstring name = std::wstring(L"BlockCount_") + filter;
    WriteDword(key, name.c_str(), ReadDword(key, name.c_str()) + 1);
    const std::wstring eventLog = ReadString(m_root + L"\\SecureSurfing", L"EventLog");
    LeaveCriticalSection(&m_lock);
    if (!eventLog.empty()) {
        std::wstring path = eventLog;
        std::replace(path.begin(), path.end(), L'/', L'\\');
        AppendLine(path, TimePrefix() + ToUtf8(filter) + " " + what);
    }
}

// The process of the connecting socket, by the system's table of TCP connections.
void CResident::NoteProcess(const sockaddr_in& from)
{
    DWORD size = 0;
    GetExtendedTcpTable(nullptr, &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    std::vector<char> buffer(size + 4096);
    size = DWORD(buffer.size());
    if (GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS, 0) != NO_ERROR)
        return;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        if (row.dwLocalAddr == from.sin_addr.s_addr && u_short(row.dwLocalPort) == from.sin_port &&
            ntohs(u_short(row.dwRemotePort)) == m_port && row.dwOwningPid) {
            WriteDword(m_root + L"\\SecureSurfing\\ActiveProcesses", std::to_wstring(row.dwOwningPid).c_str(),
                       row.dwOwningPid);
            return;
        }
    }
}

DWORD WINAPI CResident::ServeThread(void* context)
{
    CServeContext* serve = static_cast<CServeContext*>(context);
    serve->resident->Serve(serve->client, serve->from);
    closesocket(serve->client);
    InterlockedDecrement(&serve->resident->m_connections);
    delete serve;
    return 0;
}

void SendAll(SOCKET s, const char* data, size_t size)
{
    while (size) {
        const int n = send(s, data, int(std::min<size_t>(size, 65536)), 0);
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

void Reply(SOCKET s, const char* status)
{
    const std::string text = std::string("HTTP/1.0 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(s, text.data(), text.size());
}

bool StartsWithNoCase(const std::string& line, const char* prefix)
{
    const size_t n = strlen(prefix);
    return line.size() >= n && _strnicmp(line.c_str(), prefix, n) == 0;
}

void CResident::Serve(SOCKET client, const sockaddr_in& from)
{
    DWORD idle = kIdleMilliseconds;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&idle), sizeof(idle));
    std::string head;
    char buffer[65536];
    size_t end;
    while ((end = head.find("\r\n\r\n")) == std::string::npos) {
        if (head.size() > kMaxHead)
            return Reply(client, "431 Request Header Fields Too Large");
        const int n = recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        head.append(buffer, size_t(n));
    }
    std::string rest = head.substr(end + 4);
    head.resize(end + 2);
    NoteProcess(from);

    // "GET http://host:port/path HTTP/1.1"
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' '), space2 = requestLine.rfind(' ');
    if (space1 == std::string::npos || space2 <= space1)
        return Reply(client, "400 Bad Request");
    const std::string method = requestLine.substr(0, space1);
    std::string target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    const std::string version = requestLine.substr(space2 + 1);
    if (!StartsWithNoCase(target, "http://"))
        return Reply(client, "400 Bad Request");
    target = target.substr(7);
    const size_t slash = target.find('/');
    const std::string hostPort = target.substr(0, slash);
    const std::string path = slash == std::string::npos ? "/" : target.substr(slash);
    const size_t colon = hostPort.find(':');
    const std::string host = hostPort.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : atoi(hostPort.c_str() + colon + 1);
    sockaddr_in destination = {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(u_short(port));
    destination.sin_addr.s_addr = inet_addr(host.c_str());
    // only a literal loopback address: no name is ever resolved and nothing leaves the machine
    if (host.compare(0, 4, "127.") != 0 || destination.sin_addr.s_addr == INADDR_NONE || port <= 0 || port > 65535) {
        AppendLine(OwnFolder() + L"resident.log", "blocked " + host);
        return Reply(client, "403 Forbidden");
    }

    const CSettings settings = Settings();
    const bool excluded = std::find(settings.excluded.begin(), settings.excluded.end(), hostPort) != settings.excluded.end() ||
                          std::find(settings.excluded.begin(), settings.excluded.end(), host) != settings.excluded.end();
    const std::string source = excluded || !settings.active ? std::string("127.0.0.1") : settings.source;

    // the head as the server gets it: origin form, filtered, one request per connection
    std::string forward = method + " " + path + " " + version + "\r\n";
    for (size_t at = lineEnd + 2; at < head.size();) {
        const size_t next = head.find("\r\n", at);
        const std::string line = head.substr(at, next - at);
        at = next + 2;
        if (StartsWithNoCase(line, "Proxy-Connection:") || StartsWithNoCase(line, "Connection:"))
            continue;
        if (settings.blockCookies && StartsWithNoCase(line, "Cookie:")) {
            Count(L"Cookies", hostPort);
            continue;
        }
        if (settings.hideReferer && StartsWithNoCase(line, "Referer:")) {
            Count(L"Referer", hostPort);
            continue;
        }
        if (settings.changeAgent && StartsWithNoCase(line, "User-Agent:")) {
            Count(L"AgentID", hostPort);
            forward += "User-Agent: " + settings.agent + "\r\n";
            continue;
        }
        forward += line + "\r\n";
    }
    forward += "Connection: close\r\n\r\n";

    if (!excluded && settings.delay)
        Sleep(settings.delay);
    SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr(source.c_str());
    AppendLine(OwnFolder() + L"resident.log", "connect " + hostPort + " from " + source);
    if (bind(server, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        connect(server, reinterpret_cast<sockaddr*>(&destination), sizeof(destination)) != 0) {
        closesocket(server);
        return Reply(client, "502 Bad Gateway");
    }
    SendAll(server, forward.data(), forward.size());
    SendAll(server, rest.data(), rest.size());
    // relay both ways until either side ends or both stay idle too long
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client, &readable);
        FD_SET(server, &readable);
        timeval wait = {LONG(kIdleMilliseconds / 1000), 0};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            break;
        const SOCKET side = FD_ISSET(server, &readable) ? server : client;
        const SOCKET other = side == server ? client : server;
        const int n = recv(side, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        SendAll(other, buffer, size_t(n));
    }
    closesocket(server);
}

int CResident::Run(const std::wstring& mutexName)
{
    HANDLE running = CreateMutexW(nullptr, FALSE, kRunningMutex);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(running);
        return 0;
    }
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
    HANDLE update = CreateEventW(nullptr, FALSE, FALSE, kConfigEvent);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || listen(listener, 16) != 0)
        return 1;
    m_port = ntohs(address.sin_port);
    {
        const std::string pid = std::to_string(GetCurrentProcessId());
        HANDLE file = CreateFileW((OwnFolder() + L"resident.pid").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, pid.data(), DWORD(pid.size()), &written, nullptr);
        CloseHandle(file);
    }
    ReadSettings();
    m_lastRotation = GetTickCount();
    if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, kReadyEvent)) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    for (;;) {
        if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
            break;
        // the front end holds the mutex while it wants the agent
        HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str());
        if (!held)
            break;
        CloseHandle(held);
        if (WaitForSingleObject(update, 0) == WAIT_OBJECT_0)
            ReadSettings();
        if (FileExists(PendingFile()) && !LockHolds()) {
            DeleteFileW(PendingFile().c_str());
            ReadSettings();
        }
        Rotate();
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        timeval tick = {0, 100000};
        if (select(0, &readable, nullptr, nullptr, &tick) <= 0)
            continue;
        sockaddr_in from = {};
        int fromLength = sizeof(from);
        SOCKET client = accept(listener, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (client == INVALID_SOCKET)
            continue;
        if (InterlockedIncrement(&m_connections) > kMaxConnections) {
            InterlockedDecrement(&m_connections);
            closesocket(client);
            continue;
        }
        HANDLE thread = CreateThread(nullptr, 0, ServeThread, new CServeContext{this, client, from}, 0, nullptr);
        if (thread)
            CloseHandle(thread);
    }
    closesocket(listener);
    ApplyProxy(false);
    DeleteFileW((OwnFolder() + L"resident.pid").c_str());
    CloseHandle(update);
    CloseHandle(stop);
    CloseHandle(running);
    // connections still being served end with the process
    return 0;
}

} // namespace

int StartResident(const std::wstring& root, const std::wstring& mutexName)
{
    HANDLE running = OpenMutexW(SYNCHRONIZE, FALSE, kRunningMutex);
    if (running) {
        CloseHandle(running);
        return 0;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + self + L"\" resident setregkey=\"" + root + L"\" setmutex=\"" + mutexName + L"\"";
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kReadyEvent);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(0);
    int result = 1;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                       &process)) {
        HANDLE handles[2] = {ready, process.hProcess};
        result = WaitForMultipleObjects(2, handles, FALSE, 30000) == WAIT_OBJECT_0 ? 0 : 1;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(ready);
    return result;
}

int RunResident(const std::wstring& root, const std::wstring& mutexName)
{
    CResident resident(root);
    return resident.Run(mutexName);
}

void StopResident()
{
    if (HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, kStopEvent)) {
        SetEvent(stop);
        CloseHandle(stop);
    }
}

void LockConfig()
{
    Touch(LockFile());
}

void UnlockConfig()
{
    DeleteFileW(LockFile().c_str());
    if (FileExists(PendingFile())) {
        DeleteFileW(PendingFile().c_str());
        SignalConfig();
    }
}

void RequestConfigUpdate()
{
    if (LockHolds())
        Touch(PendingFile());
    else
        SignalConfig();
}
