// Tests of the remote-call table: signatures, dispatch by signature, output arguments, local
// methods and removal, with peers joined by an in-process transport.
#include "core/ipc/RPC.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// A table whose transport hands the block to each peer table in turn, as a station broadcast
// does: every peer sees the block as the previous one left it.
class CLoopbackTable : public CRPC {
public:
    std::vector<CRPC*> m_peers;
    int Transport(unsigned char* block, uint32_t size) override
    {
        for (CRPC* peer : m_peers)
            (void)peer->Dispatch(block, size);
        return RESULT_SUCCESS;
    }
};

class CStatusServer {
public:
    explicit CStatusServer(unsigned long status) : m_status(status) {}
    int GetStatus(const wchar_t* text, unsigned long& status)
    {
        m_texts.push_back(text);
        status = m_status;
        return 0;
    }
    int TakesValue(unsigned long index, int& changed)
    {
        m_index = index;
        changed = -5;
        return 0;
    }
    int Describe(HWND window, CRPCTextBuffer name)
    {
        m_window = window;
        name.Write(L"drive name");
        return 0;
    }
    int Nothing()
    {
        ++m_calls;
        return 0;
    }
    int RemovesItself()
    {
        ++m_calls;
        m_table->UnregisterObject(this);
        return 0;
    }
    unsigned long m_status;
    std::vector<TStrW> m_texts;
    unsigned long m_index = 0;
    HWND m_window = nullptr;
    int m_calls = 0;
    CRPC* m_table = nullptr;
};

const wchar_t kGetStatus[] = L"PasswordManager8.PasswordManager.GetStatus";

// GetStatus with a text through table; the status as it comes back (preset when nobody answers).
unsigned long SendGetStatus(CRPC& table, const wchar_t* text, unsigned long preset)
{
    CIPCMessage call(kGetStatus, &table);
    call.AddText(text);
    unsigned long status = preset;
    call.AddOut(status);
    EXPECT_EQ(call.Send(), RESULT_SUCCESS);
    return status;
}

} // namespace

TEST(RPC, SignatureFollowsTheArgumentTypes)
{
    CIPCMessage call(kGetStatus);
    call.AddText(L"x");
    unsigned long status = 0;
    call.AddOut(status);
    EXPECT_EQ(call.GetSignature(), L"void \"PasswordManager8.PasswordManager.GetStatus\"(unsigned short*, unsigned long&)");
    EXPECT_EQ(CIPCMessage(L"Safe.CloseAllDrives").GetSignature(), L"void \"Safe.CloseAllDrives\"()");
    char raw[16];
    CIPCMessage block(L"B");
    block.AddParam(CRPCParam(16, raw));
    EXPECT_EQ(block.GetSignature(), L"void \"B\"(void[16])");
}

TEST(RPC, CallDispatchesAndCopiesOutputsBack)
{
    CLoopbackTable caller;
    CRPC peer;
    CStatusServer server(3);
    peer.RegisterMethod(kGetStatus, &server, &CStatusServer::GetStatus);
    caller.m_peers = {&peer};
    EXPECT_EQ(SendGetStatus(caller, L"record", 99), 3u);
    ASSERT_EQ(server.m_texts.size(), 1u);
    EXPECT_EQ(server.m_texts[0], L"record");
}

TEST(RPC, InputsAreNotCopiedBackAndValuesTravel)
{
    CLoopbackTable caller;
    CRPC peer;
    CStatusServer server(0);
    peer.RegisterMethod(L"Safe.GetSpecificDriveState", &server, &CStatusServer::TakesValue);
    peer.RegisterMethod(L"Safe.GetDriveName", &server, &CStatusServer::Describe);
    caller.m_peers = {&peer};

    CIPCMessage state(L"Safe.GetSpecificDriveState", &caller);
    state.AddIn(42ul);
    int changed = 0;
    state.AddOut(changed);
    ASSERT_EQ(state.Send(), RESULT_SUCCESS);
    EXPECT_EQ(server.m_index, 42u);
    EXPECT_EQ(changed, -5);

    CIPCMessage name(L"Safe.GetDriveName", &caller);
    name.AddIn(reinterpret_cast<HWND>(0x1234));
    wchar_t buffer[512] = L"unchanged";
    name.AddTextBuffer(buffer, sizeof(buffer));
    ASSERT_EQ(name.Send(), RESULT_SUCCESS);
    EXPECT_EQ(server.m_window, reinterpret_cast<HWND>(0x1234));
    EXPECT_STREQ(buffer, L"drive name");
}

TEST(RPC, MismatchingSignaturesAreIgnored)
{
    CLoopbackTable caller;
    CRPC peer;
    CStatusServer server(3);
    peer.RegisterMethod(kGetStatus, &server, &CStatusServer::GetStatus);
    caller.m_peers = {&peer};
    // same name, a raw block where the server expects "unsigned long&"
    CIPCMessage call(kGetStatus, &caller);
    call.AddText(L"record");
    unsigned long status = 99;
    call.AddParam(CRPCParam(1, 4, &status, L"void[4]"));
    EXPECT_EQ(call.Send(), RESULT_SUCCESS);
    EXPECT_EQ(status, 99u);
    EXPECT_TRUE(server.m_texts.empty());
}

TEST(RPC, MalformedArgumentsNeverReachTheHandler)
{
    CRPC table;
    CStatusServer server(3);
    table.RegisterMethod(kGetStatus, &server, &CStatusServer::GetStatus);
    const struct { const char* name; uint32_t textBytes; uint32_t statusBytes; } rows[] = {
        {"text without terminator", 4, 4},
        {"odd text size", 3, 4},
        {"short status", 2, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLoopbackTable caller;
        caller.m_peers = {&table};
        wchar_t text[2] = {L'a', L'b'};
        unsigned long status = 0;
        CIPCMessage call(kGetStatus, &caller);
        call.AddParam(CRPCParam(0, row.textBytes, text, RPC_TEXT_TYPE));
        call.AddParam(CRPCParam(1, row.statusBytes, &status, L"unsigned long&"));
        EXPECT_EQ(call.Send(), RESULT_SUCCESS);
        EXPECT_TRUE(server.m_texts.empty());
    }
}

// A sender that declares an argument in the other direction is not served: a handler would
// otherwise write an answer into what its sender declared as input.
TEST(RPC, ArgumentsOfTheWrongDirectionNeverReachTheHandler)
{
    CRPC table;
    CStatusServer server(3);
    table.RegisterMethod(kGetStatus, &server, &CStatusServer::GetStatus);
    table.RegisterMethod(L"Describe", &server, &CStatusServer::Describe);
    table.RegisterMethod(L"TakesValue", &server, &CStatusServer::TakesValue);
    wchar_t text[] = L"record";
    wchar_t name[16] = L"unchanged";
    unsigned long status = 0, index = 4;
    int changed = 0;
    HWND window = nullptr;
    const struct {
        const char* name;
        const wchar_t* method;
        std::vector<CRPCParam> params;
    } rows[] = {
        {"input text sent as output", kGetStatus,
         {CRPCParam(1, sizeof(text), text, RPC_TEXT_TYPE), CRPCParam(1, 4, &status, L"unsigned long&")}},
        {"output value sent as input", kGetStatus,
         {CRPCParam(0, sizeof(text), text, RPC_TEXT_TYPE), CRPCParam(0, 4, &status, L"unsigned long&")}},
        {"text buffer sent as input", L"Describe",
         {CRPCParam(0, 4, &window, L"struct HWND__*"), CRPCParam(0, sizeof(name), name, RPC_TEXT_TYPE)}},
        {"value sent as output", L"TakesValue",
         {CRPCParam(1, 4, &index, L"unsigned long"), CRPCParam(1, 4, &changed, L"int&")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLoopbackTable caller;
        caller.m_peers = {&table};
        CIPCMessage call(row.method, &caller);
        for (const CRPCParam& param : row.params)
            call.AddParam(param);
        EXPECT_EQ(call.Send(), RESULT_SUCCESS);
    }
    EXPECT_TRUE(server.m_texts.empty());
    EXPECT_EQ(std::wstring(name), L"unchanged");
    EXPECT_EQ(server.m_index, 0u);
    EXPECT_EQ(changed, 0);
}

TEST(RPC, EveryPeerRunsAndTheLastOneAnswers)
{
    CLoopbackTable caller;
    CRPC first, second;
    CStatusServer one(1), two(2);
    first.RegisterMethod(kGetStatus, &one, &CStatusServer::GetStatus);
    second.RegisterMethod(kGetStatus, &two, &CStatusServer::GetStatus);
    caller.m_peers = {&first, &second};
    EXPECT_EQ(SendGetStatus(caller, L"t", 0), 2u);
    EXPECT_EQ(one.m_texts.size(), 1u);
    EXPECT_EQ(two.m_texts.size(), 1u);
}

TEST(RPC, LocalMethodsRunInTheCallerToo)
{
    CLoopbackTable caller;
    CRPC peer;
    CStatusServer local(0), remote(0), notLocal(0);
    caller.RegisterMethod(L"Changed", &local, &CStatusServer::Nothing, true);
    CLoopbackTable other;
    other.RegisterMethod(L"Changed", &notLocal, &CStatusServer::Nothing, false);
    peer.RegisterMethod(L"Changed", &remote, &CStatusServer::Nothing);
    caller.m_peers = {&peer};
    ASSERT_EQ(CIPCMessage(L"Changed", &caller).Send(), RESULT_SUCCESS);
    EXPECT_EQ(local.m_calls, 1);
    EXPECT_EQ(remote.m_calls, 1);
    other.m_peers = {};
    ASSERT_EQ(CIPCMessage(L"Changed", &other).Send(), RESULT_SUCCESS);
    EXPECT_EQ(notLocal.m_calls, 0);
}

TEST(RPC, PlainTableHasNoTransport)
{
    CRPC table;
    unsigned long status = 7;
    CIPCMessage call(kGetStatus, &table);
    call.AddOut(status);
    EXPECT_EQ(call.Send(), RESULT_NOT_IMPLEMENTED);
    EXPECT_EQ(CIPCMessage(kGetStatus).Send(), RESULT_OBJECT_NOT_INIT);
}

TEST(RPC, EarlierRegistrationWinsAndRemovalByNameOrTarget)
{
    CLoopbackTable caller;
    CRPC peer;
    CStatusServer a(0), b(0);
    peer.RegisterMethod(L"Show", &a, &CStatusServer::Nothing);
    peer.RegisterMethod(L"Show", &b, &CStatusServer::Nothing);
    peer.RegisterMethod(L"Other", &b, &CStatusServer::Nothing);
    caller.m_peers = {&peer};
    ASSERT_EQ(CIPCMessage(L"Show", &caller).Send(), RESULT_SUCCESS);
    EXPECT_EQ(a.m_calls, 1);
    EXPECT_EQ(b.m_calls, 0);
    peer.UnregisterObject(&a);
    ASSERT_EQ(CIPCMessage(L"Show", &caller).Send(), RESULT_SUCCESS);
    EXPECT_EQ(b.m_calls, 1);
    peer.UnregisterMethod(L"Show");
    EXPECT_EQ(peer.GetMethodCount(), 1);
    EXPECT_EQ(peer.Dispatch(nullptr, 0), RESULT_FORMAT_INVALID);
}

TEST(RPC, AMethodMayRemoveItselfWhileItRuns)
{
    CLoopbackTable caller;
    CRPC peer;
    CStatusServer server(0);
    server.m_table = &peer;
    peer.RegisterMethod(L"Once", &server, &CStatusServer::RemovesItself);
    caller.m_peers = {&peer};
    ASSERT_EQ(CIPCMessage(L"Once", &caller).Send(), RESULT_SUCCESS);
    ASSERT_EQ(CIPCMessage(L"Once", &caller).Send(), RESULT_SUCCESS);
    EXPECT_EQ(server.m_calls, 1);
    EXPECT_EQ(peer.GetMethodCount(), 0);
}
