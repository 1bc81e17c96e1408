// Tests of the station: channels, queries, text calls, remote calls, the sender check and the
// handles a receiver keeps, between this process and station_peer processes.
#include "core/ipc/IPCStation.h"
#include "core/ipc/PeerCheck.h"
#include "core/system/Guid.h"
#include "core/system/MemoryMapping.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <functional>

using namespace Velmorak;

namespace {

const wchar_t kGetStatus[] = L"PasswordManager8.PasswordManager.GetStatus";

// Dispatches this thread's messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, DWORD milliseconds = 15000)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// A station_peer process, ended when the object goes.
class CPeerProcess {
public:
    explicit CPeerProcess(const TStrW& arguments)
    {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        wchar_t* slash = wcsrchr(path, L'\\');
        wcscpy(slash ? slash + 1 : path, L"station_peer.exe");
        TStrW command = TStrW(L"\"") + path + L"\" " + arguments;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        m_started = CreateProcessW(path, command.GetBuffer(command.GetLength() + 1), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &si, &m_process) != FALSE;
    }
    ~CPeerProcess()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 5000) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 9);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    bool Started() const { return m_started; }
    DWORD Id() const { return m_process.dwProcessId; }
    bool Ended(DWORD milliseconds) const
    {
        return PumpUntil([&] { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; }, milliseconds);
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

// Counts what a station hears.
class CRecorder : public CIPCStationEventHandler {
public:
    int OnPeerOpened(IIPCStation*, HWND peer) override
    {
        m_lastPeer = peer;
        return ++m_opened, 0;
    }
    int OnPeerClosing(IIPCStation*, HWND) override { return ++m_closed, 0; }
    int OnQuitRequest(IIPCStation*, HWND, uint32_t* agree) override
    {
        ++m_quits;
        m_quitSeen = *agree;
        if (!m_quitAnswer)
            *agree = 0;
        return 0;
    }
    int OnUserMessage(IIPCStation*, HWND, uint32_t type, int32_t* a, int32_t*) override
    {
        ++m_userMessages;
        *a = int32_t(type) * 10;
        return 0;
    }
    int Total() const { return m_opened + m_closed + m_quits + m_userMessages; }
    int m_opened = 0, m_closed = 0, m_quits = 0, m_userMessages = 0;
    uint32_t m_quitSeen = 0, m_quitAnswer = 1;
    HWND m_lastPeer = nullptr;
};

TStrW UniqueName(const wchar_t* prefix)
{
    return TStrW(prefix) + NewGuidString(false);
}

// The channel's window that belongs to a process.
HWND WindowOf(CIPCStation& station, DWORD processId)
{
    TArray<HWND, HWND> windows;
    station.EnumerateStations(windows, false);
    for (HWND window : windows) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

struct CChannel {
    explicit CChannel(const wchar_t* prefix, bool restricted = false) : m_name(UniqueName(prefix))
    {
        m_station.AddHandler(&m_recorder);
        m_created = m_station.Create(m_name, restricted) == RESULT_SUCCESS;
    }
    ~CChannel() { m_station.Close(); }
    TStrW m_name;
    CIPCStation m_station;
    CRecorder m_recorder;
    bool m_created;
};

// A channel of this process with one station_peer serving it.
struct CPeeredChannel {
    CPeeredChannel(const wchar_t* prefix, const wchar_t* command, const wchar_t* arguments)
        : m_channel(prefix), m_peer(TStrW(command) + L" " + m_channel.m_name + L" " + arguments)
    {
        m_ready = m_channel.m_created && m_peer.Started() &&
                  PumpUntil([&] { return m_channel.m_recorder.m_opened == 1; });
        m_peerWindow = m_ready ? WindowOf(m_channel.m_station, m_peer.Id()) : nullptr;
    }
    CIPCStation& Station() { return m_channel.m_station; }
    CChannel m_channel;
    CPeerProcess m_peer;
    bool m_ready;
    HWND m_peerWindow;
};

} // namespace

TEST(IPCStation, PeersOfOneChannelHearEachOtherOpenAndClose)
{
    CChannel mine(L"Events-");
    CChannel other(L"Other-");
    ASSERT_TRUE(mine.m_created && other.m_created);
    CPeerProcess peer(L"serve " + mine.m_name + L" 1");
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(PumpUntil([&] { return mine.m_recorder.m_opened == 1; }));
    HWND peerWindow = WindowOf(mine.m_station, peer.Id());
    ASSERT_EQ(mine.m_recorder.m_lastPeer, peerWindow);

    // a second station of the channel in this process: the peer hears it open and close
    {
        CIPCStation second;
        ASSERT_EQ(second.Create(mine.m_name), RESULT_SUCCESS);
        EXPECT_EQ(second.Close(), RESULT_SUCCESS);
    }
    int32_t opened = -1, closed = -1;
    mine.m_station.SendUserMessage(peerWindow, 1, opened, closed, false);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);

    // a station of another channel is not served, even when it sends straight to the peer
    int32_t a = -7, b = -7;
    other.m_station.SendUserMessage(peerWindow, 1, a, b, false);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -7);

    EXPECT_EQ(mine.m_station.RequestPeersQuit(), 1u);
    ASSERT_TRUE(peer.Ended(10000));
    // the second station's closing, then the peer's
    EXPECT_TRUE(PumpUntil([&] { return mine.m_recorder.m_closed == 2; }, 2000));
    EXPECT_EQ(other.m_recorder.Total(), 0);
}

TEST(IPCStation, ResidentPeerIsTheFirstThatAnswersFive)
{
    CChannel mine(L"Resident-");
    ASSERT_TRUE(mine.m_created);
    CPeerProcess normal(L"serve " + mine.m_name + L" 1");
    CPeerProcess resident(L"serve " + mine.m_name + L" 5");
    ASSERT_TRUE(PumpUntil([&] { return mine.m_recorder.m_opened == 2; }));
    HWND found = mine.m_station.FindResidentPeer();
    EXPECT_EQ(found, WindowOf(mine.m_station, resident.Id()));
    EXPECT_NE(found, nullptr);
    mine.m_station.RequestPeersQuit();
}

TEST(IPCStation, TextCallKeepsAt259Characters)
{
    CPeeredChannel mine(L"Text-", L"serve", L"1");
    ASSERT_TRUE(mine.m_ready);
    TStrW text;
    for (int i = 0; i < 300; ++i)
        text += (i % 2) ? L"b" : L"a";
    TStrW expected = text.Left(259);
    expected.Reverse();
    int32_t a = 4, b = 9;
    mine.Station().SendTextCall(mine.m_peerWindow, 3, a, b, text, false);
    EXPECT_EQ(text.GetLength(), 259);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 9);
    mine.Station().RequestPeersQuit();
}

TEST(IPCStation, HungPeerWithTheShortTimeOutReturnsAtOnce)
{
    CPeeredChannel mine(L"Hung-", L"hang", L"4000");
    ASSERT_TRUE(mine.m_ready);
    ASSERT_NE(mine.m_peerWindow, nullptr);
    TStrW text = L"unchanged";
    int32_t a = 4, b = 9;
    DWORD start = GetTickCount();
    mine.Station().SendTextCall(mine.m_peerWindow, 3, a, b, text, true);
    DWORD elapsed = GetTickCount() - start;
    // 10 ms asked; the bound leaves room for a loaded machine, not for the 5000 ms wait
    EXPECT_LT(elapsed, 1500u);
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(a, 4);
}

TEST(IPCStation, RemoteCallsDispatchBySignatureAcrossProcesses)
{
    CPeeredChannel mine(L"Calls-", L"serve", L"1");
    ASSERT_TRUE(mine.m_ready);

    CIPCMessage call(kGetStatus, &mine.Station());
    call.AddText(L"four");
    unsigned long status = 0;
    call.AddOut(status);
    EXPECT_EQ(call.GetSignature(), L"void \"PasswordManager8.PasswordManager.GetStatus\"(unsigned short*, unsigned long&)");
    EXPECT_EQ(call.Send(), RESULT_SUCCESS);
    EXPECT_EQ(status, 1004u);

    CIPCMessage mismatch(kGetStatus, &mine.Station());
    mismatch.AddText(L"four");
    unsigned long untouched = 77;
    mismatch.AddParam(CRPCParam(1, 4, &untouched, L"void[4]"));
    EXPECT_EQ(mismatch.Send(), RESULT_SUCCESS);
    EXPECT_EQ(untouched, 77u);

    // the short block of a call without arguments
    mine.Station().SetThreadedRemoteCalls(false);
    EXPECT_EQ(CIPCMessage(L"StationPeer.Quit", &mine.Station()).Send(), RESULT_SUCCESS);
    EXPECT_TRUE(mine.m_peer.Ended(10000));
}

TEST(IPCStation, RestrictedStationsServeOnlyRemoteCalls)
{
    TStrW name = UniqueName(L"Restricted-");
    CIPCStation restricted;
    CRecorder heard;
    restricted.AddHandler(&heard);
    ASSERT_EQ(restricted.Create(name, true), RESULT_SUCCESS);
    CChannel plain(L"unused-");
    CIPCStation open;
    CRecorder openHeard;
    open.AddHandler(&openHeard);
    ASSERT_EQ(open.Create(name), RESULT_SUCCESS);
    CPeerProcess peer(L"serve " + name + L" 5 restricted");
    // the restricted peer announces nothing; wait for its window instead
    ASSERT_TRUE(PumpUntil([&] { return WindowOf(open, peer.Id()) != nullptr; }));
    HWND peerWindow = WindowOf(open, peer.Id());

    int32_t a = -1, b = -1;
    open.SendUserMessage(peerWindow, 1, a, b, false);
    EXPECT_EQ(a, -1);    // the restricted peer ignores event codes
    EXPECT_EQ(open.FindResidentPeer(), nullptr);
    // and a restricted station sends none: the open station in this process hears nothing
    restricted.PingPeers();
    restricted.BroadcastUserMessage(2, a, b, true, false);
    EXPECT_EQ(openHeard.m_userMessages, 0);
    EXPECT_EQ(heard.Total(), 0);

    CIPCMessage call(kGetStatus, &restricted);
    call.AddText(L"ab");
    unsigned long status = 0;
    call.AddOut(status);
    EXPECT_EQ(call.Send(), RESULT_SUCCESS);
    EXPECT_EQ(status, 1002u);
    EXPECT_EQ(CIPCMessage(L"StationPeer.Quit", &restricted).Send(), RESULT_SUCCESS);
    EXPECT_TRUE(peer.Ended(10000));
    open.Close();
    restricted.Close();
}

TEST(IPCStation, ReceiverClosesTheHandlesItWasGiven)
{
    CPeeredChannel mine(L"Handles-", L"serve", L"1");
    ASSERT_TRUE(mine.m_ready);
    HWND peerWindow = mine.m_peerWindow;
    // the peer reports its handle count and the value of a fresh handle: handles are given
    // the lowest free slot, so leaked ones push the fresh value up even where the count is
    // not kept (Wine reports 0)
    int32_t countBefore = 0, freshBefore = 0;
    mine.Station().SendUserMessage(peerWindow, 2, countBefore, freshBefore, false);
    ASSERT_GT(freshBefore, 0);
    uint32_t word = 0;
    for (int i = 0; i < 10000; ++i)
        mine.Station().SendTo(peerWindow, IPC_REFRESH, &word, 4, false, false);
    int32_t countAfter = 0, freshAfter = 0;
    mine.Station().SendUserMessage(peerWindow, 2, countAfter, freshAfter, false);
    EXPECT_LT(countAfter - countBefore, 50);
    EXPECT_LT(freshAfter - freshBefore, 50 * 4);
    mine.Station().RequestPeersQuit();
}

TEST(IPCStation, ChannelWithinOneProcess)
{
    CChannel first(L"Local-");
    ASSERT_TRUE(first.m_created);
    CIPCStation second, third;
    CRecorder secondHeard, thirdHeard;
    second.AddHandler(&secondHeard);
    third.AddHandler(&thirdHeard);
    ASSERT_EQ(second.Create(first.m_name), RESULT_SUCCESS);
    ASSERT_EQ(third.Create(first.m_name), RESULT_SUCCESS);
    EXPECT_EQ(first.m_recorder.m_opened, 2);

    TArray<HWND, HWND> without, with;
    first.m_station.EnumerateStations(without, false);
    first.m_station.EnumerateStations(with, true);
    EXPECT_EQ(without.GetCount(), 2);
    EXPECT_EQ(with.GetCount(), 3);
    for (HWND window : without)
        EXPECT_NE(window, first.m_station.GetWindow());

    // the first peer to refuse sets the word to 0; the next one sees that 0
    TArray<HWND, HWND> order;
    first.m_station.EnumerateStations(order, false);
    CRecorder& firstAsked = order[0] == second.GetWindow() ? secondHeard : thirdHeard;
    CRecorder& secondAsked = order[0] == second.GetWindow() ? thirdHeard : secondHeard;
    firstAsked.m_quitAnswer = 0;
    EXPECT_EQ(first.m_station.RequestPeersQuit(), 0u);
    EXPECT_EQ(firstAsked.m_quitSeen, 1u);
    EXPECT_EQ(secondAsked.m_quitSeen, 0u);

    int32_t a = 0, b = 0;
    EXPECT_EQ(first.m_station.SendUserMessage(second.GetWindow(), 3, a, b, false), 0);
    EXPECT_EQ(a, 30);
    third.Close();
    EXPECT_EQ(first.m_recorder.m_closed, 1);
    second.Close();
}

TEST(IPCStation, MessagesFromOutsideTheChannelOrMalformedAreIgnored)
{
    CChannel mine(L"Checks-");
    ASSERT_TRUE(mine.m_created);
    CMemoryMapping mapping;
    ASSERT_EQ(mapping.Create(nullptr, 16), 0);
    HWND impostor = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND sibling = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    TStrA property(mine.m_station.GetFullName().GetBuffer());
    SetPropA(impostor, property, reinterpret_cast<HANDLE>(uintptr_t(0x1234)));
    SetPropA(sibling, property, reinterpret_cast<HANDLE>(uintptr_t(IPC_PROPERTY_VALUE)));
    const uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(mapping.Handle()));
    const struct { const char* name; HWND from; DWORD cbData; uint32_t size; int messages; } rows[] = {
        {"sender of the channel", sibling, 8, 16, 1},
        {"property with another value", impostor, 8, 16, 0},
        {"no sender window", nullptr, 8, 16, 0},
        {"descriptor of another size", sibling, 12, 16, 0},
        {"payload larger than the mapping", sibling, 8, 1u << 30, 0},
        {"payload too short for the code", sibling, 8, 12, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mine.m_recorder.m_userMessages = 0;
        uint32_t descriptor[3] = {row.size, handle, 0};
        COPYDATASTRUCT data = {IPC_USER_MESSAGE, row.cbData, descriptor};
        SendMessageW(mine.m_station.GetWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(row.from),
                     reinterpret_cast<LPARAM>(&data));
        EXPECT_EQ(mine.m_recorder.m_userMessages, row.messages);
    }
    DestroyWindow(impostor);
    DestroyWindow(sibling);
}

TEST(IPCStation, PeerCheckThroughTheProcessToken)
{
    EXPECT_TRUE(IsSameUserAndSession(GetCurrentProcessId()));
    CPeerProcess peer(L"hang nothing-" + NewGuidString(false) + L" 2000");
    ASSERT_TRUE(peer.Started());
    EXPECT_TRUE(IsSameUserAndSession(peer.Id()));
    // no such process: refused, not trusted
    EXPECT_FALSE(IsSameUserAndSession(0xFFFFFFF0u));
}
