// The form-fill agent as the program runs it: PwFillAgent.exe started by this test program,
// whose station answers its calls from a table and records them. The agent watches the stand-in
// browser (standins/iebrowser), registered for the ShellWindows class while a case runs; a
// script makes the browser open windows, complete pages, submit forms and quit, and its result
// file shows every input's final value and style.
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/RPC.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/TestChildProcess.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPeerProcess.h"
#include "formfill/protocol/FormFillNames.h"
#include "webbrowser/testing/StandinBrowser.h"
#include <gtest/gtest.h>
#include <exdisp.h>
#include <array>
#include <map>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    if (n)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// The word of the agent's single-instance mapping.
uint32_t AgentWord()
{
    CMemoryMapping mapping;
    if (mapping.Create(PWFILLAGENT_MAPPING, 4) != RESULT_SUCCESS)
        return 0;
    uint32_t word = 0;
    memcpy(&word, mapping.Data(), 4);
    return word;
}

// The stand-in browser registered for the ShellWindows class while the object lives, so that
// the agent's process makes its collection from it. COM reads the machine's classes only here:
// the entry that names the system's library is put back when the object goes.
class CStandinShellWindows {
public:
    CStandinShellWindows()
    {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &m_key, nullptr))
            return;
        m_hadServer = Read(nullptr, m_server);
        m_hadModel = Read(L"ThreadingModel", m_model);
        m_registered = Write(nullptr, StandinBrowserLibrary().c_str()) && Write(L"ThreadingModel", L"Apartment");
    }
    ~CStandinShellWindows()
    {
        if (!m_key)
            return;
        if (m_hadServer)
            (void)Write(nullptr, m_server);
        else
            RegDeleteValueW(m_key, nullptr);
        if (m_hadModel)
            (void)Write(L"ThreadingModel", m_model);
        else
            RegDeleteValueW(m_key, L"ThreadingModel");
        RegCloseKey(m_key);
    }
    CStandinShellWindows(const CStandinShellWindows&) = delete;
    CStandinShellWindows& operator=(const CStandinShellWindows&) = delete;
    bool IsRegistered() const { return m_registered; }

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Classes\\CLSID\\{9BA05972-F6A8-11CF-A442-00A0C90A8F39}\\InprocServer32";
    bool Read(const wchar_t* name, std::wstring& value) const
    {
        wchar_t text[MAX_PATH] = {};
        DWORD type = 0, size = sizeof(text) - sizeof(wchar_t);
        if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) || type != REG_SZ)
            return false;
        value = text;
        return true;
    }
    bool Write(const wchar_t* name, const std::wstring& value) const
    {
        return !RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               DWORD((value.size() + 1) * sizeof(wchar_t)));
    }

    HKEY m_key = nullptr;
    bool m_registered = false, m_hadServer = false, m_hadModel = false;
    std::wstring m_server, m_model;
};

// The password manager's side of the station, played from a table: the answer of the get call
// by address, and every call recorded.
class CAgentPeer {
public:
    struct CAnswer {
        std::wstring nameField, userName, passwordField, password;
    };

    bool Open()
    {
        if (m_station.Create(PWFILLAGENT_STATION, true) != RESULT_SUCCESS)
            return false;
        m_station.RegisterMethod(PWFILLAGENT_CALL_GET, this, &CAgentPeer::OnGet);
        m_station.RegisterMethod(PWFILLAGENT_CALL_SET, this, &CAgentPeer::OnSet);
        return true;
    }
    void Close() { (void)m_station.Close(); }
    CIPCStation& Station() { return m_station; }
    void Answer(const std::wstring& url, const CAnswer& answer) { m_answers[url] = answer; }

    std::vector<std::wstring> m_gets;
    std::vector<std::vector<std::wstring>> m_sets;

private:
    int OnGet(const wchar_t* url, CRPCTextBuffer nameField, CRPCTextBuffer userName, CRPCTextBuffer passwordField,
              CRPCTextBuffer password)
    {
        m_gets.push_back(url);
        const auto found = m_answers.find(url);
        if (found != m_answers.end()) {
            nameField.Write(found->second.nameField.c_str());
            userName.Write(found->second.userName.c_str());
            passwordField.Write(found->second.passwordField.c_str());
            password.Write(found->second.password.c_str());
        }
        return 0;
    }
    int OnSet(const wchar_t* url, const wchar_t* location, const wchar_t* title, const wchar_t* nameField,
              const wchar_t* userName, const wchar_t* passwordField, const wchar_t* password)
    {
        m_sets.push_back({url, location, title, nameField, userName, passwordField, password});
        return 0;
    }

    CIPCStation m_station;
    std::map<std::wstring, CAnswer> m_answers;
};

// PwFillAgent.exe started by this process, as the program starts it; ended when the object goes.
class CAgentProcess {
public:
    CAgentProcess()
    {
        TStrW path(TestPaths::Build(L"formfill/agent/out/PwFillAgent.exe").c_str());
        path.Replace(L'/', L'\\');
        TStrW command = TStrW(L"\"") + path + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        m_started = CreateProcessW(path, command.GetBuffer(command.GetLength() + 1), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &si, &m_process) != FALSE;
        m_startError = m_started ? 0 : GetLastError();
    }
    ~CAgentProcess()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process.hProcess, 9);
            WaitForSingleObject(m_process.hProcess, TestPatience(60000));
        }
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    CAgentProcess(const CAgentProcess&) = delete;
    CAgentProcess& operator=(const CAgentProcess&) = delete;

    bool Started() const { return m_started; }
    DWORD StartError() const { return m_startError; }
    DWORD Id() const { return m_process.dwProcessId; }
    bool Running() const { return m_started && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
    bool Ended(DWORD milliseconds = 15000) const
    {
        return PumpUntil([&] { return !Running(); }, milliseconds);
    }
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }
    // For a failure's message: whether the agent still runs, else its exit code.
    std::string State() const
    {
        return Running() ? "the agent still runs" : "the agent ended with exit code " + std::to_string(ExitCode());
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
    DWORD m_startError = 0;
};

// One input of the browser's result: its value and inline style.
struct CInput {
    std::string value, background, color, borderColor, borderWidth, borderStyle;
};

class PwFillAgent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shellWindows.IsRegistered());
        // the agent of an earlier case is gone once nobody holds its mapping
        ASSERT_TRUE(PumpUntil([] { return AgentWord() == 0; })) << "an agent of an earlier case still runs";
        SetEnvironmentVariableW(L"VELMORAK_IEBROWSER_RESULT", m_folder / L"result.txt");
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"VELMORAK_IEBROWSER_SCRIPT", nullptr);
        SetEnvironmentVariableW(L"VELMORAK_IEBROWSER_RESULT", nullptr);
    }

    // The browser's script (lines of tab-separated fields) for the agents started next.
    void WriteScript(const std::vector<std::wstring>& lines)
    {
        std::string text;
        for (const std::wstring& line : lines)
            text += Utf8(line) + "\n";
        ASSERT_TRUE(m_folder.WriteFile(L"script.txt", text.data(), DWORD(text.size())));
        SetEnvironmentVariableW(L"VELMORAK_IEBROWSER_SCRIPT", m_folder / L"script.txt");
    }
    std::wstring AddPage(const wchar_t* name, const std::string& html)
    {
        EXPECT_TRUE(m_folder.WriteFile(name, html.data(), DWORD(html.size())));
        return std::wstring((m_folder / name).GetBuffer());
    }
    // The browser's result once its script ran to the end (the station served meanwhile).
    bool WaitForScript(const CAgentProcess& agent)
    {
        return PumpUntil([&] { return ReadResult().find("\ndone\n") != std::string::npos || !agent.Running(); },
                         30000) &&
               ReadResult().find("\ndone\n") != std::string::npos;
    }
    std::string ReadResult() const
    {
        std::string bytes;
        (void)ReadTestFileBytes(m_folder / L"result.txt", bytes); // none yet: empty
        return bytes;
    }
    // window name + "." + input name -> the input; window name -> its sinks.
    std::map<std::string, CInput> Inputs() const
    {
        std::map<std::string, CInput> inputs;
        for (const std::string& line : SplitText(ReadResult(), '\n')) {
            if (line.compare(0, 6, "input ") != 0)
                continue;
            const std::vector<std::string> f = SplitText(line.substr(6), '\t');
            if (f.size() == 8)
                inputs[f[0] + "." + f[1]] = {f[2], f[3], f[4], f[5], f[6], f[7]};
        }
        return inputs;
    }
    std::map<std::string, int> Sinks() const
    {
        std::map<std::string, int> sinks;
        for (const std::string& line : SplitText(ReadResult(), '\n')) {
            if (line.compare(0, 7, "window ") != 0)
                continue;
            const std::vector<std::string> f = SplitText(line.substr(7), '\t');
            if (f.size() == 2)
                sinks[f[0]] = atoi(f[1].c_str());
        }
        return sinks;
    }

    CStandinShellWindows m_shellWindows;
    CTestFolder m_folder;
    CAgentPeer m_peer;
};

const char kLoginPage[] = "<html><head><title>Log in</title></head><body><form method=post>"
                          "<input type=\"text\" name=\"user\"><input type=\"password\" name=\"pass\">"
                          "<input type=\"hidden\" name=\"token\" value=\"t1\"></form></body></html>";
// a change of password: two password inputs
const char kChangePage[] = "<html><head><title>Change</title></head><body><form method=post>"
                           "<input type=\"text\" name=\"user\"><input type=\"password\" name=\"old\">"
                           "<input type=\"password\" name=\"new\"></form></body></html>";
// a PIN without a user name
const char kPinPage[] = "<html><head><title>PIN</title></head><body><form method=post>"
                        "<input type=\"password\" name=\"pin\"></form></body></html>";

} // namespace

// Fill and capture on the real path: pages complete and forms are submitted in the browser the
// agent watches; the answers and the captured log-ins cross the station.
TEST_F(PwFillAgent, FillsAndCapturesLoginPages)
{
    const std::wstring login = AddPage(L"login.html", kLoginPage), change = AddPage(L"change.html", kChangePage),
                       pin = AddPage(L"pin.html", kPinPage);
    m_peer.Answer(L"http://h/login", {L"user", L"alice", L"pass", L"s3cret"});
    m_peer.Answer(L"http://h/nopass", {L"user", L"bob", L"pass", L""});
    m_peer.Answer(L"http://h/change", {L"user", L"carol", L"old", L"0ld"});
    m_peer.Answer(L"http://h/pin", {L"", L"", L"pin", L"1234"});
    // The submitted forms of the log-in page and the log-in each sends, in order. A '+' is a
    // blank and %XX a byte of UTF-8 (or of the ANSI code page where that is not UTF-8).
    char ansi[] = "\xE9t%zz";
    wchar_t ansiWide[16] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, ansiWide, 16);
    struct {
        const wchar_t* body;
        const wchar_t* userName;
        const wchar_t* password;
    } const submits[] = {
        {L"user=%41b&pass=x+y", L"Ab", L"x y"},
        {L"?user=a&pass=b", L"a", L"b"},
        {L"user=a&user=c&pass=p&bad&x=1=2", L"c", L"p"},
        {L"user=%C3%A9%zz%4&pass=%E9t%zz", L"\u00e9%zz%4", ansiWide},
        {L"user=&pass=p", nullptr, nullptr},   // no user name: nothing
        {L"user=u&pass=", nullptr, nullptr},   // no password: nothing
    };
    std::vector<std::wstring> script = {
        L"open\tlogin\thttp://h/login\t" + login, L"watched\tlogin\t1", L"complete\tlogin", L"complete\tlogin",
    };
    for (const auto& submit : submits)
        script.push_back(std::wstring(L"submit\tlogin\t") + submit.body);
    script.insert(script.end(), {
        // after a navigation the next completed page is filled again
        L"complete\tlogin",
        L"open\tnopass\thttp://h/nopass\t" + login, L"complete\tnopass",
        L"open\tchange\thttp://h/change\t" + change, L"complete\tchange", L"submit\tchange\tuser=u&old=a&new=b",
        L"open\tpin\thttp://h/pin\t" + pin, L"complete\tpin", L"submit\tpin\tpin=1234",
        // a browser that quits, and one hidden, are let go at the next rebuild
        L"quit\tnopass", L"watched\tnopass\t0", L"hide\tchange",
        L"open\tlater\thttp://h/later\t" + login, L"watched\tlater\t1", L"watched\tchange\t0",
    });
    WriteScript(script);
    ASSERT_TRUE(m_peer.Open());
    {
        CAgentProcess agent;
        ASSERT_TRUE(agent.Started());
        ASSERT_TRUE(PumpUntil([] { return AgentWord() == 1; })) << agent.State();
        // one agent per session: a second one started meanwhile ends at once and leaves the first alone
        CAgentProcess second;
        ASSERT_TRUE(second.Started());
        ASSERT_TRUE(second.Ended());
        EXPECT_EQ(second.ExitCode(), 0u);
        ASSERT_TRUE(WaitForScript(agent)) << ReadResult();
        EXPECT_TRUE(agent.Running());
    }

    const std::map<std::string, CInput> inputs = Inputs();
    struct {
        const char* input;
        const char* value;
        bool highlighted;
    } const fields[] = {
        {"login.user", "alice", true},  {"login.pass", "s3cret", true}, {"login.token", "t1", false},
        {"nopass.user", "", false},     {"nopass.pass", "", false},     {"change.user", "carol", true},
        {"change.old", "0ld", true},    {"change.new", "", false},      {"pin.pin", "1234", true},
        {"later.user", "", false},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.input);
        const auto found = inputs.find(field.input);
        ASSERT_NE(found, inputs.end());
        EXPECT_EQ(found->second.value, field.value);
        const CInput& input = found->second;
        if (field.highlighted) {
            EXPECT_EQ(input.background, "#e2f0ff");
            EXPECT_EQ(input.color, "#000000");
            EXPECT_EQ(input.borderColor, "#0037D6");
            EXPECT_EQ(input.borderWidth, "2px");
            EXPECT_EQ(input.borderStyle, "dashed");
        } else {
            EXPECT_EQ(input.background + input.color + input.borderColor + input.borderWidth + input.borderStyle, "");
        }
    }
    // one get per completed page: the second completion before a navigation asks nothing
    const std::vector<std::wstring> gets = {L"http://h/login", L"http://h/login", L"http://h/nopass",
                                            L"http://h/change", L"http://h/pin"};
    EXPECT_EQ(m_peer.m_gets, gets);
    std::vector<std::vector<std::wstring>> sets;
    for (const auto& submit : submits)
        if (submit.userName)
            sets.push_back({L"http://h/login", L"http://h", L"h - Log in", L"user", submit.userName, L"pass",
                            submit.password});
    EXPECT_EQ(m_peer.m_sets, sets);
    const std::map<std::string, int> sinks = Sinks();
    EXPECT_EQ(sinks.at("nopass"), 0);
    EXPECT_EQ(sinks.at("change"), 0);
    EXPECT_GT(sinks.at("login"), 0);
}

// The calls carry log-ins: they go to the station of the program that started the agent (here
// another one), never to this program's station of the same name. The agent ends with its
// starter, and at once when its starter has no station.
TEST_F(PwFillAgent, ServesOnlyItsStarterAndEndsWithIt)
{
    const std::wstring login = AddPage(L"login.html", kLoginPage);
    WriteScript({L"open\tlogin\thttp://h/login\t" + login, L"complete\tlogin", L"submit\tlogin\tuser=u&pass=p"});
    ASSERT_TRUE(m_peer.Open());
    CTestSignal served(L"AgentServed"), release(L"StarterRelease");
    CTestChild starter("PwFillAgent.DISABLED_StartAgent",
                       {{L"VELMORAK_TEST_STARTER_REPORT", std::wstring((m_folder / L"starter.txt").GetBuffer())},
                        {L"VELMORAK_TEST_AGENT_SERVED", served.Name()},
                        {L"VELMORAK_TEST_STARTER_RELEASE", release.Name()}});
    ASSERT_TRUE(PumpUntil([&] { return served.Wait(nullptr, 0) || WaitForSingleObject(starter.Process(), 0) == 0; },
                          30000));
    std::string report;
    ASSERT_TRUE(ReadTestFileBytes(m_folder / L"starter.txt", report));
    const std::vector<std::string> figures = SplitText(report, ' '); // agent id, calls the starter got
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[1], "2") << "the starter's station got the get and the set";
    EXPECT_EQ(m_peer.m_gets.size() + m_peer.m_sets.size(), 0u) << "a station of another program got calls";
    HANDLE orphan = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, DWORD(atol(figures[0].c_str())));
    ASSERT_TRUE(orphan != nullptr);
    EXPECT_EQ(WaitForSingleObject(orphan, 0), DWORD(WAIT_TIMEOUT)) << "the agent ended before its starter";
    release.Set();
    EXPECT_TRUE(starter.Passed(TestPatience(30000)));
    const bool ended = PumpUntil([&] { return WaitForSingleObject(orphan, 0) == WAIT_OBJECT_0; });
    if (!ended)
        TerminateProcess(orphan, 9);
    CloseHandle(orphan);
    EXPECT_TRUE(ended) << "the agent outlived the program that started it";

    ASSERT_TRUE(PumpUntil([] { return AgentWord() == 0; }));
    m_peer.Close();
    CAgentProcess alone;
    ASSERT_TRUE(alone.Started()) << "CreateProcess failed with " << alone.StartError();
    ASSERT_TRUE(alone.Ended());
    EXPECT_EQ(alone.ExitCode(), 0u);
}

// Helper of ServesOnlyItsStarterAndEndsWithIt: starts an agent with a station of its own that
// answers the log-in page, lets the script run, reports the agent's process id and the calls
// its station got, and ends, when let go, while the agent runs.
TEST_F(PwFillAgent, DISABLED_StartAgent)
{
    CTestSignal served(TestChildValue(L"VELMORAK_TEST_AGENT_SERVED"));
    CTestSignal release(TestChildValue(L"VELMORAK_TEST_STARTER_RELEASE"));
    m_peer.Answer(L"http://h/login", {L"user", L"alice", L"pass", L"s3cret"});
    ASSERT_TRUE(m_peer.Open());
    CAgentProcess* agent = new CAgentProcess; // left running: this process ends first
    ASSERT_TRUE(agent->Started());
    ASSERT_TRUE(WaitForScript(*agent)) << ReadResult();
    const std::string report =
        std::to_string(agent->Id()) + " " + std::to_string(m_peer.m_gets.size() + m_peer.m_sets.size());
    const std::wstring path = TestChildValue(L"VELMORAK_TEST_STARTER_REPORT");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, report.data(), DWORD(report.size()), &written, nullptr);
    CloseHandle(file);
    served.Set();
    ASSERT_TRUE(PumpUntil([&] { return release.Wait(nullptr, 0); }, 120000));
}
