// Test helpers of the engine wrapper: the stand-in engine's working area and containers in a
// scratch folder, a recorder in place of the system (programs, rights, restart), and a UI
// service whose questions a test answers.
#pragma once
#include "features/safe/engine/LiveEncryptionEngine.h"
#include "features/safe/interface/EngineSystem.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Path.h"
#include "crypto/keys/Password.h"
#include "product/ui/UI.h"
#include "kryvolapi.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace Velmorak {
namespace SafeTesting {

inline std::wstring Env(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

inline bool HasLetter(wchar_t letter)
{
    return (GetLogicalDrives() >> (letter - L'A')) & 1;
}

inline CPassword TextPassword(const wchar_t* text)
{
    CPassword password;
    password.SetPassword(text);
    return password;
}

// Stands in for the system: records every program start, with the batch and answer files as
// they were while the program "ran", and answers the rights question as told.
class CRecordingSystem : public LiveEncryptionEngine::CEngineSystem {
public:
    struct Run {
        std::wstring commandLine;
        bool hidden = false;
        std::string batch;     // the batch file's bytes, when the command names one
        std::string answers;   // the answer file's bytes, named by the batch's last "< "
        std::wstring batchPath, answerPath;
    };

    int RunAndWait(const wchar_t* commandLine, bool hidden) override
    {
        Run run;
        run.commandLine = commandLine;
        run.hidden = hidden;
        std::wstring path = commandLine;
        if (!path.empty() && path[0] == L'"')
            path = path.substr(1, path.find(L'"', 1) - 1);
        if (path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".bat") == 0) {
            run.batchPath = path;
            run.batch = FileBytes(path.c_str());
            const size_t from = run.batch.rfind("< ");
            if (from != std::string::npos) {
                const std::string answer = run.batch.substr(from + 2);
                run.answerPath = std::wstring(answer.begin(), answer.end());
                run.answers = FileBytes(run.answerPath.c_str());
            }
        }
        runs.push_back(run);
        if (whileRunning)
            whileRunning();
        return runResult;
    }
    bool IsUserAdmin() override
    {
        ++rightsChecks;
        return admin;
    }
    int RestartWindows() override
    {
        ++restarts;
        return RESULT_SUCCESS;
    }

    std::vector<Run> runs;
    std::function<void()> whileRunning;
    int runResult = RESULT_SUCCESS;
    bool admin = true;
    int rightsChecks = 0;
    int restarts = 0;
};

// A UI service whose Yes/No questions take the answers queued (No when none is left) and whose
// messages are recorded. Texts are their string-table keys.
class CScriptedUI : public CUI {
public:
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        questions.push_back(text);
        if (answers.empty())
            return 0;
        const bool yes = answers.front();
        answers.pop_front();
        return yes ? 1 : 0;
    }
    void ErrorDlg(const wchar_t* message, int code) override { errors.push_back({message, code}); }
    TStrW LoadString(const wchar_t* id) override { return TStrW(id); }

    std::deque<bool> answers;
    std::vector<std::wstring> questions;
    std::vector<std::pair<std::wstring, int>> errors;
};

// The stand-in engine's working area and the containers in a scratch folder (on /dev/shm when
// there is one: mounted safes' plaintext lives in the working area), quick key derivation, and
// at the end no mount, no switch and no scratch file left. The engine object is initialised.
class CEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t name[64];
        wsprintfW(name, L"safe-test-%lu-%lu", GetCurrentProcessId(), GetTickCount());
        const bool shm = GetFileAttributesW(L"Z:\\dev\\shm") != INVALID_FILE_ATTRIBUTES;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_base = (shm ? std::wstring(L"Z:\\dev\\shm\\") : std::wstring(temp)) + name;
        ASSERT_TRUE(CreateDirectoryW(m_base.c_str(), nullptr));
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_WORKAREA", (m_base + L"\\work").c_str());
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_ITERATIONS", L"1000");
        CreateDirectoryW((m_base + L"\\files").c_str(), nullptr);
        m_engine.SetSystem(&m_system);
        ASSERT_EQ(m_engine.Initialize(), RESULT_SUCCESS);
    }

    void TearDown() override
    {
        for (const wchar_t* name : {L"KRYVOL_STANDIN_DRIVER_STATUS", L"KRYVOL_STANDIN_DRIVER_VERSION",
                                    L"KRYVOL_STANDIN_NETMOUNT_RESULT", L"KRYVOL_STANDIN_UNMOUNT_RESULT"})
            SetEnvironmentVariableW(name, nullptr);
        EngineDriveInfo info = {};
        (void)GetMountedDrives(&info);
        for (int i = 0; i < 26; ++i) {
            if (info.mask & (1u << i)) {
                const char drive[3] = {char('A' + i), ':', 0};
                int flags = 1;
                EXPECT_EQ(UnMount(drive, &flags), 0) << drive;
            }
        }
        (void)DeleteDirectoryTree(MakeSlashDirectoryPath(m_base.c_str()));   // the scratch folder only
    }

    // A container path in the scratch folder, '/' form.
    TStrW Container(const wchar_t* name) const { return MakeSlashPath((m_base + L"\\files\\" + name).c_str()); }
    std::wstring SystemPath(const TStrW& path) const { return std::wstring(MakeBackslashPath(path).GetBuffer()); }
    // A container of the smallest size made the product's way.
    TStrW NewContainer(const wchar_t* name, const wchar_t* password)
    {
        const TStrW path = Container(name);
        EXPECT_EQ(m_engine.Format(path, TextPassword(password), 2, nullptr), RESULT_SUCCESS) << name;
        return path;
    }

    std::wstring m_base;
    CRecordingSystem m_system;
    LiveEncryptionEngine::CLiveEncryptionEngine m_engine;
};

// Which prefix runs the test: the Windows 10 one formats no new drive and has smaller safes.
inline bool IsWindows10Run()
{
    return Env(L"VELMORAK_WINVER") == L"win10";
}

} // namespace SafeTesting
} // namespace Velmorak
