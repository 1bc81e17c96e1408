// The form fill through the real stations: the server of this test program answers the stand-in
// agent it starts and the stand-in hook library it loads; a test client sends what a hooked
// process sends. The database is open in this process, or closed everywhere.
#include "core/base/Result.h"
#include "core/ipc/ProductStation.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPeerProcess.h"
#include "core/text/TextConversion.h"
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "features/passwordmanager/feature/PeerDatabaseAccess.h"
#include "features/passwordmanager/formfill/FormFillAgent.h"
#include "formfill/protocol/FormFillNames.h"
#include "formfill/protocol/PwHookLib.h"
#include "features/passwordmanager/formfill/PasswordAutoFill.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include "tests/FileContents.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using Velmorak::TestWindows::CModalDriver;

namespace {

const wchar_t kStation[] = L"VelmorakPwmFormFillTest";
const std::string kLong(2000, 'x');

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The stand-ins' folder in the form CreateProcess takes.
TStrW StandIns()
{
    TStrW folder(TestPaths::Build(L"standins/pwfill/out/").c_str());
    folder.Replace(L'/', L'\\');
    return folder;
}

// A process of the stand-ins' folder, ended when the object goes.
class CStandIn {
public:
    explicit CStandIn(const wchar_t* file)
    {
        const TStrW path = StandIns() + file;
        std::vector<wchar_t> command(path.GetBuffer(), path.GetBuffer() + path.GetLength() + 1);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        }
    }
    ~CStandIn()
    {
        if (!m_process)
            return;
        TerminateProcess(m_process, 9);
        WaitForSingleObject(m_process, TestPatience(60000));
        CloseHandle(m_process);
    }
    CStandIn(const CStandIn&) = delete;
    CStandIn& operator=(const CStandIn&) = delete;
    HANDLE Process() const { return m_process; }
    bool Ended() const
    {
        return PumpUntil([&] { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }, 60000);
    }

private:
    HANDLE m_process = nullptr;
};

class FormFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetProductStation().Create(kStation), RESULT_SUCCESS);
        ASSERT_EQ(CFormFillAgent::IsAgentRunning(), 0u) << "no agent of an earlier test may run";
        CPassword password = Typed(L"database-password");
        ASSERT_EQ(m_manager.Open(m_ui, password, 1), RESULT_SUCCESS);
        AddRecord(L"Shop", 1, L"https://shop.example/login", L"user", L"alice", L"pass", L"s3cret");
        AddRecord(L"Disabled", 0, L"https://off.example/", L"u", L"bob", L"p", L"never");
        AddRecord(L"Long", 1, L"https://long.example/", L"u", TStrW(std::wstring(2000, L'x').c_str()), L"p", L"pw");
        ASSERT_EQ(m_manager.Write(m_ui), RESULT_SUCCESS);
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        m_peers.reset(new CPasswordManagerPeers(m_manager, GetProductStation(), program));
        m_access.reset(new CPeerDatabaseAccess(m_manager, *m_peers, m_ui, nullptr, nullptr));
        m_fill.reset(new CPasswordAutoFill(*m_access, m_ui, StandIns()));
    }
    void TearDown() override
    {
        if (m_fill)
            m_fill->Stop();
        m_fill.reset();
        SetEnvironmentVariableW(L"PWFILLAGENT_SCRIPT", nullptr);
        (void)m_manager.Close(m_ui, 1);
        (void)GetProductStation().Close();
    }

    void AddRecord(const wchar_t* title, uint32_t enabled, const wchar_t* url, const wchar_t* nameId,
                   const wchar_t* user, const wchar_t* passwordId, const wchar_t* password)
    {
        IDatabaseTable* table = m_manager.OpenTable(L"PasswordDatabase");
        IDatabaseRecord* record = table->AddRecord();
        record->SetString(L"PWDATA_ID", title);
        record->SetDWORD(L"PWDATA_AUTOFILL_ENABLE", enabled);
        record->SetList(L"PWDATA_AUTOFILL_URLS", One(url));
        record->SetList(L"PWDATA_AUTOFILL_NAME_IDS", One(nameId));
        record->SetList(L"PWDATA_AUTOFILL_PASSWORD_IDS", One(passwordId));
        record->SetString(L"PWDATA_USERNAME", user);
        record->SetString(L"PWDATA_PASSWORD", password);
        record->Release();
        table->Release();
    }
    static TArray<TStrW> One(const wchar_t* text)
    {
        TArray<TStrW> list;
        list.Add(TStrW(text));
        return list;
    }

    // Runs the script through a program of the stand-ins' folder: the agent the server starts
    // (started by Start the first time), or another program. The answer lines.
    std::vector<std::string> Run(const std::string& script, const wchar_t* client = nullptr)
    {
        const TStrW scriptFile = m_folder / L"script.txt";
        const TStrW resultFile = m_folder / L"result.txt";
        EXPECT_TRUE(m_folder.WriteFile(L"script.txt", script.data(), DWORD(script.size())));
        DeleteFileW(resultFile);
        SetEnvironmentVariableW(L"PWFILLAGENT_SCRIPT", scriptFile);
        SetEnvironmentVariableW(L"PWFILLAGENT_RESULT", resultFile);
        if (client) {
            CStandIn other(client);
            EXPECT_TRUE(other.Ended());
        } else {
            if (m_fill->GetStation().IsOpen())
                (void)m_fill->GetAgent().Start();
            else
                m_fill->Start();
            HANDLE agent = m_fill->GetAgent().GetProcess();
            EXPECT_NE(agent, nullptr) << "the server starts the agent";
            if (agent) {
                EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(agent, 0) == WAIT_OBJECT_0; }, 60000));
            }
        }
        SetEnvironmentVariableW(L"PWFILLAGENT_SCRIPT", nullptr);
        return Lines(FileBytes(resultFile));
    }

    int RecordCount()
    {
        IDatabaseTable* table = m_manager.OpenTable(L"PasswordDatabase");
        const int count = table->GetRecordCount();
        table->Release();
        return count;
    }
    // A text of the record at index, as UTF-8.
    std::string Field(int index, const wchar_t* name)
    {
        IDatabaseTable* table = m_manager.OpenTable(L"PasswordDatabase");
        IDatabaseRecord* record = table->GetRecord(index);
        const TStrA text = record ? ToUTF8(record->GetString(name, L"")) : TStrA();
        if (record)
            record->Release();
        table->Release();
        return text.GetBuffer() ? text.GetBuffer() : "";
    }
    std::string DatabaseBytes() { return FileBytes(m_manager.GetDefaultDatabasePath()); }

    CLanguageScope m_language{L"EN"};
    CTestHost m_host;
    CScriptedUI m_ui;
    CPasswordManager m_manager{m_host};
    CTestFolder m_folder;
    std::unique_ptr<CPasswordManagerPeers> m_peers;
    std::unique_ptr<CPeerDatabaseAccess> m_access;
    std::unique_ptr<CPasswordAutoFill> m_fill;
};

} // namespace

// The agent's questions: only an enabled record listing exactly that URL fills the four
// buffers; texts are cut to the buffers, which are never written past their declared size; a
// call with an argument of the wrong direction is not served.
TEST_F(FormFill, AgentQuestionsAreAnsweredOnlyByAnEnabledRecordOfTheExactURL)
{
    const std::vector<std::string> answers = Run(
        "get\thttps://shop.example/login\n"
        "get\thttps://SHOP.example/login\n"
        "get\thttps://shop.example/login/\n"
        "get\thttps://off.example/\n"
        "get\thttps://long.example/\n"
        "getshort\thttps://shop.example/login\t8\n"
        "getbad\thttps://long.example/\n");
    const std::string empty = "get\t\t\t\t";
    const std::vector<std::string> expected = {
        "get\tuser\talice\tpass\ts3cret", empty, empty, empty, "get\tu\t" + kLong.substr(0, 1024) + "\tp\tpw",
        "get\tuse\tali\tpas\ts3c", empty};
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_FILLED);
    EXPECT_EQ(ToUTF8(m_fill->GetLastFilledURL()).GetBuffer(), std::string("https://shop.example/login"))
        << "the short-buffer call filled too; the malformed one did not";
}

// A click on the popup after a fill shows the message with its check box; ticked, the page is
// not filled again while the server lives, and another page still is.
TEST_F(FormFill, TheFilledNoticeStopsFillingThePageWhenTicked)
{
    EXPECT_EQ(Run("get\thttps://shop.example/login\n"), std::vector<std::string>{"get\tuser\talice\tpass\ts3cret"});
    ASSERT_EQ(m_fill->GetNoticeKind(), NOTICE_FILLED);
    const std::wstring box(m_ui.LoadString(L"IDS_HVR_AUTOFILL_DONE_CHECKBOX_DONT_FILL_AGAIN"));
    CModalDriver driver({[&](HWND dialog) {
        HWND check = Velmorak::TestWindows::FindChildByText(dialog, box.c_str());
        ASSERT_NE(check, nullptr);
        SendMessageW(check, BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }});
    SendMessageW(m_fill->GetNotifier().GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    const std::vector<std::string> expected = {"get\t\t\t\t", "get\tu\t" + kLong.substr(0, 1024) + "\tp\tpw"};
    EXPECT_EQ(Run("get\thttps://shop.example/login\nget\thttps://long.example/\n"), expected);
}

// With the database closed in every process, the agent gets empty buffers.
TEST_F(FormFill, AClosedDatabaseAnswersNothing)
{
    ASSERT_EQ(m_manager.Close(m_ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(Run("get\thttps://shop.example/login\n"), std::vector<std::string>{"get\t\t\t\t"});
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_NONE);
}

// A program that is not the agent (another file, though in the program's folder) reads no
// password and writes no record.
TEST_F(FormFill, OnlyTheAgentIsServed)
{
    m_fill->Start();
    const int before = RecordCount();
    const std::vector<std::string> answers =
        Run("get\thttps://shop.example/login\n"
            "set\thttps://evil.example/\thttps://evil.example/\tEvil\tn\tmallory\tp\tx\n",
            L"pwfill_testclient.exe");
    EXPECT_EQ(answers, std::vector<std::string>{"get\t\t\t\t"});
    EXPECT_EQ(RecordCount(), before);
}

// Captured web log-ins: a new URL makes a new automatic record (notice 1); the same log-in
// again writes nothing; a new password updates the record's credentials only (notice 2); a
// call one argument short changes nothing.
TEST_F(FormFill, WebCapturesAddAndUpdateRecords)
{
    const int before = RecordCount();
    Run("set\thttps://new.example/\thttps://new.example/start\tNew site\tlogin\tcarol\tpw\tfirst\n"
        "setbad\thttps://bad.example/\thttps://bad.example/\tBad\tn\tx\tp\n");
    ASSERT_EQ(RecordCount(), before + 1);
    EXPECT_EQ(Field(before, L"PWDATA_ID"), "New site");
    EXPECT_EQ(Field(before, L"PWDATA_URL"), "https://new.example/start");
    EXPECT_EQ(Field(before, L"PWDATA_CATEGORY"), "Automatic passwords");
    EXPECT_EQ(Field(before, L"PWDATA_PASSWORD"), "first");
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_SAVED);

    const std::string written = DatabaseBytes();
    ASSERT_FALSE(written.empty());
    Run("set\thttps://new.example/\thttps://new.example/start\tNew site\tlogin\tcarol\tpw\tfirst\n");
    EXPECT_EQ(DatabaseBytes(), written) << "an unchanged log-in writes nothing";
    EXPECT_EQ(RecordCount(), before + 1);

    // the user renamed the record meanwhile: a new password keeps the name
    IDatabaseTable* table = m_manager.OpenTable(L"PasswordDatabase");
    IDatabaseRecord* record = table->GetRecord(before);
    record->SetString(L"PWDATA_ID", L"My shop");
    record->Release();
    table->Release();
    Run("set\thttps://new.example/\thttps://elsewhere.example/\tOther title\tlogin\tcarol\tpw\tsecond\n");
    EXPECT_EQ(RecordCount(), before + 1);
    EXPECT_EQ(Field(before, L"PWDATA_PASSWORD"), "second");
    EXPECT_EQ(Field(before, L"PWDATA_ID"), "My shop");
    EXPECT_EQ(Field(before, L"PWDATA_URL"), "https://new.example/start");
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_CHANGED);
}

// A log-in while the database is closed is offered (notice 3) and stored at the first tick
// after the database was reported open.
TEST_F(FormFill, ACaptureWhileClosedIsStoredAtTheTickAfterOpening)
{
    ASSERT_EQ(m_manager.Close(m_ui, 1), RESULT_SUCCESS);
    Run("set\thttps://later.example/\thttps://later.example/\tLater\tn\tdave\tp\tpw\n");
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_OFFER_OPEN);
    CPassword password = Typed(L"database-password");
    ASSERT_EQ(m_manager.Open(m_ui, password, 1), RESULT_SUCCESS);
    const int before = RecordCount();
    m_fill->Tick();
    EXPECT_EQ(RecordCount(), before) << "nothing before the open was reported";
    m_fill->SetStorePending();
    m_fill->Tick();
    ASSERT_EQ(RecordCount(), before + 1);
    EXPECT_EQ(Field(before, L"PWDATA_USERNAME"), "dave");
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_SAVED);
}

// An agent that runs already is left alone: the server starts none and ends none. Once it is
// gone, a tick starts the server's own, which the stop ends.
TEST_F(FormFill, TheServerEndsOnlyTheAgentItStarted)
{
    CStandIn foreign(L"PwFillAgent.exe");
    ASSERT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 1; }));
    m_fill->Start();
    EXPECT_EQ(m_fill->GetAgent().GetProcess(), nullptr);
    m_fill->Stop();
    EXPECT_EQ(WaitForSingleObject(foreign.Process(), 0), DWORD(WAIT_TIMEOUT)) << "another's agent runs on";

    m_fill->Start();
    TerminateProcess(foreign.Process(), 9);
    WaitForSingleObject(foreign.Process(), TestPatience(60000));
    EXPECT_EQ(CFormFillAgent::IsAgentRunning(), 0u);
    m_fill->Tick();
    HANDLE own = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), m_fill->GetAgent().GetProcess(), GetCurrentProcess(), &own,
                                SYNCHRONIZE, FALSE, 0));
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 1; }));
    m_fill->Stop();
    EXPECT_EQ(WaitForSingleObject(own, TestPatience(60000)), DWORD(WAIT_OBJECT_0));
    CloseHandle(own);
}

// Ticks that come before the started agent has said that it runs start no second agent: the
// stop ends the one agent there is, and none is left running.
TEST_F(FormFill, TicksBeforeTheAgentRunsStartNoSecondOne)
{
    m_fill->Start();
    for (int i = 0; i < 5; ++i)
        m_fill->Tick();
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 1; }));
    m_fill->Stop();
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 0; }))
        << "an agent the server lost the handle of runs on";
}

// A server that goes while it runs takes its hook library's station and its agent along: the
// library is freed with it, and a window of a freed library would crash the next message.
TEST_F(FormFill, ARunningServerThatGoesLeavesNothingBehind)
{
    m_fill->Start();
    ASSERT_TRUE(m_fill->IsHookLibraryLoaded());
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 1; }));
    m_fill.reset();
    CIPCStation probe;
    ASSERT_EQ(probe.Create(PWHOOKLIB_STATION, true), RESULT_SUCCESS);
    TArray<HWND, HWND> windows;
    probe.EnumerateStations(windows, false);
    EXPECT_EQ(windows.GetCount(), 0);
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 0; }));
}

// The hook library's questions and reports, as a hooked process sends them: a matching hash
// fills ids and texts (cut to 1023 characters), an empty stored hash never matches, and a
// dialog without title is stored under the unknown-dialog text.
TEST_F(FormFill, HookedDialogsAreFilledAndCaptured)
{
    m_fill->Start();
    ASSERT_TRUE(m_fill->IsHookLibraryLoaded());
    const int before = RecordCount();
    Run("hookset\tHASH-1\t\t1001\t" + kLong + "\t1002\tdialog-pw\n", L"pwfill_testclient.exe");
    ASSERT_EQ(RecordCount(), before + 1);
    EXPECT_EQ(Field(before, L"PWDATA_ID"), "Log-in of a program window");
    EXPECT_EQ(Field(before, L"PWDATA_AUTOFILL_DLGHASH"), "HASH-1");
    EXPECT_EQ(m_fill->GetNoticeKind(), NOTICE_SAVED);

    AddRecord(L"No hash", 1, L"", L"", L"eve", L"", L"nohash");
    const std::vector<std::string> answers =
        Run("hookget\tHASH-1\nhookget\t\nhookget\tHASH-2\n", L"pwfill_testclient.exe");
    const std::vector<std::string> expected = {"hookget\t1001\t" + kLong.substr(0, 1023) + "\t1002\tdialog-pw",
                                               "hookget\t0\t\t0\t", "hookget\t0\t\t0\t"};
    EXPECT_EQ(answers, expected);
    EXPECT_TRUE(m_fill->GetLastFilledURL().IsEmpty());
}
