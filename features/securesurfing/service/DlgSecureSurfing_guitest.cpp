// The secure-surfing main dialog run as the service runs it, over the agent client whose
// commands are recorded instead of run: the panels and the remote method that switches them,
// the tray's station messages from another process, the quit question, the server display on
// the 2D map, the list update at the start and the web filters.
#include "features/securesurfing/service/DlgSecureSurfingTesting.h"
#include "core/ipc/ProductStation.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPeerProcess.h"
#include "core/resources/StringTable.h"
#include "core/system/ProcessRun.h"
#include "features/securesurfing/display/ServerPlaces.h"
#include "features/securesurfing/service/SecureSurfing.h"

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfing::Testing;

namespace {

using SecureSurfingMainDlg = CMainDlgTest;


// A step that has another program of the suite ask the dialog over a station of the channel
// (the station tests' peer process, through the stations' real path between processes): the
// peer is started at the step's first run, the step runs again until it has ended, then answered
// gets its answer (its exit code) with the dialog's window of that tick.
CModalDriver::Step AskFromAnotherProcess(std::unique_ptr<CPeerProcess>& peer, TStrW arguments,
                                         std::function<void(DWORD answer, HWND dialog)> answered)
{
    return [&peer, arguments, answered](HWND dialog) {
        if (!peer) {
            peer.reset(new CPeerProcess(TestPaths::Build(L"core/ipc/station_peer.exe").c_str(), arguments));
            EXPECT_TRUE(peer->Started()) << W(arguments);
        }
        if (peer->Started() && WaitForSingleObject(peer->Handle(), 0) == WAIT_TIMEOUT) {
            CModalDriver::Again();
            return;
        }
        const DWORD answer = peer->ExitCode();
        peer.reset();
        answered(answer, dialog);
    };
}

// The panels switch by the remote method, the tray of another process reaches the dialog over
// the feature's station (its state, its switch, its window only while no modal child is open),
// and closing asks the quit question: declined the dialog and the proxy stay, confirmed the
// proxy goes off and the method is gone.
TEST_F(SecureSurfingMainDlg, PanelsStationAndQuit)
{
    AddManyServers();
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    CurrentProxy(L"paris");
    ASSERT_EQ(GetProductStation().Create(TStrW(m_id.c_str())), RESULT_SUCCESS);
    const int methods = GetProductStation().GetMethodCount();
    const TStrW products = TStrW(L"ask ") + TStrW(m_id.c_str()) + L" ";
    const TStrW features = TStrW(L"ask ") + TStrW(m_id.c_str()) + L".SecureSurfing ";
    const TStrW changePanel = products + L"call " + kChangePanelMethod + L" ";
    std::unique_ptr<CPeerProcess> peer;
    HWND main = nullptr;
    int firstPanel = -1, afterZero = -1, afterOne = -1;
    DWORD offAnswer = 7, onAnswer = 7, panelAnswer = 7;
    DWORD queried = 0, queriedUnderBox = 1, queriedAfter = 0;
    Run(1, {[&](HWND dialog) {
                main = dialog;
                firstPanel = ShownPanel();
            },
            AskFromAnotherProcess(peer, changePanel + L"0", [&](DWORD, HWND) { afterZero = ShownPanel(); }),
            AskFromAnotherProcess(peer, changePanel + L"1",
                                  [&](DWORD answer, HWND) {
                                      panelAnswer = answer;
                                      afterOne = ShownPanel();
                                  }),
            AskFromAnotherProcess(peer, features + L"user 1", [&](DWORD answer, HWND) { offAnswer = answer; }),
            AskFromAnotherProcess(peer, features + L"mainwindow", [&](DWORD answer, HWND) { queried = answer; }),
            // type 0 clicks the switch
            AskFromAnotherProcess(peer, features + L"user 0", [](DWORD, HWND) {}),
            [&](HWND) {
                if (Active() != 1 || WindowText(Control(CDlgSecureSurfing::ID_LABEL_IP)) != L"Paris")
                    CModalDriver::Again();
            },
            AskFromAnotherProcess(peer, features + L"user 1",
                                  [&](DWORD answer, HWND) {
                                      onAnswer = answer;
                                      // a details message is a modal child: the tray gets no
                                      // window meanwhile
                                      m_ui->m_real = true;
                                      PostMessageW(Named(L"CtrlButtonCookiesDetails"), BM_CLICK, 0, 0);
                                  }),
            [&](HWND box) {
                if (box == main)
                    CModalDriver::Again();
            },
            AskFromAnotherProcess(peer, features + L"mainwindow",
                                  [&](DWORD answer, HWND box) {
                                      queriedUnderBox = answer;
                                      EXPECT_NE(box, main);
                                      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                  }),
            [&](HWND dialog) {
                if (dialog != main)
                    CModalDriver::Again();
                else
                    m_ui->m_real = false;
            },
            AskFromAnotherProcess(peer, features + L"mainwindow",
                                  [&](DWORD answer, HWND dialog) {
                                      queriedAfter = answer;
                                      m_ui->m_yes = 0;
                                      Close(dialog);
                                  }),
            [&](HWND dialog) {
                // declined: still open, still on
                EXPECT_EQ(m_ui->m_questions.size(), 1u);
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_EQ(Active(), 1u);
                m_ui->m_yes = 1;
                Close(dialog);
            }});
    EXPECT_EQ(firstPanel, 1);
    EXPECT_EQ(afterZero, 0);
    EXPECT_EQ(afterOne, 1);
    EXPECT_EQ(panelAnswer, 1u);
    EXPECT_EQ(offAnswer, 0u);
    EXPECT_EQ(onAnswer, 1u);
    EXPECT_EQ(queried, WindowToWire(main));
    EXPECT_EQ(queriedUnderBox, 0u);
    EXPECT_EQ(queriedAfter, WindowToWire(main));
    ASSERT_EQ(m_ui->m_questions.size(), 2u);
    EXPECT_EQ(m_result, IDCANCEL);
    EXPECT_EQ(Active(), 0u);
    EXPECT_EQ(GetProductStation().GetMethodCount(), methods);
    // opened on the second panel with more than ten servers: no update
    EXPECT_EQ(m_engine.Count(L"update"), 0);
    EXPECT_NE(std::find(m_ui->m_notices.begin(), m_ui->m_notices.end(),
                        W(LoadStringTableText(L"IDS_QUB_MSG_ACTIVATE_ANONPROXY")) + L"|SecureSurfing_ActivateAnonProxy"),
              m_ui->m_notices.end());
    (void)GetProductStation().Close();
}

// An agent client whose configuration command waits as the agent's commands are waited for:
// a program run with this thread's messages dispatched meanwhile. Before the first wait it
// posts a click of the switch (which sends the command again) and a close request to the
// dialog; the deepest nesting of the command says whether the dialog was entered again.
class CWaitingEngine : public CRecordingEngine {
public:
    using CRecordingEngine::CRecordingEngine;
    int UpdateConfig() override
    {
        ++m_depth;
        m_deepest = std::max(m_deepest, m_depth);
        if (m_dialog && !m_posted) {
            m_posted = true;
            m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, 0);
            PostMessageW(m_dialog->GetHandle(), WM_CLOSE, 0, 0);
        }
        CProcessRunOptions options;
        options.hidden = true;
        options.waitLimit = 60000; // a guard against a hang only: cmd ends at once
        DWORD code = 0;
        m_ran = RunProcessAndWait(L"\"cmd.exe\" /c exit 0", options, &code, true) == RESULT_SUCCESS;
        m_windowDuringWait = m_dialog && IsWindow(m_dialog->GetHandle());
        --m_depth;
        return CRecordingEngine::UpdateConfig();
    }
    CDlgSecureSurfing* m_dialog = nullptr;
    bool m_posted = false, m_ran = false, m_windowDuringWait = false;
    int m_depth = 0, m_deepest = 0;
};

using SecureSurfingMainDlgWaiting = TMainDlgTest<CWaitingEngine>;

// The switch waits for the agent; a second click and a close request that come meanwhile do not
// run inside that wait: the second click is dropped, the close is taken up (with its question)
// once the first handler is done, and the dialog was not destroyed under the waiting handler.
TEST_F(SecureSurfingMainDlgWaiting, HandlersWaitingForTheAgentAreNotEnteredAgain)
{
    AddManyServers();
    m_ui->m_yes = 1;
    // the dialog ends by the close request the engine posted
    Run(1, {[&](HWND) {
        m_engine.m_dialog = m_dialog;
        m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, 0);
    }});
    EXPECT_TRUE(m_engine.m_ran);
    EXPECT_TRUE(m_engine.m_windowDuringWait);
    EXPECT_EQ(m_engine.m_deepest, 1);
    EXPECT_EQ(m_result, IDCANCEL);
    EXPECT_EQ(m_ui->m_questions.size(), 1u) << "the close request asked once, after the wait";
}

} // namespace

namespace {

// The anonymity panel over the 2D map (the 3D library is not beside the test program, so the
// globe asked for by the default cannot be had): the list update forced at the start, the
// servers placed with their response times, the server in use and the icon of an application
// that surfs through it shown while the proxy is on and followed when the agent moves to another
// server, and all of it cleared when it goes off.
TEST_F(SecureSurfingMainDlg, ServerDisplayOnTheMap)
{
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    AddServer({L"nowhere", L"", L"", L"0", L"0", 150, 0});
    AddServer({L"berlin", L"Berlin", L"DE", L"-52,52", L"13,40", 150, 300});
    CurrentProxy(L"paris");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTP"), L"UpdateRequired", 1), 0);
    // the update goes on past the first pause: it is asked about while it runs
    m_engine.m_runningFor = 1200;
    const std::wstring activate = W(LoadStringTableText(L"IDS_BUTTON_ANONYMITY_ACTIVATE"));
    const std::wstring deactivate = W(LoadStringTableText(L"IDS_BUTTON_ANONYMITY_DEACTIVATE"));
    DWORD moved = 0;
    bool globe = true, map = false, on = false, followed = false, off = false;
    std::vector<int> pings;
    Run(0, {[&](HWND) {
                globe = m_dialog->UsesGlobe();
                map = IsWindow(m_dialog->GetMap().GetHandle()) != FALSE;
                for (const CServerPoint& point : m_dialog->GetMap().m_points)
                    pings.push_back(point.m_ping);
                // off: no server, the hint, no map
                EXPECT_EQ(ShownPanel(), 0);
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_LABEL_IP));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_IMAGE_FLAG));
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_LABEL_CLICKTOSURF));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                EXPECT_EQ(WindowText(Control(CDlgSecureSurfing::ID_BUTTON_TOGGLE)), activate);
                EXPECT_TRUE(ShowsPicture(CDlgSecureSurfing::ID_BUTTON_TOGGLE, L"BMP_SECURESURFING_MSBUTTON_OFF"));
                // this program surfs through the proxy once it is on
                AddActiveProcess(GetCurrentProcessId());
                // the agent has stored no real address yet: none shows, the agent is asked
                // from a worker, never through the dialog's own client
                EXPECT_EQ(WindowText(Control(CDlgSecureSurfing::ID_LABEL_REALIP)), L"Your real IP address: ");
                Proxy(L"RealIP", L"127.0.0.1");
                m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, BN_CLICKED);
            },
            [&](HWND) {
                if (WindowText(Control(CDlgSecureSurfing::ID_LABEL_IP)) != L"Paris" ||
                    WindowText(Control(CDlgSecureSurfing::ID_LABEL_REALIP)) != L"Your real IP address: 127.0.0.1" ||
                    !HasPicture(CDlgSecureSurfing::ID_IMAGE_APPICON0)) {
                    CModalDriver::Again();
                    return;
                }
                on = true;
                EXPECT_EQ(Active(), 1u);
                EXPECT_GE(m_engine.Count(L"updateconfig"), 1);
                EXPECT_EQ(WindowText(Control(CDlgSecureSurfing::ID_LABEL_COUNTRY)), L"France");
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_IMAGE_FLAG));
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_LABEL_COUNTRY));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_LABEL_CLICKTOSURF));
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                EXPECT_EQ(m_dialog->GetMap().m_latitude, -48);
                EXPECT_EQ(m_dialog->GetMap().m_longitude, 2);
                EXPECT_EQ(WindowText(Control(CDlgSecureSurfing::ID_BUTTON_TOGGLE)), deactivate);
                EXPECT_TRUE(ShowsPicture(CDlgSecureSurfing::ID_BUTTON_TOGGLE, L"BMP_SECURESURFING_MSBUTTON_ON"));
                EXPECT_TRUE(ShowsPicture(CDlgSecureSurfing::ID_IMAGE_FLAG, L"BMP_COUNTRY_FR"));
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_IMAGE_APPICON0));
                // the agent moves to a server it knows no place, name or country of
                CurrentProxy(L"nowhere");
                moved = GetTickCount();
            },
            [&](HWND) {
                if (WindowText(Control(CDlgSecureSurfing::ID_LABEL_IP)) != L"nowhere") {
                    CModalDriver::Again();
                    return;
                }
                followed = true;
                EXPECT_LT(GetTickCount() - moved, TestPatience(1000));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_IMAGE_FLAG));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_LABEL_COUNTRY));
                EXPECT_EQ(m_dialog->GetMap().m_latitude, kOffMapDegrees);
                EXPECT_EQ(m_dialog->GetMap().m_longitude, kOffMapDegrees);
                m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, BN_CLICKED);
            },
            [&](HWND dialog) {
                if (!Shown(CDlgSecureSurfing::ID_LABEL_CLICKTOSURF)) {
                    CModalDriver::Again();
                    return;
                }
                off = true;
                EXPECT_EQ(Active(), 0u);
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_LABEL_IP));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                EXPECT_EQ(WindowText(Control(CDlgSecureSurfing::ID_LABEL_IP)), L" ");
                EXPECT_TRUE(ShowsPicture(CDlgSecureSurfing::ID_BUTTON_TOGGLE, L"BMP_SECURESURFING_MSBUTTON_OFF"));
                // the applications that surfed through the proxy are forgotten, their icons gone
                TArray<DWORD, DWORD> processes;
                (void)m_engine.GetActiveProcesses(processes);
                EXPECT_EQ(processes.GetCount(), 0);
                for (int i = 0; i < CDlgSecureSurfing::APPICON_COUNT; ++i) {
                    EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_IMAGE_APPICON0 + i)) << i;
                    EXPECT_FALSE(HasPicture(CDlgSecureSurfing::ID_IMAGE_APPICON0 + i)) << i;
                }
                m_ui->m_yes = 1;
                Close(dialog);
            }});
    EXPECT_TRUE(on);
    EXPECT_TRUE(followed);
    EXPECT_TRUE(off);
    EXPECT_FALSE(globe);
    EXPECT_TRUE(map);
    std::sort(pings.begin(), pings.end());
    EXPECT_EQ(pings, (std::vector<int>{80, 150, 300}));
    // the update ran behind the wait dialog, was asked about now and then, and was stopped
    EXPECT_EQ(m_ui->m_waits, std::vector<std::wstring>{W(LoadStringTableText(L"IDS_SECURESURFING_UPDATINGLIST"))});
    EXPECT_EQ(m_engine.Count(L"update"), 1);
    EXPECT_EQ(m_engine.Count(L"updatestop"), 1);
    EXPECT_GE(m_engine.m_asked.size(), 2u);
    EXPECT_LE(m_engine.m_asked.size(), 8u);
    for (size_t i = 1; i < m_engine.m_asked.size(); ++i)
        // read inside the question, a little after the wait read its clock: a tick of slack
        EXPECT_GE(m_engine.m_asked[i] - m_engine.m_asked[i - 1] + 16, kUpdatePollInterval) << i;
    EXPECT_EQ(m_engine.IsUpdateRequired(L"HTTP"), 0);
    // the real address came from the stored value: while there was none, the agent was asked
    // by the worker's client, never by the dialog's on the UI thread
    EXPECT_EQ(m_engine.Count(L"getrealip"), 0);
}

// The ten filter bindings: the switches show what is stored, a click stores its switch and
// tells the agent, "Filter scripts" enables the group of script filters, and the alternative
// identification keeps its old value when nothing is entered.
TEST_F(SecureSurfingMainDlg, FiltersRoundTrip)
{
    AddManyServers();
    const TStrW scripts = m_key.Sub(L"SecureSurfing/Scripts");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Cookies"), L"BlockAll", 1), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, scripts, L"OnClose", 1), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/AgentID"), L"AlternativeAgentID",
                                  L"Old/1.0"),
              0);
    const struct { const wchar_t* control; const wchar_t* key; const wchar_t* value; bool stored; } switches[] = {
        {L"CtrlCheckFilterAgentID", L"SecureSurfing/AgentID", L"Change", false},
        {L"CtrlCheckFilterActiveX", L"SecureSurfing/ActiveX", L"BlockAll", false},
        {L"CtrlCheckFilterCookies", L"SecureSurfing/Cookies", L"BlockAll", true},
        {L"CtrlCheckFilterReferer", L"SecureSurfing/Referer", L"Hide", false},
        {L"CtrlCheckFilterScripts", L"SecureSurfing/Scripts", L"FilterAll", false},
        {L"CtrlCheckFilterPopups", L"SecureSurfing/Scripts", L"PopupWindows", false},
        {L"CtrlCheckFilterOnClose", L"SecureSurfing/Scripts", L"OnClose", true},
        {L"CtrlCheckFilterMouse", L"SecureSurfing/Scripts", L"MouseFunction", false},
        {L"CtrlCheckFilterSound", L"SecureSurfing/Scripts", L"BackgroundSound", false},
    };
    const auto stored = [&](const wchar_t* key, const wchar_t* value) {
        DWORD number = 7;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, m_key.Sub(key), value, number);
        return number;
    };
    bool groupBefore = true, groupAfter = false;
    std::wstring agentShown, agentAfterEmpty, agentAfterNew;
    int configsBefore = 0;
    Run(1, {[&](HWND) {
                for (const auto& row : switches)
                    EXPECT_EQ(SendMessageW(Named(row.control), BM_GETCHECK, 0, 0) == BST_CHECKED, row.stored)
                        << W(TStrW(row.control));
                agentShown = WindowText(Named(L"CtrlEditAlternativeAgentID"));
                groupBefore = IsWindowEnabled(Named(L"CtrlCheckFilterPopups")) != FALSE;
                configsBefore = m_engine.Count(L"updateconfig");
                // every switch clicked once: each goes to the agent's values at once
                for (const auto& row : switches)
                    SendMessageW(Named(row.control), BM_CLICK, 0, 0);
                groupAfter = IsWindowEnabled(Named(L"CtrlCheckFilterPopups")) != FALSE &&
                             IsWindowEnabled(Named(L"CtrlCheckFilterSound")) != FALSE;
                // nothing entered: the old identification stays
                m_ui->m_answer = L"";
                SendMessageW(Named(L"CtrlButtonAgentIDDetails"), BM_CLICK, 0, 0);
                agentAfterEmpty = W(m_dialog->GetFilterItems().m_strAlternativeAgentID.ReadEffective());
                m_ui->m_answer = L"New/2.0";
                SendMessageW(Named(L"CtrlButtonAgentIDDetails"), BM_CLICK, 0, 0);
                agentAfterNew = WindowText(Named(L"CtrlEditAlternativeAgentID"));
                // and a switch clicked afterwards keeps it
                SendMessageW(Named(L"CtrlCheckFilterReferer"), BM_CLICK, 0, 0);
                m_ui->m_yes = 1;
                Close(m_dialog->GetHandle());
            }});
    EXPECT_EQ(agentShown, L"Old/1.0");
    EXPECT_FALSE(groupBefore);
    EXPECT_TRUE(groupAfter);
    for (const auto& row : switches) {
        const bool twice = std::wstring(row.control) == L"CtrlCheckFilterReferer";
        EXPECT_EQ(stored(row.key, row.value), DWORD(row.stored == twice ? 1 : 0)) << W(TStrW(row.control));
    }
    EXPECT_GE(m_engine.Count(L"updateconfig") - configsBefore, 10);
    EXPECT_EQ(agentAfterEmpty, L"Old/1.0");
    EXPECT_EQ(agentAfterNew, L"New/2.0");
    TStrW agent;
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/AgentID"), L"AlternativeAgentID", agent), 0);
    EXPECT_EQ(W(agent), L"New/2.0");
    ASSERT_EQ(m_ui->m_prompts.size(), 2u);
    EXPECT_EQ(m_ui->m_prompts[0], W(LoadStringTableText(L"IDS_AGENTID_DETAILS")) + L"|Old/1.0");
}

BOOL CALLBACK FindByText(HWND child, LPARAM param)
{
    auto* look = reinterpret_cast<std::pair<const std::wstring*, HWND>*>(param);
    if (WindowText(child) != *look->first)
        return TRUE;
    look->second = child;
    return FALSE;
}

// The service runs the dialog: on the second panel for ShowMainDialogSecondPanel, and not at
// all before it has an engine and a feature. With ten servers known the list is updated first.
TEST_F(SecureSurfingMainDlg, TheServiceRunsIt)
{
    AddManyServers(10);
    CSecureSurfing service;
    EXPECT_EQ(service.ShowMainDialog(nullptr), RESULT_OBJECT_NOT_INIT);
    ASSERT_EQ(service.Init(&m_engine, m_feature), 0);
    const std::wstring header = W(LoadStringTableText(L"IDS_SECURESURFING_FILTERS_HEADER"));
    bool filtersShown = false;
    CModalDriver driver({[&](HWND dialog) {
        const std::wstring title = WindowText(dialog);
        EXPECT_NE(title.find(L"Secure Surfing"), std::wstring::npos);
        // the second panel's header is what shows
        std::pair<const std::wstring*, HWND> found(&header, nullptr);
        EnumChildWindows(dialog, FindByText, reinterpret_cast<LPARAM>(&found));
        filtersShown = found.second && IsWindowVisible(found.second);
        m_ui->m_yes = 1;
        Close(dialog);
    }});
    EXPECT_EQ(service.ShowMainDialogSecondPanel(nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(filtersShown);
    EXPECT_EQ(m_ui->m_questions.size(), 1u);
    EXPECT_EQ(m_engine.Count(L"update"), 1);
    EXPECT_EQ(m_engine.Count(L"updatestop"), 1);
}

} // namespace
