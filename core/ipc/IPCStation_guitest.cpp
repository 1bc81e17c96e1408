// Tests of the station: channels, queries, text calls, remote calls, the sender check, the
// handles a receiver keeps and deleting a station while it sends, between this process and
// station_peer processes.
#include "core/ipc/IPCStation.h"
#include "core/ipc/IPCStationWire.h"
#include "core/ipc/PeerCheck.h"
#include "core/system/Guid.h"
#include "core/system/MemoryMapping.h"
#include "core/base/Result.h"
#include "core/testing/TestPeerProcess.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

using namespace Velmorak;

namespace {

const wchar_t kGetStatus[] = L"PasswordManager8.PasswordManager.GetStatus";

// A station_peer process, ended when the object goes.
class CStationPeer : public CPeerProcess {
public:
    explicit CStationPeer(const TStrW& arguments) : CPeerProcess(L"station_peer.exe", arguments) {}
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

TStrW Decimal(uint32_t value)
{
    wchar_t text[16];
    swprintf(text, 16, L"%u", value);
    return TStrW(text);
}

uint32_t HandleValue(HANDLE handle)
{
    return uint32_t(reinterpret_cast<uintptr_t>(handle));
}

struct CChannel {
    explicit CChannel(const wchar_t* prefix, bool restricted = false) : m_name(UniqueName(prefix))
    {
        m_station.AddHandler(&m_recorder);
        m_created = m_station.Create(m_name, restricted) == RESULT_SUCCESS;
    }
    ~CChannel() { (void)m_station.Close(); } // always succeeds; a destructor has nobody to tell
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
        m_peerWindow = m_ready ? StationWindowOf(m_channel.m_station, m_peer.Id()) : nullptr;
    }
    CIPCStation& Station() { return m_channel.m_station; }
    CChannel m_channel;
    CStationPeer m_peer;
    bool m_ready;
    HWND m_peerWindow;
};

} // namespace

TEST(IPCStation, PeersOfOneChannelHearEachOtherOpenAndClose)
{
    CChannel mine(L"Events-");
    CChannel other(L"Other-");
    ASSERT_TRUE(mine.m_created && other.m_created);
    CStationPeer peer(L"serve " + mine.m_name + L" 1");
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(PumpUntil([&] { return mine.m_recorder.m_opened == 1; }));
    HWND peerWindow = StationWindowOf(mine.m_station, peer.Id());
    ASSERT_EQ(mine.m_recorder.m_lastPeer, peerWindow);

    // a second station of the channel in this process: the peer hears it open and close
    {
        CIPCStation second;
        ASSERT_EQ(second.Create(mine.m_name), RESULT_SUCCESS);
        EXPECT_EQ(second.Close(), RESULT_SUCCESS);
    }
    int32_t opened = -1, closed = -1;
    (void)mine.m_station.SendUserMessage(peerWindow, 1, opened, closed, false); // the answers are what is checked
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);

    // a station of another channel is not served, even when it sends straight to the peer
    int32_t a = -7, b = -7;
    (void)other.m_station.SendUserMessage(peerWindow, 1, a, b, false); // the answers are what is checked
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
    CStationPeer normal(L"serve " + mine.m_name + L" 1");
    CStationPeer resident(L"serve " + mine.m_name + L" 5");
    ASSERT_TRUE(PumpUntil([&] { return mine.m_recorder.m_opened == 2; }));
    HWND found = mine.m_station.FindResidentPeer();
    EXPECT_EQ(found, StationWindowOf(mine.m_station, resident.Id()));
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

// The short time-out gives up on a peer that serves nothing: the peer is held until the test
// releases it, so the call can only have returned without its answer. How soon it returns is a
// figure of the station benchmark (bench/StationBench.cpp), not of this test.
TEST(IPCStation, HungPeerWithTheShortTimeOutReturnsWithoutItsAnswer)
{
    const TStrW release = UniqueName(L"HungRelease-");
    HANDLE released = CreateEventW(nullptr, TRUE, FALSE, release);
    ASSERT_NE(released, nullptr);
    {
        CPeeredChannel mine(L"Hung-", L"hang", release);
        ASSERT_TRUE(mine.m_ready);
        ASSERT_NE(mine.m_peerWindow, nullptr);
        TStrW text = L"unchanged";
        int32_t a = 4, b = 9;
        mine.Station().SendTextCall(mine.m_peerWindow, 3, a, b, text, true);
        // still held: nothing of an answer can have come
        EXPECT_EQ(WaitForSingleObject(mine.m_peer.Handle(), 0), DWORD(WAIT_TIMEOUT));
        EXPECT_EQ(text, L"unchanged");
        EXPECT_EQ(a, 4);
        EXPECT_TRUE(SetEvent(released));
        EXPECT_TRUE(mine.m_peer.Ended(TestPatience(60000)));
    }
    CloseHandle(released);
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

// Any process may send a station's window a WM_COPYDATA too large for Wine to hand over: the
// peer's GetMessage then fails, and a loop that took that for a quit ended the peer.
TEST(IPCStation, APeerGoesOnAfterAMessageItCannotTake)
{
    CPeeredChannel mine(L"Large-", L"serve", L"1");
    ASSERT_TRUE(mine.m_ready);
    std::vector<unsigned char> bytes(16 * 1024 * 1024, 0x5A);
    COPYDATASTRUCT data = {IPC_USER_MESSAGE, DWORD(bytes.size()), bytes.data()};
    for (int i = 0; i < 2; ++i) {
        DWORD_PTR answer = 0;
        (void)SendMessageTimeoutW(mine.m_peerWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                  10000, &answer);
    }
    EXPECT_FALSE(mine.m_peer.Ended(500));
    // the peer may still be busy with what Wine failed to hand over: it answers within 30 s
    unsigned long status = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            CIPCMessage call(kGetStatus, &mine.Station());
            call.AddText(L"four");
            call.AddOut(status);
            return call.Send() == RESULT_SUCCESS && status == 1004u;
        },
        30000));
    EXPECT_EQ(status, 1004u);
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
    CStationPeer peer(L"serve " + name + L" 5 restricted");
    // the restricted peer announces nothing; wait for its window instead
    ASSERT_TRUE(PumpUntil([&] { return StationWindowOf(open, peer.Id()) != nullptr; }));
    HWND peerWindow = StationWindowOf(open, peer.Id());

    int32_t a = -1, b = -1;
    (void)open.SendUserMessage(peerWindow, 1, a, b, false); // the answers are what is checked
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
    EXPECT_EQ(open.Close(), RESULT_SUCCESS);
    EXPECT_EQ(restricted.Close(), RESULT_SUCCESS);
}

// The receiver copies every mapping out of the sender; each copy must be closed again.
TEST(IPCStation, ReceiverKeepsNoHandleOfAMessage)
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
    // a handle kept per message shows twenty times over the allowance below; more messages
    // only bring the test near its time limit on a loaded machine (each is a round trip)
    uint32_t word = 0;
    for (int i = 0; i < 1000; ++i)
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
    EXPECT_EQ(third.Close(), RESULT_SUCCESS);
    EXPECT_EQ(first.m_recorder.m_closed, 1);
    EXPECT_EQ(second.Close(), RESULT_SUCCESS);
}

// Whatever sits on the station's window can be written by any program on the desktop; the
// window procedure finds the station through the binding its creator made.
TEST(IPCStation, WindowDataDoesNotLeadToTheStation)
{
    CChannel mine(L"Binding-");
    ASSERT_TRUE(mine.m_created);
    CIPCStation other;
    ASSERT_EQ(other.Create(mine.m_name), RESULT_SUCCESS);
    HWND window = mine.m_station.GetWindow();
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    SetPropW(window, L"Zuli.CWnd", nullptr);
    int32_t a = 0, b = 0;
    (void)other.SendUserMessage(window, 4, a, b, false); // the answers are what is checked
    EXPECT_EQ(a, 40);
    EXPECT_EQ(other.Close(), RESULT_SUCCESS);
}

// Messages sent within this process: the sender's window and the mapping's header must name
// exactly this message, and a message is served once.
TEST(IPCStation, MessagesFromOutsideTheChannelOrMalformedAreIgnored)
{
    CChannel mine(L"Checks-");
    ASSERT_TRUE(mine.m_created);
    HWND receiver = mine.m_station.GetWindow();
    HWND impostor = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND sibling = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    TStrA property(mine.m_station.GetFullName().GetBuffer());
    SetPropA(impostor, property, reinterpret_cast<HANDLE>(uintptr_t(0x1234)));
    SetPropA(sibling, property, reinterpret_cast<HANDLE>(uintptr_t(IPC_PROPERTY_VALUE)));
    enum { NOT_READY, READY, TAKEN };
    const struct {
        const char* name;
        HWND from;             // wParam
        DWORD cbData;
        uint32_t size;         // in the descriptor
        uint32_t headerSize;
        uint32_t headerCode;
        HWND headerFrom;
        HWND headerTo;
        int state;
        int sends;
        int messages;
    } rows[] = {
        {"sender of the channel, sent twice", sibling, 8, 16, 16, IPC_USER_MESSAGE, sibling, receiver, READY, 2, 1},
        {"property with another value", impostor, 8, 16, 16, IPC_USER_MESSAGE, impostor, receiver, READY, 1, 0},
        {"no sender window", nullptr, 8, 16, 16, IPC_USER_MESSAGE, nullptr, receiver, READY, 1, 0},
        {"descriptor of another size", sibling, 12, 16, 16, IPC_USER_MESSAGE, sibling, receiver, READY, 1, 0},
        {"payload larger than the mapping", sibling, 8, 1u << 20, 1u << 20, IPC_USER_MESSAGE, sibling, receiver,
         READY, 1, 0},
        {"payload too short for the code", sibling, 8, 12, 12, IPC_USER_MESSAGE, sibling, receiver, READY, 1, 0},
        {"size other than the header's", sibling, 8, 16, 20, IPC_USER_MESSAGE, sibling, receiver, READY, 1, 0},
        {"header of another code", sibling, 8, 16, 16, IPC_TEXT_CALL, sibling, receiver, READY, 1, 0},
        {"header naming another sender", sibling, 8, 16, 16, IPC_USER_MESSAGE, impostor, receiver, READY, 1, 0},
        {"header naming another receiver", sibling, 8, 16, 16, IPC_USER_MESSAGE, sibling, sibling, READY, 1, 0},
        {"mapping not ready yet", sibling, 8, 16, 16, IPC_USER_MESSAGE, sibling, receiver, NOT_READY, 1, 0},
        {"message already taken", sibling, 8, 16, 16, IPC_USER_MESSAGE, sibling, receiver, TAKEN, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mine.m_recorder.m_userMessages = 0;
        CMemoryMapping mapping;
        ASSERT_EQ(mapping.Create(nullptr, 64), 0);
        auto* bytes = static_cast<unsigned char*>(mapping.Data());
        PrepareStationMapping(bytes, row.headerCode, row.headerSize, row.headerFrom, row.headerTo);
        if (row.state != NOT_READY)
            PublishStationMapping(bytes);
        if (row.state == TAKEN) {
            unsigned char* taken =
                TakeStationMapping(bytes, 64, row.headerCode, row.headerSize, row.headerFrom, row.headerTo);
            ASSERT_NE(taken, nullptr);
        }
        uint32_t descriptor[3] = {row.size, HandleValue(mapping.Handle()), 0};
        COPYDATASTRUCT data = {IPC_USER_MESSAGE, row.cbData, descriptor};
        for (int i = 0; i < row.sends; ++i)
            SendMessageW(receiver, WM_COPYDATA, reinterpret_cast<WPARAM>(row.from), reinterpret_cast<LPARAM>(&data));
        EXPECT_EQ(mine.m_recorder.m_userMessages, row.messages);
    }
    DestroyWindow(impostor);
    DestroyWindow(sibling);
}

// A third process sends WM_COPYDATA itself, naming a genuine peer's window (or the receiver's
// own) and handle values of its choice. The receiver looks for the mapping in the named window's
// process only, so a handle of its own is neither served nor closed, and whatever the peer holds
// under the value is served only when it is a message that peer made for this receiver, once.
TEST(IPCStation, AThirdProcessCannotForgeASender)
{
    CPeeredChannel mine(L"Forge-", L"serve", L"1");
    ASSERT_TRUE(mine.m_ready);
    HWND receiver = mine.Station().GetWindow();
    HWND peer = mine.m_peerWindow;
    // mappings of the peer: a plain one and a ready message to the receiver
    int32_t peerPlain = 0, kind = 0;
    mine.Station().SendUserMessage(peer, 3, peerPlain, kind, false);
    int32_t peerMessage = 0;
    kind = 1;
    mine.Station().SendUserMessage(peer, 3, peerMessage, kind, false);
    ASSERT_NE(peerPlain, 0);
    ASSERT_NE(peerMessage, 0);
    // handles of the receiver: a ready message as the peer would have made it, a plain mapping
    // and a signalled event. Each process numbers its handles itself, so one of ours may get the
    // value under which the peer keeps its message, and a row naming ours under the peer's window
    // would then name that message, which is served, rightly. So ours are made after the peer's,
    // and one that got a value of the peer's is kept open, unused, until one gets another value.
    auto peerValue = [&](HANDLE handle) {
        return HandleValue(handle) == uint32_t(peerPlain) || HandleValue(handle) == uint32_t(peerMessage);
    };
    std::vector<std::unique_ptr<CMemoryMapping>> mappings;
    auto newMapping = [&]() -> CMemoryMapping* {
        do {
            mappings.push_back(std::make_unique<CMemoryMapping>());
            if (mappings.back()->Create(nullptr, 64) != 0)
                return nullptr;
        } while (peerValue(mappings.back()->Handle()));
        return mappings.back().get();
    };
    CMemoryMapping* ownMessage = newMapping();
    CMemoryMapping* ownPlain = newMapping();
    ASSERT_NE(ownMessage, nullptr);
    ASSERT_NE(ownPlain, nullptr);
    PrepareStationMapping(static_cast<unsigned char*>(ownMessage->Data()), IPC_USER_MESSAGE, 16, peer, receiver);
    PublishStationMapping(static_cast<unsigned char*>(ownMessage->Data()));
    std::vector<HANDLE> setAside;
    HANDLE ownEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    while (ownEvent && peerValue(ownEvent)) {
        setAside.push_back(ownEvent);
        ownEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    ASSERT_NE(ownEvent, nullptr);

    const struct {
        const char* name;
        HWND named;
        uint32_t handle;
        int sends;
        int messages;
    } rows[] = {
        {"the receiver's message under the peer's window", peer, HandleValue(ownMessage->Handle()), 1, 0},
        {"the receiver's event under the peer's window", peer, HandleValue(ownEvent), 1, 0},
        {"the receiver's mapping under its own window", receiver, HandleValue(ownPlain->Handle()), 1, 0},
        {"a plain mapping of the peer", peer, uint32_t(peerPlain), 1, 0},
        {"a value the peer does not hold", peer, 0x00FFFFFCu, 1, 0},
        {"the pseudo-handle of the current process", peer, 0xFFFFFFFFu, 1, 0},
        {"a message the peer made for the receiver, named twice", peer, uint32_t(peerMessage), 2, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mine.m_channel.m_recorder.m_userMessages = 0;
        CStationPeer forger(L"forge " + Decimal(WindowToWire(receiver)) + L" " + Decimal(WindowToWire(row.named)) +
                            L" " + Decimal(IPC_USER_MESSAGE) + L" 16 " + Decimal(row.handle) + L" " +
                            Decimal(uint32_t(row.sends)));
        ASSERT_TRUE(forger.Started());
        ASSERT_TRUE(forger.Ended(10000));
        EXPECT_EQ(forger.ExitCode(), 0u);
        EXPECT_EQ(mine.m_channel.m_recorder.m_userMessages, row.messages);
    }
    // the receiver's handles are all still open
    EXPECT_EQ(WaitForSingleObject(ownEvent, 0), WAIT_OBJECT_0);
    for (CMemoryMapping* mapping : {ownMessage, ownPlain}) {
        void* view = MapViewOfFile(mapping->Handle(), FILE_MAP_READ, 0, 0, 0);
        EXPECT_NE(view, nullptr);
        if (view)
            UnmapViewOfFile(view);
    }
    CloseHandle(ownEvent);
    for (HANDLE handle : setAside)
        CloseHandle(handle);
    mine.Station().RequestPeersQuit();
}

// A dialog or feature holds only the station's interface: it sends and answers through it, also
// from inside a notification.
TEST(IPCStation, HandlersSendAndAnswerThroughTheStationInterface)
{
    class CGreeter : public CIPCStationEventHandler {
    public:
        int OnPeerOpened(IIPCStation* station, HWND peer) override
        {
            m_text = L"olleh";
            int32_t a = 1, b = 0;
            station->SendTextCall(peer, 0, a, b, m_text, false);
            m_a = a;
            return 0;
        }
        TStrW m_text;
        int32_t m_a = 0;
    };
    CIPCStation concrete;
    CGreeter greeter;
    concrete.AddHandler(&greeter);
    TStrW name = UniqueName(L"Interface-");
    ASSERT_EQ(concrete.Create(name), RESULT_SUCCESS);
    IIPCStation* station = &concrete;
    CStationPeer peer(L"serve " + name + L" 5");
    ASSERT_TRUE(PumpUntil([&] { return greeter.m_a != 0; }));
    EXPECT_EQ(greeter.m_text, L"hello");
    EXPECT_EQ(greeter.m_a, 2);
    TArray<HWND, HWND> windows;
    station->EnumerateStations(windows, false);
    ASSERT_EQ(windows.GetCount(), 1);
    EXPECT_EQ(station->FindResidentPeer(), windows[0]);
    EXPECT_EQ(station->RequestPeersQuit(), 1u);
    EXPECT_TRUE(peer.Ended(10000));
}

TEST(IPCStation, CreateOnAnOpenStation)
{
    CChannel first(L"Reopen-");
    ASSERT_TRUE(first.m_created);
    CIPCStation second;
    ASSERT_EQ(second.Create(first.m_name), RESULT_SUCCESS);
    ASSERT_EQ(first.m_recorder.m_opened, 1);
    // the same name again: it is open already; no second window, no second announcement
    EXPECT_EQ(second.Create(first.m_name), RESULT_SUCCESS);
    TArray<HWND, HWND> windows;
    first.m_station.EnumerateStations(windows, false);
    EXPECT_EQ(windows.GetCount(), 1);
    EXPECT_EQ(first.m_recorder.m_opened, 1);
    // another name: it leaves this channel, saying so, and opens on the other one
    TStrW other = UniqueName(L"Reopen-other-");
    EXPECT_EQ(second.Create(other), RESULT_SUCCESS);
    EXPECT_EQ(first.m_recorder.m_closed, 1);
    windows.RemoveAll();
    first.m_station.EnumerateStations(windows, false);
    EXPECT_EQ(windows.GetCount(), 0);
    EXPECT_EQ(second.GetFullName(), L"Velmorak.IPCWindow." + other);
    EXPECT_TRUE(second.IsOpen());
    EXPECT_EQ(second.Close(), RESULT_SUCCESS);
}

namespace {

// The station deleted while its threaded send pumps, and what the test watches.
struct CDeletion {
    CIPCStation* m_station = nullptr;
    std::vector<HANDLE> m_sentinels;
    bool m_stuck = false;

    void DeleteStation()
    {
        delete m_station;
        m_station = nullptr;
        // fresh handles take the values that the worker's events had: a pump still waiting on
        // those values would now wait on these, which only the watchdog sets
        for (int i = 0; i < 4; ++i)
            m_sentinels.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    ~CDeletion()
    {
        delete m_station;   // when the test failed before the deletion
        for (HANDLE sentinel : m_sentinels)
            CloseHandle(sentinel);
    }
};
CDeletion* s_deletion = nullptr;

void CALLBACK DeleteOnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (s_deletion->m_station)
        s_deletion->DeleteStation();
}

void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    s_deletion->m_stuck = true;
    for (HANDLE sentinel : s_deletion->m_sentinels)
        SetEvent(sentinel);
}

class CDeleteOnRefresh : public CIPCStationEventHandler {
public:
    int OnRefresh(IIPCStation*, HWND) override
    {
        if (s_deletion->m_station)
            s_deletion->DeleteStation();
        return 0;
    }
};

} // namespace

// A station deleted while its threaded send waits for a peer: the worker is stopped and joined
// before its events are closed, and the pumping call returns without touching them or the
// station. From a station handler the deletion runs inside a message the peer sent while the
// peer is itself still answering our send.
TEST(IPCStation, DeletingAStationWhileItsSendPumps)
{
    const struct {
        const char* name;
        bool fromStationHandler;
        int32_t peerSleep;
    } rows[] = {
        {"from a timer, between messages", false, 600},
        {"from a station handler, inside a message the peer sent", true, 300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW name = UniqueName(L"Delete-");
        CIPCStation helper;
        CDeleteOnRefresh deleter;
        if (row.fromStationHandler)
            helper.AddHandler(&deleter);
        ASSERT_EQ(helper.Create(name), RESULT_SUCCESS);
        CStationPeer peer(L"serve " + name + L" 1");
        ASSERT_TRUE(PumpUntil([&] { return StationWindowOf(helper, peer.Id()) != nullptr; }));
        CDeletion deletion;
        s_deletion = &deletion;
        deletion.m_station = new CIPCStation;
        ASSERT_EQ(deletion.m_station->Create(name), RESULT_SUCCESS);
        HWND peerWindow = StationWindowOf(*deletion.m_station, peer.Id());
        ASSERT_NE(peerWindow, nullptr);

        // a last guard only: a pump left waiting on the recycled handle values never returns
        // by itself, and the watchdog releases it and marks it stuck
        UINT_PTR watchdog = SetTimer(nullptr, 0, TestPatience(60000), Watchdog);
        if (!row.fromStationHandler)
            SetTimer(nullptr, 0, 100, DeleteOnTimer);
        int32_t a = row.peerSleep, b = row.fromStationHandler ? 1 : 0;
        deletion.m_station->SendUserMessage(peerWindow, 4, a, b, false);
        KillTimer(nullptr, watchdog);

        EXPECT_EQ(deletion.m_station, nullptr);
        EXPECT_FALSE(deletion.m_stuck);
        EXPECT_EQ(helper.RequestPeersQuit(), 1u);
        EXPECT_TRUE(peer.Ended(10000));
        s_deletion = nullptr;
    }
}

TEST(IPCStation, PeerCheckThroughTheProcessToken)
{
    EXPECT_TRUE(IsSameUserAndSession(GetCurrentProcessId()));
    CStationPeer peer(L"hang nothing-" + NewGuidString(false) + L" 2000");
    ASSERT_TRUE(peer.Started());
    EXPECT_TRUE(IsSameUserAndSession(peer.Id()));
    // no such process: refused, not trusted
    EXPECT_FALSE(IsSameUserAndSession(0xFFFFFFF0u));
}
