// Tests of the erase algorithm, the erase command and the erase run's dialog, in the throw-away
// prefix of the tests that erase (tests/ground/private-prefix.sh). Fake traces with fixed step
// counts and results drive the runs through the real executor; the common dialogs are scripted
// and the shutdown is recorded.
#include "core/base/Result.h"
#include "core/ipc/IPCMessage.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/ProductStation.h"
#include "core/resources/StringTable.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/LanguageScope.h"
#include "features/tracedestructor/erase/Shutdown.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/TestTraceDestructor.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include "ui/testing/TestWindows.h"
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

const wchar_t kConfig[] = L"Software/GroundTraceController/";
using Dlg = CTraceDestructorEraseTracesDlg;

std::wstring Text(const wchar_t* key)
{
    return LoadStringTableText(key).GetBuffer();
}

// A fake trace's script: its steps and result, and how often its erase code ran. A slow one
// works step by step until it is cancelled or released, after telling that it began for real.
struct CFake {
    int steps = 1;
    int result = 0;
    int progress = -1; // a percentage the trace reports itself, -1 none
    bool slow = false;
    std::atomic<int> calls{0};
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~CFake()
    {
        CloseHandle(started);
        CloseHandle(release);
    }
    bool Started() const { return WaitForSingleObject(started, 0) == WAIT_OBJECT_0; }
};

CTestTrace* MakeFake(const wchar_t* name, CFake& fake, BOOL installed = TRUE)
{
    return new CTestTrace(name, installed, [&fake](CTestTrace& trace) {
        ++fake.calls;
        for (int i = 0; i < fake.steps; ++i)
            trace.Step(1);
        if (fake.slow && !trace.IsSimulation()) {
            SetEvent(fake.started);
            while (!trace.IsCanceled() && WaitForSingleObject(fake.release, 20) == WAIT_TIMEOUT)
                trace.Step(1);
        }
        if (fake.progress >= 0)
            trace.TraceProgress(fake.progress);
        return fake.result;
    });
}

// The executor's events in order: "begin:Name", "end:Name:result", "total:percent".
class CEventRecorder : public CTraceServantEventHandler {
public:
    void OnBeginTrace(ITraceServant*, ITrace* trace) override { m_events.push_back("begin:" + Name(trace)); }
    void OnEndTrace(ITraceServant*, ITrace* trace, int result) override
    {
        m_events.push_back("end:" + Name(trace) + ":" + std::to_string(result));
    }
    void OnTotalProgress(ITraceServant*, int percent) override { m_events.push_back("total:" + std::to_string(percent)); }
    static std::string Name(ITrace* trace)
    {
        const TStrW wide = trace->GetName();
        std::string name;
        for (const wchar_t* p = wide.GetBuffer(); p && *p; ++p)
            name += char(*p);
        return name;
    }
    // The events but the progress reports.
    std::vector<std::string> Traces() const
    {
        std::vector<std::string> traces;
        for (const std::string& event : m_events)
            if (event.rfind("total:", 0) != 0)
                traces.push_back(event);
        return traces;
    }
    std::vector<std::string> m_events;
};

int g_shutdowns = 0;
int RecordShutdown()
{
    ++g_shutdowns;
    return 0;
}

// A controller over one group "Windows" of fake traces, its state below its own key.
class GroundController : public ::testing::Test {
protected:
    void SetUp() override
    {
        GROUND_REQUIRE_PRIVATE_PREFIX();
        g_shutdowns = 0;
        m_previousShutdown = SetShutdownFunction(&RecordShutdown);
        ASSERT_EQ(m_cancelFlag.Create(kCancelTraceDestructionMapping, sizeof(uint32_t)), RESULT_SUCCESS);
        *static_cast<uint32_t*>(m_cancelFlag.Data()) = 0;
    }
    void TearDown() override
    {
        *static_cast<uint32_t*>(m_cancelFlag.Data()) = 0;
        SetShutdownFunction(m_previousShutdown);
    }
    // Traces named A, B, C... over the fakes, the uninstalled ones where asked.
    CScriptedTraceDestructor& Make(std::vector<CFake*> fakes, std::vector<bool> installed = {})
    {
        m_controller = std::make_unique<CScriptedTraceDestructor>([=](CAllTraceApplicationGroups& groups) {
            std::vector<CTestGroup::Factory> factories;
            for (size_t i = 0; i < fakes.size(); ++i) {
                const BOOL on = i < installed.size() ? BOOL(installed[i]) : TRUE;
                CFake* fake = fakes[i];
                const wchar_t name[2] = {wchar_t(L'A' + i), 0};
                const std::wstring copy = name;
                factories.push_back([=] { return MakeFake(copy.c_str(), *fake, on); });
            }
            groups.AddGroup(new CTestGroup(L"Windows", factories));
        });
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::wstring path = kConfig;
        for (const char* p = info->name(); *p; ++p)
            path += wchar_t(*p);
        EXPECT_EQ(m_controller->InitGroups(CConfig(path.c_str())), RESULT_SUCCESS);
        return *m_controller;
    }
    void TickAll()
    {
        for (int i = 0; i < m_controller->GetAllTraces().GetCount(); ++i)
            m_controller->GetAllTraces()[i]->SetChecked(TRUE);
    }
    void RaiseCancelFlag() { *static_cast<uint32_t*>(m_cancelFlag.Data()) = 1; }
    static std::wstring ButtonText(Dlg& dialog) { return dialog.GetControlText(Dlg::ID_BUTTON).GetBuffer(); }
    static void Click(Dlg& dialog, int id) { SendMessageW(dialog.GetControlWindow(id), BM_CLICK, 0, 0); }
    static std::wstring Row(Dlg& dialog, int row, int column)
    {
        return ListItemText(dialog.GetLog().GetHandle(), row, column);
    }

    CLanguageScope m_language{L"EN"};
    TestWindows::CGdiplusSession m_gdiplus;
    CMemoryMapping m_cancelFlag;
    ShutdownFunction m_previousShutdown = nullptr;
    std::unique_ptr<CScriptedTraceDestructor> m_controller;
};

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    Ground::CDeclaration declaration;
    declaration.Path(L"ground/"); // the browser helpers' program copies
    // the erase on browser exit may look into the URL cache, which makes its folders
    for (int csidl : {CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY}) {
        wchar_t folder[MAX_PATH] = {};
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE));
        std::wstring path = folder;
        std::replace(path.begin(), path.end(), L'\\', L'/');
        declaration.Path(path.substr(3) + L"/");
    }
    declaration.Key(L"HKCU\\Software\\GroundTraceController");
    ASSERT_TRUE(declaration.Write());
}

// Two traces of 3 and 1 counted steps: the second begins at 75 %, half of it is 87 %.
TEST_F(GroundController, EraseTracesWeighsEachTraceByItsCountedSteps)
{
    CFake a, b;
    a.steps = 3;
    b.steps = 1;
    b.progress = 50;
    CScriptedTraceDestructor& controller = Make({&a, &b});
    CTraceServant servant;
    CEventRecorder recorder;
    (void)servant.AddHandler(&recorder); // the index is not needed
    TArray<ITrace*, ITrace*> traces;
    for (int i = 0; i < 2; ++i)
        (void)traces.Add(controller.GetAllTraces()[i]); // the index is not needed
    EXPECT_EQ(controller.EraseTraces(&servant, traces), RESULT_SUCCESS);

    // The run's reports in order; the executor adds its own per-trace reports, which the
    // controller weighs too.
    const std::vector<std::string>& events = recorder.m_events;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "total:0");
    EXPECT_EQ(events.back(), "total:100");
    enum { BEFORE_A, IN_A, BETWEEN, IN_B, AFTER } phase = BEFORE_A;
    bool half = false;
    for (const std::string& event : events) {
        if (event == "begin:A")
            phase = IN_A;
        else if (event.rfind("end:A", 0) == 0)
            phase = BETWEEN;
        else if (event == "begin:B")
            phase = IN_B;
        else if (event.rfind("end:B", 0) == 0)
            phase = AFTER;
        else if (phase == BETWEEN) {
            EXPECT_EQ(event, "total:75") << "between the traces the run stands at the first one's weight";
        } else if (phase == IN_B && event == "total:87") {
            half = true;
        } else if (phase == AFTER) {
            EXPECT_EQ(event, "total:100");
        }
    }
    EXPECT_TRUE(half) << "50 % of the second trace is 87 % of the run";
    EXPECT_EQ(recorder.Traces(), (std::vector<std::string>{"begin:A", "end:A:0", "begin:B", "end:B:0"}));
    // counting pass, the executor's own count at BeginTrace, the erase
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 3);
}

// With nothing counted there is nothing to weigh: every report is 100 %, and both traces are
// still begun and ended.
TEST_F(GroundController, TracesThatCountNoStepEndAtOneHundredPercent)
{
    CFake a, b;
    a.steps = b.steps = 0;
    CScriptedTraceDestructor& controller = Make({&a, &b});
    CTraceServant servant;
    CEventRecorder recorder;
    (void)servant.AddHandler(&recorder); // the index is not needed
    EXPECT_EQ(controller.EraseTraces(&servant, controller.GetAllTraces()), RESULT_SUCCESS);
    EXPECT_EQ(recorder.m_events.front(), "total:0");
    for (size_t i = 1; i < recorder.m_events.size(); ++i) {
        if (recorder.m_events[i].rfind("total:", 0) == 0) {
            EXPECT_EQ(recorder.m_events[i], "total:100") << i;
        }
    }
    EXPECT_EQ(recorder.Traces(), (std::vector<std::string>{"begin:A", "end:A:0", "begin:B", "end:B:0"}));
}

// Each trace's end carries its own result, so that the log shows what went wrong; the run then
// is no success.
TEST_F(GroundController, EndTraceCarriesEachTracesOwnResult)
{
    CFake a, b, c;
    b.result = 212;
    c.result = RESULT_ADMIN_REQUIRED;
    CScriptedTraceDestructor& controller = Make({&a, &b, &c});
    CTraceServant servant;
    CEventRecorder recorder;
    (void)servant.AddHandler(&recorder); // the index is not needed
    EXPECT_EQ(controller.EraseTraces(&servant, controller.GetAllTraces()), RESULT_ERROR);
    EXPECT_EQ(recorder.Traces(), (std::vector<std::string>{"begin:A", "end:A:0", "begin:B", "end:B:212", "begin:C",
                                                            "end:C:5"}));
}

// 85 and 86 are erases that take effect after a restart or log-on: their end carries them, and
// the run is a success.
TEST_F(GroundController, TracesThatNeedARestartOrLogOnLeaveTheRunASuccess)
{
    CFake a, b;
    a.result = RESULT_NEED_REBOOT;
    b.result = RESULT_NEED_RELOGIN;
    CScriptedTraceDestructor& controller = Make({&a, &b});
    CTraceServant servant;
    CEventRecorder recorder;
    (void)servant.AddHandler(&recorder); // the index is not needed
    EXPECT_EQ(controller.EraseTraces(&servant, controller.GetAllTraces()), RESULT_SUCCESS);
    EXPECT_EQ(recorder.Traces(), (std::vector<std::string>{"begin:A", "end:A:85", "begin:B", "end:B:86"}));
}

// Nothing to erase or a No: no dialog, nothing erased; an automatic run is told too, never asked.
TEST_F(GroundController, DestroySelectedWithoutTracesOrConsentErasesNothing)
{
    const struct {
        const char* name;
        bool tick;
        bool installed;
        BOOL automatic;
        int result;
        bool asked;
        bool told;
    } rows[] = {
        {"nothing ticked", false, true, FALSE, RESULT_FORMAT_UNKNOWN, false, true},
        {"nothing ticked, automatic", false, true, TRUE, RESULT_FORMAT_UNKNOWN, false, true},
        {"ticked but not installed", true, false, FALSE, RESULT_FORMAT_UNKNOWN, false, true},
        {"declined", true, true, FALSE, RESULT_USER_CANCELED, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFake a;
        CScriptedTraceDestructor& controller = Make({&a}, {row.installed});
        if (row.tick)
            TickAll();
        controller.m_answers.push_back(FALSE);
        EXPECT_EQ(controller.DestroySelected(nullptr, row.automatic), row.result);
        EXPECT_EQ(a.calls, 0);
        EXPECT_EQ(controller.m_questions, row.asked ? std::vector<std::wstring>{Text(L"IDS_ASK_DESTROY")}
                                                    : std::vector<std::wstring>{});
        EXPECT_EQ(controller.m_errors, row.told ? std::vector<std::wstring>{Text(L"IDS_MSG_NOTRACESSELECTED")}
                                                : std::vector<std::wstring>{});
        m_controller.reset();
    }
}

// The end of a manual run: the success message or the shutdown only when every trace's erase is
// done (85 and 86 included); a ticked trace that is not installed is never erased.
TEST_F(GroundController, ManualRunEndsWithSuccessMessageOrShutdownOnlyWhenEveryTraceSucceeded)
{
    const struct {
        const char* name;
        int result;
        bool shutdownTicked;
        bool successMessage;
        int shutdowns;
    } rows[] = {
        {"success", 0, false, true, 0},
        {"success, shutdown", 0, true, false, 1},
        {"a failed trace", 212, false, false, 0},
        {"a failed trace, shutdown", 212, true, false, 0},
        // done, taking effect after a restart or log-on: a success with its line
        {"a trace needs a restart", RESULT_NEED_REBOOT, false, true, 0},
        {"a trace needs a log-on, shutdown", RESULT_NEED_RELOGIN, true, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        g_shutdowns = 0;
        CFake a, b, missing;
        a.steps = 2;
        b.result = row.result;
        CScriptedTraceDestructor& controller = Make({&a, &b, &missing}, {true, true, false});
        TickAll();
        controller.m_answers.push_back(TRUE);
        const std::wstring redo = Text(L"IDS_BUTTON_REDESTROY");
        std::wstring bRow, bLine;
        CEraseDialogDriver driver({
            [&](Dlg& dialog) {
                if (row.shutdownTicked)
                    Click(dialog, Dlg::ID_SHUTDOWN);
                return true;
            },
            [&](Dlg& dialog) {
                if (ButtonText(dialog) != redo)
                    return false;
                bRow = Row(dialog, 1, 1);
                bLine = Row(dialog, 2, 0);
                Click(dialog, Dlg::ID_BUTTON); // after the end it closes the dialog
                return true;
            },
        });
        EXPECT_EQ(controller.DestroySelected(nullptr, FALSE), RESULT_SUCCESS);
        EXPECT_TRUE(driver.Done() && !driver.TimedOut());
        EXPECT_EQ(missing.calls, 0);
        EXPECT_EQ(a.calls, 3);
        const std::vector<std::wstring> success = {Text(L"IDS_MSG_ITDSUCCESS") + L"|TraceDestructor_Success"};
        EXPECT_EQ(controller.m_information, row.successMessage ? success : std::vector<std::wstring>{});
        EXPECT_EQ(g_shutdowns, row.shutdowns);
        if (row.result == RESULT_NEED_REBOOT || row.result == RESULT_NEED_RELOGIN) {
            EXPECT_EQ(bRow, Text(L"IDS_TRACELOG_OK"));
            EXPECT_EQ(bLine, Text(row.result == RESULT_NEED_REBOOT ? L"IDS_REPORT_NEED_REBOOT" : L"IDS_REPORT_NEED_RELOGIN"));
        } else if (row.result) {
            EXPECT_EQ(bRow, Text(L"IDS_TRACELOG_CANCELLED"));
            EXPECT_EQ(bLine, L"The trace could not be erased completely (error 212).");
        } else {
            EXPECT_EQ(bRow, Text(L"IDS_TRACELOG_OK"));
        }
        m_controller.reset();
    }
}

// Cancel while a trace works: the question, then that trace ends cancelled and no later one
// begins. Meanwhile a second visible request only shows the open dialog.
TEST_F(GroundController, CancelStopsTheRunAfterTheCurrentTrace)
{
    CFake a, b;
    a.slow = true;
    CScriptedTraceDestructor& controller = Make({&a, &b});
    TickAll();
    controller.m_answers = {TRUE, TRUE, TRUE};
    int second = -1;
    std::wstring aRow, aLine;
    int bImageIndex = 0;
    const std::wstring redo = Text(L"IDS_BUTTON_REDESTROY");
    CEraseDialogDriver driver({
        [&](Dlg&) {
            if (!a.Started())
                return false;
            second = controller.DestroySelected(nullptr, FALSE);
            return true;
        },
        [&](Dlg& dialog) {
            Click(dialog, Dlg::ID_BUTTON); // answered yes: stops the walk
            return true;
        },
        [&](Dlg& dialog) {
            if (ButtonText(dialog) != redo)
                return false;
            aRow = Row(dialog, 0, 1);
            aLine = Row(dialog, 1, 0);
            bImageIndex = ListItemImage(dialog.GetLog().GetHandle(), 2);
            Click(dialog, Dlg::ID_BUTTON);
            return true;
        },
    });
    EXPECT_EQ(controller.DestroySelected(nullptr, FALSE), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done() && !driver.TimedOut());
    EXPECT_EQ(second, RESULT_USER_CANCELED) << "one erase dialog at a time";
    EXPECT_EQ(controller.m_questions, (std::vector<std::wstring>{Text(L"IDS_ASK_DESTROY"), Text(L"IDS_ASK_DESTROY"),
                                                                 Text(L"IDS_DLG_CANCEL_ERASE")}));
    EXPECT_EQ(controller.m_information, std::vector<std::wstring>{Text(L"IDS_MSG_ITDCANCELED") + L"|"});
    EXPECT_EQ(aRow, Text(L"IDS_TRACELOG_CANCELLED"));
    EXPECT_EQ(aLine, Text(L"IDS_REPORT_ERROR_USER_CANCELED"));
    EXPECT_EQ(b.calls, 1) << "the later trace was only counted";
    EXPECT_EQ(bImageIndex, -1) << "the later trace's row was never begun";
    EXPECT_EQ(g_shutdowns, 0);
}

// The close box while the walk runs asks first; the window goes only once the walk has ended.
TEST_F(GroundController, CloseBoxDuringTheWalkAsksAndWaitsForTheWalk)
{
    CFake a;
    a.slow = true;
    CScriptedTraceDestructor& controller = Make({&a});
    TickAll();
    controller.m_answers = {TRUE, FALSE, TRUE};
    bool stayed = false;
    CEraseDialogDriver driver({
        [&](Dlg& dialog) {
            if (!a.Started())
                return false;
            SendMessageW(dialog.GetHandle(), WM_CLOSE, 0, 0); // answered no
            stayed = IsWindow(dialog.GetHandle()) && dialog.IsOpen() && dialog.IsWalking();
            return true;
        },
        [&](Dlg& dialog) {
            SendMessageW(dialog.GetHandle(), WM_CLOSE, 0, 0); // answered yes
            return true;
        },
    });
    EXPECT_EQ(controller.DestroySelected(nullptr, FALSE), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done() && !driver.TimedOut());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(controller.m_questions, (std::vector<std::wstring>{Text(L"IDS_ASK_DESTROY"), Text(L"IDS_DLG_CANCEL_ERASE"),
                                                                 Text(L"IDS_DLG_CANCEL_ERASE")}));
    EXPECT_EQ(WaitForSingleObject(a.release, 0), WAIT_TIMEOUT) << "the walk ended through the cancel";
}

// The browser watch raises the cancel flag: the automatic run stops and closes without a word.
TEST_F(GroundController, AutomaticRunClosesSilentlyOnTheCancelFlag)
{
    CFake a, b;
    a.slow = true;
    CScriptedTraceDestructor& controller = Make({&a, &b});
    TickAll();
    CEraseDialogDriver driver({[&](Dlg& dialog) {
        if (!a.Started())
            return false;
        EXPECT_TRUE(IsWindowVisible(dialog.GetHandle())) << "the progress window is on by default";
        RaiseCancelFlag();
        return true;
    }});
    EXPECT_EQ(controller.DestroySelected(nullptr, TRUE), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done() && !driver.TimedOut());
    EXPECT_TRUE(controller.m_questions.empty());
    EXPECT_TRUE(controller.m_information.empty());
    EXPECT_EQ(b.calls, 1);
    EXPECT_GT(controller.m_browserChecks, 0) << "a running automatic run asks the browser watch";
}

// With the progress window off the run has no window to be active in, and must still end:
// by itself whatever its traces answered, on the cancel flag at once; the remote method shows it.
TEST_F(GroundController, HiddenAutomaticRunEndsByItselfAndComesForwardOnRequest)
{
    const struct {
        const char* name;
        bool slow;
        int result;
    } rows[] = {{"success", false, RESULT_SUCCESS},
                {"a trace needs a restart", false, RESULT_NEED_REBOOT},
                {"a trace fails", false, RESULT_FILE_DELETE_ERROR},
                {"cancel flag", true, RESULT_SUCCESS}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFake a;
        a.slow = row.slow;
        a.result = row.result;
        CScriptedTraceDestructor& controller = Make({&a});
        controller.GetSettings().SetShowProgressWindowOnAutomaticDestruction(FALSE);
        TickAll();
        bool hidden = false, shown = false;
        CIPCStation peer;
        ASSERT_EQ(GetProductStation().Create(L"GroundTraces"), RESULT_SUCCESS);
        ASSERT_EQ(peer.Create(L"GroundTraces"), RESULT_SUCCESS);
        CEraseDialogDriver driver({[&](Dlg& dialog) {
            if (!a.Started())
                return false;
            hidden = !IsWindowVisible(dialog.GetHandle());
            CIPCMessage call(Dlg::REMOTE_SHOW, &peer);
            call.AddIn<HWND>(nullptr);
            EXPECT_EQ(call.Send(), RESULT_SUCCESS);
            shown = IsWindowVisible(dialog.GetHandle()) != FALSE;
            RaiseCancelFlag();
            return true;
        }},
                                  row.slow ? 1200 : 300);
        EXPECT_EQ(controller.DestroySelected(nullptr, TRUE), RESULT_SUCCESS);
        EXPECT_FALSE(driver.TimedOut()) << "the hidden run never ended";
        EXPECT_EQ(a.calls, 3);
        if (row.slow) {
            EXPECT_TRUE(hidden);
            EXPECT_TRUE(shown) << "the remote method brings the dialog forward";
        }
        EXPECT_TRUE(controller.m_information.empty());
        // the stations go with the test; a failed close changes nothing it checks
        (void)peer.Close();
        (void)GetProductStation().Close();
        *static_cast<uint32_t*>(m_cancelFlag.Data()) = 0;
        m_controller.reset();
    }
}

// Box 775 asks for hidden automatic runs from now on: a successful run says so, turns the
// progress window off and closes.
TEST_F(GroundController, AutomaticRunWithHideBoxTickedTurnsTheProgressWindowOff)
{
    CFake a;
    a.slow = true;
    CScriptedTraceDestructor& controller = Make({&a});
    TickAll();
    ASSERT_TRUE(controller.GetSettings().GetShowProgressWindowOnAutomaticDestruction());
    CEraseDialogDriver driver({[&](Dlg& dialog) {
        if (!a.Started())
            return false;
        Click(dialog, Dlg::ID_HIDE_LATER_RUNS);
        SetEvent(a.release);
        return true;
    }});
    EXPECT_EQ(controller.DestroySelected(nullptr, TRUE), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done() && !driver.TimedOut());
    EXPECT_EQ(controller.m_information,
              std::vector<std::wstring>{Text(L"IDS_DLG_ERASETRACES_HIDE_DESTRUCTION_NOTIFY") + L"|TraceDestructor_HideDestruction"});
    EXPECT_FALSE(controller.GetSettings().GetShowProgressWindowOnAutomaticDestruction());
}
