// The reader of the tracking service's reply block and the request's target, and the security
// the command pipe is created with.
#include "theftsrv/PipeServer.h"
#include "theftsrv/Reporter.h"
#include "theftsrv/TheftState.h"
#include "core/registry/Registry.h"
#include <gtest/gtest.h>
#include <aclapi.h>
#include <sddl.h>
#include <atomic>
#include <string>

namespace Velmorak {
namespace TheftSrv {
namespace {

std::wstring Word(const TStrW& lastResult)
{
    const std::wstring text(lastResult.GetBuffer() ? lastResult.GetBuffer() : L"");
    return text.substr(text.find_last_of(L' ', text.size() - 1) + 1);
}

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

class ReportReply : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    void Clean()
    {
        State().Reset();
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kConfigKey);
    }
};

// Every reply shape: what becomes the last result, what is stored, and whether the report
// counts as delivered.
TEST_F(ReportReply, BlockValuesAndOutcome)
{
    const std::wstring longGuid(kMaxGuidLength + 1, L'a');
    const std::wstring maxGuid(kMaxGuidLength, L'b');
    const struct {
        const char* name;
        std::wstring reply;
        bool delivered;
        const wchar_t* word;
        std::wstring guid;
        const wchar_t* saveTime;
    } rows[] = {
        {"ok", L"HTTP/1.0 200 OK\r\nX: y\r\n\r\n[AntiTheft]\r\nstatus=ok\r\nguid=abc\r\nlogdays=30\r\n", true, L"OK",
         L"abc", L"30"},
        {"no status reads as ok", L"H\r\n\r\n[AntiTheft]\r\nlogdays=7\r\nguid={A-1}\r\n", true, L"OK", L"{A-1}", L"7"},
        {"value up to the end of the text", L"H\r\n\r\n[AntiTheft]\r\nguid=abc\r\nlogdays=45", true, L"OK", L"abc",
         L"45"},
        {"the longest GUID", L"H\r\n\r\n[AntiTheft]\r\nguid=" + maxGuid + L"\r\n", true, L"OK", maxGuid, L""},
        {"other status", L"H\r\n\r\n[AntiTheft]\r\nstatus=OK\r\nguid=abc\r\n", true, L"UNEXPECTED", L"", L""},
        {"no block", L"HTTP/1.0 404 Not Found\r\n\r\nnothing here", false, L"UNEXPECTED", L"", L""},
        {"block without its line end", L"H\r\n\r\n[AntiTheft]", false, L"UNEXPECTED", L"", L""},
        {"GUID too long", L"H\r\n\r\n[AntiTheft]\r\nguid=" + longGuid + L"\r\nlogdays=30\r\n", true, L"UNEXPECTED",
         L"", L""},
        {"GUID with a query separator", L"H\r\n\r\n[AntiTheft]\r\nguid=a&guid=b\r\nlogdays=30\r\n", true,
         L"UNEXPECTED", L"", L""},
        {"GUID with a path", L"H\r\n\r\n[AntiTheft]\r\nguid=../x\r\n", true, L"UNEXPECTED", L"", L""},
        {"logdays not a number", L"H\r\n\r\n[AntiTheft]\r\nguid=abc\r\nlogdays=30 days\r\n", true, L"UNEXPECTED",
         L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Clean();
        EXPECT_EQ(ParseReportReply(TStrW(row.reply.c_str())), row.delivered);
        EXPECT_EQ(Word(State().LastResult()), row.word);
        EXPECT_EQ(W(State().Guid()), row.guid);
        EXPECT_EQ(W(State().UrlSaveTime()), row.saveTime);
        TStrW stored;
        if (RegistryReadString(HKEY_LOCAL_MACHINE, kConfigKey, L"Guid", stored) != 0)
            stored.Empty();
        EXPECT_EQ(W(stored), row.guid);
        EXPECT_EQ(State().deprecated.load(), 0);
    }
}

// "deprecated" is kept for good, and the rest of the block is not read.
TEST_F(ReportReply, Deprecated)
{
    EXPECT_TRUE(ParseReportReply(L"H\r\n\r\n[AntiTheft]\r\nguid=abc\r\nstatus=deprecated\r\nlogdays=3\r\n"));
    EXPECT_EQ(Word(State().LastResult()), L"DEPRECATED");
    EXPECT_EQ(State().deprecated.load(), 1);
    EXPECT_TRUE(State().Guid().IsEmpty());
    DWORD value = 0;
    ASSERT_EQ(RegistryReadDWORD(HKEY_LOCAL_MACHINE, kConfigKey, L"ServiceDeprecated", value), 0);
    EXPECT_EQ(value, 1u);
}

// The pipe server reads the texts that the reporter replaces at the same time: a reader sees a
// whole old or a whole new text, never a freed or half-replaced one.
const std::wstring kShortText(40, L's'), kLongText(700, L'l');
std::atomic<bool> g_replaced;

DWORD WINAPI ReplaceTexts(void*)
{
    for (int i = 0; i < 20000; ++i)
        State().SetLastResult(TStrW((i % 2 ? kShortText : kLongText).c_str()));
    g_replaced = true;
    return 0;
}

TEST(SharedState, TextsReplacedWhileRead)
{
    const std::wstring& kShort = kShortText;
    const std::wstring& kLong = kLongText;
    std::atomic<bool>& done = g_replaced;
    done = false;
    State().Reset();
    HANDLE writer = CreateThread(nullptr, 0, &ReplaceTexts, nullptr, 0, nullptr);
    ASSERT_NE(writer, nullptr);
    int torn = 0, reads = 0;
    while (!done) {
        const std::wstring text = W(State().LastResult());
        ++reads;
        if (!text.empty() && text != kShort && text != kLong)
            ++torn;
    }
    WaitForSingleObject(writer, INFINITE);
    CloseHandle(writer);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    State().Reset();
}

// The address as the front end stores it (without "http://"): host, port, Host line and path.
TEST(ReportTarget, AddressParts)
{
    const struct {
        const wchar_t* address;
        const wchar_t* guid;
        bool valid;
        const wchar_t* host;
        unsigned short port;
        const wchar_t* hostLine;
        const wchar_t* path;
    } rows[] = {
        {L"example.com/track/?area=x", L"abc", true, L"example.com", 80, L"example.com",
         L"/track/?area=x&guid=abc&version=8.0"},
        {L"example.com", L"", true, L"example.com", 80, L"example.com", L"/?guid=&version=8.0"},
        {L"127.0.0.1:8080/?a=b", L"{1-2}", true, L"127.0.0.1", 8080, L"127.0.0.1:8080",
         L"/?a=b&guid=%7B1-2%7D&version=8.0"},
        {L"host:80", L"a b&c=d", true, L"host", 80, L"host:80", L"/?guid=a%20b%26c%3Dd&version=8.0"},
        {L"host:/x", L"", false, nullptr, 0, nullptr, nullptr},
        {L"host:65536/x", L"", false, nullptr, 0, nullptr, nullptr},
        {L"host:0", L"", false, nullptr, 0, nullptr, nullptr},
        {L"host:8o/x", L"", false, nullptr, 0, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.address)));
        CReportTarget target;
        ASSERT_EQ(MakeReportTarget(row.address, row.guid, target), row.valid);
        if (!row.valid)
            continue;
        EXPECT_EQ(W(target.host), row.host);
        EXPECT_EQ(target.port, row.port);
        EXPECT_EQ(W(target.hostLine), row.hostLine);
        EXPECT_EQ(W(target.path), row.path);
    }
}

// The pipe's attributes: not inherited by programs the service starts, and a DACL that lets
// only SYSTEM and administrators change settings, local users ask, and network logons nothing.
TEST(PipeSecurity, AttributesAndDacl)
{
    CPipeSecurity security;
    SECURITY_ATTRIBUTES* attributes = security.Attributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_FALSE(attributes->bInheritHandle);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(dacl, nullptr) << "a NULL DACL lets everyone in";
    const struct {
        BYTE type;
        WELL_KNOWN_SID_TYPE sid;
        ACCESS_MASK mask;
    } expected[] = {
        {ACCESS_DENIED_ACE_TYPE, WinNetworkSid, GENERIC_ALL},
        {ACCESS_ALLOWED_ACE_TYPE, WinLocalSystemSid, GENERIC_ALL},
        {ACCESS_ALLOWED_ACE_TYPE, WinBuiltinAdministratorsSid, GENERIC_ALL},
        {ACCESS_ALLOWED_ACE_TYPE, WinInteractiveSid, FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES},
    };
    ASSERT_EQ(dacl->AceCount, sizeof(expected) / sizeof(expected[0]));
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        SCOPED_TRACE(i);
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ace->Header.AceType, expected[i].type);
        EXPECT_EQ(ace->Mask, expected[i].mask);
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof(sid);
        ASSERT_TRUE(CreateWellKnownSid(expected[i].sid, nullptr, sid, &size));
        EXPECT_TRUE(EqualSid(&ace->SidStart, sid));
    }
}

} // namespace
} // namespace TheftSrv
} // namespace Velmorak
