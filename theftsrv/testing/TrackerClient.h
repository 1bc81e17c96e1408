// Test support: the control side of the tracking service that testing/tracker.py runs on
// 127.0.0.1 for the program it starts (its port in VELMORAK_TRACKER_PORT): the reply it gives to
// reports, and the reports it has logged. The caller has started Winsock.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Velmorak {
namespace TrackerClient {

// 0 when the program was not started by tracker.py.
inline int TrackerPort()
{
    const char* port = getenv("VELMORAK_TRACKER_PORT");
    return port ? atoi(port) : 0;
}

// One request to the tracker's control side; its whole answer.
inline std::string Control(const std::string& path)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(TrackerPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
        send(s, request.data(), int(request.size()), 0);
        char buffer[4096];
        int count;
        while ((count = recv(s, buffer, sizeof(buffer), 0)) > 0)
            answer.append(buffer, size_t(count));
    }
    closesocket(s);
    return answer;
}

// The reply (raw bytes, HTTP head included) for the next reports, sent in that many pieces;
// true when the tracker took it.
inline bool SetReply(const std::string& reply, int segments = 1)
{
    std::string hex;
    for (unsigned char c : reply) {
        char pair[3];
        snprintf(pair, sizeof(pair), "%02x", c);
        hex += pair;
    }
    return Control("/control/reply?segments=" + std::to_string(segments) + "&data=" + hex) == "ok";
}

// The requests the tracker has logged, once there are count of them (or its wait ran out).
inline std::vector<std::string> Logged(int count)
{
    const std::string log = Control("/control/log?count=" + std::to_string(count) + "&timeout=100");
    std::vector<std::string> requests;
    for (size_t start = 0, end; (end = log.find('\0', start)) != std::string::npos; start = end + 1)
        requests.push_back(log.substr(start, end - start));
    return requests;
}

} // namespace TrackerClient
} // namespace Velmorak
