// Test support: the start-up tests' program (product_runner.exe) copied into a folder of its
// own as "<product id>.exe" beside the archive of its description, the processes started from
// it, and its event log (see product/program/testpeer/ProductRunner.cpp).
#pragma once
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "product/framework/Autostart.h"
#include "product/testing/TestDescriptions.h"
#include <windows.h>
#include <sstream>
#include <string>
#include <vector>

namespace Velmorak {

// One line of events.log.
struct CRunnerEvent {
    DWORD process;
    std::string kind;
    std::string detail;
};

// What a runner folder holds besides the program.
struct CRunnerSetup {
    bool description = true;   // the product's description
    bool channel = true;       // the default channel
    std::string channelId = "DEFAULT";
    std::string features = "<Feature value=\"Suite\" main=\"1\"/><Feature value=\"Safe\"/><Feature value=\"Shredder\"/>";
    std::string more;          // further elements of the description
    std::vector<CTestZipEntry> entries;  // further entries of the archive
    std::wstring subfolder;    // the program's folder below the test folder ('/' form, final '/')
};

class CRunnerFolder {
public:
    // withChannel: the archive carries the default channel; withDescription: and the product.
    explicit CRunnerFolder(bool withDescription = true, bool withChannel = true)
        : CRunnerFolder(MakeSetup(withDescription, withChannel))
    {
    }
    explicit CRunnerFolder(const CRunnerSetup& setup) : m_id(UniqueProductId("Run")), m_sub(setup.subfolder)
    {
        std::vector<CTestZipEntry> entries = setup.entries;
        if (setup.channel)
            entries.push_back(DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", ChannelXml(setup.channelId, "")));
        std::string upper = m_id;
        for (char& c : upper)
            c = char(toupper(static_cast<unsigned char>(c)));
        TStrA path(m_configuration.Path());
        if (setup.description)
            entries.push_back(DescriptionEntry(
                "XMLPRODUCT", "PRODUCT_" + upper, "qyp",
                ProductXml(m_id, "<Name value=\"Runner\"/><ConfigurationPath value=\"" + std::string(path.GetBuffer()) +
                                     "\"/><FeatureIDs>" + setup.features + "</FeatureIDs>" + setup.more)));
        if (!m_sub.empty())
            CreateDirectoryW(SystemPath(L""), nullptr);
        // named after the product, so that the product's archive sharing keeps it
        m_written = WriteArchive(m_folder, (m_sub + Wide(m_id) + L".res").c_str(), entries) &&
                    CopyFileW(BesideTests(L"product_runner.exe"), SystemPath(Wide(m_id) + L".exe"), FALSE);
    }
    ~CRunnerFolder()
    {
        // nothing of the test's product may start with the prefix's next login
        (void)SetAutostartEntry(kRunOnceKey, Id(), L"", false, true);
        (void)SetAutostartEntry(kRunKey, Id(), L"", false, true);
        (void)SetAutostartEntry(kRunOnceKey, Id(), L"", false, false);
        (void)SetAutostartEntry(kRunKey, Id(), L"", false, false);
    }
    CRunnerFolder(const CRunnerFolder&) = delete;
    CRunnerFolder& operator=(const CRunnerFolder&) = delete;

    bool Written() const { return m_written; }
    TStrW Id() const { return TStrW(Wide(m_id).c_str()); }
    const std::string& NarrowId() const { return m_id; }
    // '\' form.
    TStrW SystemPath(const std::wstring& name) const
    {
        return TStrW(m_folder.Path() + m_sub.c_str()).Replace(L'/', L'\\') + name.c_str();
    }
    TStrW Program() const { return SystemPath(Wide(m_id) + L".exe"); }
    const CTestRegistryKey& Configuration() const { return m_configuration; }
    // A companion stand-in of the build copied beside the program under the name.
    bool PutCompanion(const wchar_t* standIn, const std::wstring& name) const
    {
        TStrW from = TStrW(TestPaths::Build(L"standins/companions/out/").c_str()) + standIn;
        return CopyFileW(from.Replace(L'/', L'\\'), SystemPath(name), FALSE) != FALSE;
    }
    bool PutFile(const std::wstring& name) const { return m_folder.WriteFile((m_sub + name).c_str(), "", 0); }
    bool RemoveFile(const std::wstring& name) const { return DeleteFileW(SystemPath(name)) != FALSE; }

    std::vector<CRunnerEvent> Events() const
    {
        std::vector<CRunnerEvent> events;
        HANDLE file = CreateFileW(SystemPath(L"events.log"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return events;
        std::string text;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
            text.append(buffer, read);
        CloseHandle(file);
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            CRunnerEvent event = {};
            fields >> event.process >> event.kind;
            std::getline(fields, event.detail);
            if (!event.detail.empty() && event.detail[0] == ' ')
                event.detail.erase(0, 1);
            events.push_back(event);
        }
        return events;
    }
    std::vector<CRunnerEvent> Events(const std::string& kind, const std::string& detailPrefix = "") const
    {
        std::vector<CRunnerEvent> matching;
        for (const CRunnerEvent& event : Events())
            if (event.kind == kind && event.detail.compare(0, detailPrefix.size(), detailPrefix) == 0)
                matching.push_back(event);
        return matching;
    }
    // The run results the log holds for one process.
    std::vector<std::string> Results(DWORD process) const
    {
        std::vector<std::string> results;
        for (const CRunnerEvent& event : Events("result"))
            if (event.process == process)
                results.push_back(event.detail);
        return results;
    }
    // Pumps until at least count events of the kind (and detail prefix) are in the log.
    bool WaitForEvents(const std::string& kind, const std::string& detailPrefix, size_t count = 1) const
    {
        return PumpUntil([&] { return Events(kind, detailPrefix).size() >= count; }, 30000);
    }
    // The main window a feature process of this product opened; null when none is open.
    HWND FeatureWindow(const wchar_t* feature) const
    {
        return FindWindowW(L"ProductRunnerMain", Id() + L"." + feature);
    }

private:
    static CRunnerSetup MakeSetup(bool withDescription, bool withChannel)
    {
        CRunnerSetup setup;
        setup.description = withDescription;
        setup.channel = withChannel;
        return setup;
    }
    static TStrW BesideTests(const wchar_t* name)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        wchar_t* slash = wcsrchr(path, L'\\');
        wcscpy(slash ? slash + 1 : path, name);
        return TStrW(path);
    }

    CTestFolder m_folder;
    CTestRegistryKey m_configuration;
    std::string m_id;
    std::wstring m_sub;
    bool m_written = false;
};

// A process of the runner, started with the arguments; ended (5 s after the test, at most) when
// the object goes.
class CRunnerProcess {
public:
    CRunnerProcess(const CRunnerFolder& folder, const wchar_t* arguments) : CRunnerProcess(folder.Program(), arguments)
    {
    }
    // Any program, by its path.
    CRunnerProcess(const TStrW& program, const wchar_t* arguments)
    {
        TStrW command = TStrW(L"\"") + program + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        m_started = CreateProcessW(nullptr, command.GetBuffer(command.GetLength() + 1), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &m_process) != FALSE;
        if (m_started)
            CloseHandle(m_process.hThread);
    }
    // A process the runner started itself, by its id.
    explicit CRunnerProcess(DWORD id)
    {
        m_process.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
        m_process.dwProcessId = id;
        m_started = m_process.hProcess != nullptr;
    }
    ~CRunnerProcess()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 5000) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 9);
        CloseHandle(m_process.hProcess);
    }
    CRunnerProcess(const CRunnerProcess&) = delete;
    CRunnerProcess& operator=(const CRunnerProcess&) = delete;

    bool Started() const { return m_started; }
    DWORD Id() const { return m_process.dwProcessId; }
    bool Ended(DWORD milliseconds = 30000) const
    {
        return m_started &&
               PumpUntil([&] { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; }, milliseconds);
    }
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

    // Waits for a dialog of the process, as the user sees it, reads the texts of its controls and
    // presses the button with the id. False when no dialog came up in time.
    bool AnswerDialog(int button, std::vector<std::wstring>& texts, DWORD milliseconds = 30000) const
    {
        HWND dialog = WaitForDialog(milliseconds);
        if (!dialog)
            return false;
        EnumChildWindows(dialog, AppendText, reinterpret_cast<LPARAM>(&texts));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        return true;
    }

    // The first visible dialog of the process once one is there; null when none came in time.
    HWND WaitForDialog(DWORD milliseconds = 30000) const
    {
        HWND dialog = nullptr;
        if (!m_started || !PumpUntil([&] { return (dialog = FindDialog()) != nullptr; }, milliseconds))
            return nullptr;
        return dialog;
    }

private:
    struct CDialogSearch {
        DWORD process;
        HWND found;
    };
    static BOOL CALLBACK TakeDialog(HWND window, LPARAM search)
    {
        auto* s = reinterpret_cast<CDialogSearch*>(search);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != s->process || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window))
            return TRUE;
        s->found = window;
        return FALSE;
    }
    static BOOL CALLBACK AppendText(HWND window, LPARAM texts)
    {
        wchar_t text[512] = {};
        GetWindowTextW(window, text, 512);
        reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
        return TRUE;
    }
    HWND FindDialog() const
    {
        CDialogSearch search = {m_process.dwProcessId, nullptr};
        EnumWindows(TakeDialog, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

// Asks every process of the product to quit, as the tray's quit item does.
inline void RequestProductQuit(const CRunnerFolder& folder)
{
    CIPCStation station;
    if (station.Create(folder.Id()) != RESULT_SUCCESS)
        return;
    uint32_t agree = 1;
    (void)station.Broadcast(IPC_QUIT_REQUEST, &agree, sizeof(agree), false, false, false);
    (void)station.Close();
}

} // namespace Velmorak
