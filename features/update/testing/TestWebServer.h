// Test support: the local web or FTP server of webserver.py, started by a test through the
// host's shell and stopped at the end of its scope.
#pragma once
#include "features/update/testing/HostCommand.h"
#include "core/testing/TestPaths.h"
#include <string>

namespace Velmorak {

class CTestWebServer {
public:
    // Serves the files of the folder root (HTTP, or FTP when ftp is set). Port() is 0 when the
    // server did not start; Why() then says why.
    explicit CTestWebServer(const CTestFolder& root, bool ftp = false)
    {
        const std::string rootUnix = HostCommand::UnixPath(root.Path());
        const std::string control = HostCommand::UnixPath(m_control.Path());
        const std::wstring server = TestPaths::Source(L"features/update/testing/webserver.py");
        const std::string script = HostCommand::UnixPath(server.c_str());
        if (rootUnix.empty() || control.empty() || script.empty()) {
            m_why = "not running under Wine";
            return;
        }
        // Bounded in time and requests, so that a test that dies leaves no server behind; the
        // server also ends once the control folder is gone.
        if (!HostCommand::Start("exec /usr/bin/python3 '" + script + "' --root '" + rootUnix + "' --ready '" + control +
                                "/port' --stop '" + control + "/stop' --ended '" + control + "/ended' --log '" +
                                control + "/requests' --seconds 300 --requests 400" + (ftp ? " --ftp" : "") + " >'" +
                                control + "/out' 2>&1")) {
            m_why = "the shell did not start";
            return;
        }
        if (!HostCommand::WaitForFile(m_control / L"port", 20000)) {
            m_why = "the server did not answer (python3, and for FTP python3-pyftpdlib, must be installed)";
            return;
        }
        m_port = atoi(Read(L"port").c_str());
        if (m_port == 0)
            m_why = "the server wrote no port";
    }
    // Stops the server and waits until it has closed its port (it writes the file "ended"), so
    // that it does not outlive the test; the control folder goes only after that.
    ~CTestWebServer()
    {
        if (m_port == 0)
            return;
        if (m_control.WriteFile(L"stop", "1", 1))
            (void)HostCommand::WaitForFile(m_control / L"ended", 60000); // a server that never ends still sees its folder go
    }
    CTestWebServer(const CTestWebServer&) = delete;
    CTestWebServer& operator=(const CTestWebServer&) = delete;

    int Port() const { return m_port; }
    const char* Why() const { return m_why; }
    // "127.0.0.1:<port>", the host part of addresses.
    std::wstring Host() const { return L"127.0.0.1:" + std::to_wstring(m_port); }
    std::wstring Url(const wchar_t* scheme, const std::wstring& path) const
    {
        return std::wstring(scheme) + L"://" + Host() + path;
    }
    // The paths of the HTTP requests answered so far, one a line.
    std::string Requests() const { return Read(L"requests"); }

private:
    std::string Read(const wchar_t* name) const
    {
        TStrW path = m_control / name;
        std::string text;
        HANDLE file = CreateFileW(path.Replace(L'/', L'\\'), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return text;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            text.append(buffer, got);
        CloseHandle(file);
        return text;
    }

    CTestFolder m_control;
    int m_port = 0;
    const char* m_why = "";
};

} // namespace Velmorak
