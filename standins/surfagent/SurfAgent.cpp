// Stand-in for the outside surfing agent vopagent.exe. It takes the agent's command lines,
// appends each argument text as one line to "arguments.log" beside itself, answers questions by
// its exit code and does the work of the commands the tests need:
//   isinstalled 1; isenginerunning / isupdaterunning 1 while a run of that kind is going on;
//   update    writes the fixture's servers to the HTTP server list below HKEY_CURRENT_USER and
//             setregkey, "Ping" and "Ping2" timed by a request to the update address through each
//             (loopback addresses only), and the update log (20-character time prefix per line);
//   nextproxy moves "CurrentProxy" of the protocol to the next server;
//   getrealip asks the stored remote-IP address (loopback hosts only) and stores "RealIP";
//   isConnected stores "Connection" 1;
//   start, stop, lock, unlock, updateconfig drive the resident proxy (Resident.cpp).
// "switches.ini" beside it changes answers: [exit] <command>=<code>, [hang] <command>=1 (answers only
// when the event "VopStandin.ReleaseHang" is set, or after a minute), [update] delay=<ms> before the end line, fail=1 for an error line,
// [setup] required=1: isinstalled answers 0 until the setup library left "vopsetup.registered".
// Each line of "arguments.log" is a whole command line, program included.
// It never connects anywhere but to literal 127.x.x.x addresses.
#include "AgentCommon.h"
#include "Resident.h"
#include "ServerFixture.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

// The argument text: everything after the program and the blank that follows it.
std::wstring ArgumentText(const wchar_t* p)
{
    if (*p == L'"') {
        const wchar_t* close = wcschr(p + 1, L'"');
        p = close ? close + 1 : p + wcslen(p);
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    if (*p == L' ')
        ++p;
    return p;
}

struct CCommand {
    std::vector<std::wstring> words;
    std::map<std::wstring, std::wstring> attributes;
    bool Has(const wchar_t* word) const
    {
        for (const auto& w : words)
            if (w == word)
                return true;
        return false;
    }
    std::wstring Attribute(const wchar_t* name) const
    {
        auto it = attributes.find(name);
        return it == attributes.end() ? std::wstring() : it->second;
    }
};

CCommand ParseCommand(const std::wstring& text)
{
    CCommand command;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == L' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != L' ' && text[i] != L'=')
            ++i;
        std::wstring name = text.substr(start, i - start);
        if (i < text.size() && text[i] == L'=') {
            ++i;
            std::wstring value;
            if (i < text.size() && text[i] == L'"') {
                const size_t close = text.find(L'"', i + 1);
                const size_t end = close == std::wstring::npos ? text.size() : close;
                value = text.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                start = i;
                while (i < text.size() && text[i] != L' ')
                    ++i;
                value = text.substr(start, i - start);
            }
            command.attributes[name] = value;
        } else if (!name.empty()) {
            command.words.push_back(name);
        }
    }
    return command;
}

int Switch(const wchar_t* section, const std::wstring& key, int otherwise)
{
    const std::wstring ini = OwnFolder() + L"switches.ini";
    return int(GetPrivateProfileIntW(section, key.c_str(), otherwise, ini.c_str()));
}

bool MutexExists(const wchar_t* name)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (!mutex)
        return false;
    CloseHandle(mutex);
    return true;
}

int NextProxy(const CCommand& command)
{
    const std::wstring key = command.Attribute(L"setregkey") + L"\\SecureSurfing\\Proxy\\" + command.Attribute(L"protocol");
    const auto& servers = FixtureServers();
    const std::wstring current = ReadString(key, L"CurrentProxy");
    size_t next = 0;
    for (size_t i = 0; i < servers.size(); ++i)
        if (current == servers[i].key)
            next = (i + 1) % servers.size();
    WriteString(key, L"CurrentProxy", servers[next].key);
    return 0;
}

// "http://127.x.x.x:port/path": the address and the request's path; false for anything else.
bool ParseLoopbackUrl(const std::wstring& url, sockaddr_in& address, std::string& path)
{
    const std::wstring scheme = L"http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::wstring rest = url.substr(scheme.size());
    const size_t slash = rest.find(L'/');
    const std::wstring hostPort = rest.substr(0, slash);
    path = slash == std::wstring::npos ? "/" : ToUtf8(rest.substr(slash));
    const size_t colon = hostPort.find(L':');
    const std::string host = ToUtf8(hostPort.substr(0, colon));
    const int port = colon == std::wstring::npos ? 80 : _wtoi(hostPort.c_str() + colon + 1);
    address = sockaddr_in();
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(port));
    address.sin_addr.s_addr = inet_addr(host.c_str());
    return host.compare(0, 4, "127.") == 0 && address.sin_addr.s_addr != INADDR_NONE && port > 0 && port < 65536;
}

// The body of a GET, or empty.
std::string HttpGet(const sockaddr_in& address, const std::string& path, const std::string& host,
                    const char* source = "127.0.0.1")
{
    std::string body;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return body;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr(source);
    bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
    DWORD limit = 5000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof(limit));
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
        send(s, request.data(), int(request.size()), 0);
        std::string response;
        char buffer[4096];
        int n;
        while (response.size() < 65536 && (n = recv(s, buffer, sizeof(buffer), 0)) > 0)
            response.append(buffer, size_t(n));
        const size_t head = response.find("\r\n\r\n");
        if (head != std::string::npos)
            body = response.substr(head + 4);
    }
    closesocket(s);
    return body;
}

// Milliseconds of one request to the update address sent out from the server's source address
// (its added delay included); without a loopback update address, 10 ms plus that delay.
DWORD MeasurePing(const std::wstring& root, const CFixtureServer& server)
{
    sockaddr_in address;
    std::string path;
    if (!ParseLoopbackUrl(ReadString(root + L"\\SecureSurfing\\Proxy", L"UpdateURL"), address, path))
        return 10 + server.delay;
    const DWORD start = GetTickCount();
    Sleep(server.delay);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    (void)HttpGet(address, path, inet_ntoa(address.sin_addr), server.address);
    WSACleanup();
    return GetTickCount() - start;
}

int GetRealIp(const CCommand& command)
{
    const std::wstring proxy = command.Attribute(L"setregkey") + L"\\SecureSurfing\\Proxy";
    sockaddr_in address;
    std::string path;
    const std::wstring url = ReadString(proxy, L"HTTPGetRemoteIPURL");
    if (!ParseLoopbackUrl(url, address, path))
        return 1;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    std::string body = HttpGet(address, path, inet_ntoa(address.sin_addr));
    WSACleanup();
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' '))
        body.pop_back();
    if (body.empty())
        return 1;
    WriteString(proxy, L"RealIP", std::wstring(body.begin(), body.end()));
    return 0;
}

int RunUpdate(const CCommand& command)
{
    HANDLE running = CreateMutexW(nullptr, FALSE, L"VopStandin.UpdateRunning");
    const std::wstring root = command.Attribute(L"setregkey");
    const std::wstring log = command.Attribute(L"logfile");
    const std::wstring http = root + L"\\SecureSurfing\\Proxy\\HTTP";
    if (!root.empty()) {
        for (const auto& server : FixtureServers()) {
            const std::wstring key = http + L"\\ServerList\\" + server.key;
            WriteString(key, L"Name", server.name);
            WriteString(key, L"Country", server.country);
            WriteString(key, L"Latitude", server.latitude);
            WriteString(key, L"Longitude", server.longitude);
            WriteDword(key, L"Ping", MeasurePing(root, server));
            WriteDword(key, L"Ping2", MeasurePing(root, server));
        }
        if (!FindFixtureServer(ReadString(http, L"CurrentProxy")))
            WriteString(http, L"CurrentProxy", FixtureServers().front().key);
    }
    AppendLine(log, TimePrefix() + "VOP UPDATE START");
    AppendLine(log, TimePrefix() + "VOP UPDATE SERVER COUNT HTTP " + std::to_string(FixtureServers().size()));
    AppendLine(log, TimePrefix() + "VOP UPDATE COMMAND MESSAGE DE \"Serverliste aktualisiert\"");
    Sleep(DWORD(Switch(L"update", L"delay", 0)));
    AppendLine(log, TimePrefix() + (Switch(L"update", L"fail", 0) ? "VOP UPDATE ERROR" : "VOP UPDATE END"));
    CloseHandle(running);
    return 0;
}

int Run(const CCommand& command)
{
    if (command.Has(L"isinstalled")) {
        // [setup] required=1: installed only once the setup library was registered
        const bool registered =
            GetFileAttributesW((OwnFolder() + L"vopsetup.registered").c_str()) != INVALID_FILE_ATTRIBUTES;
        return Switch(L"setup", L"required", 0) && !registered ? 0 : 1;
    }
    if (command.Has(L"isenginerunning"))
        return MutexExists(L"VopStandin.ResidentRunning") ? 1 : 0;
    if (command.Has(L"isupdaterunning"))
        return MutexExists(L"VopStandin.UpdateRunning") ? 1 : 0;
    if (command.Has(L"ischeckrunning"))
        return 0;
    if (command.Has(L"update"))
        return RunUpdate(command);
    if (command.Has(L"nextproxy"))
        return NextProxy(command);
    if (command.Has(L"getrealip"))
        return GetRealIp(command);
    if (command.Has(L"resident"))
        return RunResident(command.Attribute(L"setregkey"), command.Attribute(L"setmutex"));
    if (command.Has(L"start"))
        return StartResident(command.Attribute(L"setregkey"), command.Attribute(L"setmutex"));
    if (command.Has(L"stop")) {
        StopResident();
        return 0;
    }
    if (command.Has(L"lock")) {
        LockConfig();
        return 0;
    }
    if (command.Has(L"unlock")) {
        UnlockConfig();
        return 0;
    }
    if (command.Has(L"updateconfig")) {
        RequestConfigUpdate();
        return 0;
    }
    if (command.Has(L"isConnected")) {
        WriteDword(command.Attribute(L"setregkey") + L"\\SecureSurfing", L"Connection", 1);
        return 1;
    }
    return 0;
}

} // namespace

int wmain()
{
    const std::wstring text = ArgumentText(GetCommandLineW());
    if (text.compare(0, 9, L"resident ") != 0)   // the agent's own resident is no command of the client
        AppendLine(OwnFolder() + L"arguments.log", ToUtf8(GetCommandLineW()));
    const CCommand command = ParseCommand(text);
    const std::wstring verb = command.words.empty() ? std::wstring() : command.words.back();
    if (Switch(L"hang", verb, 0)) {
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"VopStandin.ReleaseHang");
        WaitForSingleObject(release, 60000);
        CloseHandle(release);
    }
    const int answer = Run(command);
    return Switch(L"exit", verb, answer);
}
