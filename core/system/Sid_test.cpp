// Tests of SidToText: the buffer-size contract and both authority forms.
#include "core/system/Sid.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

// An identifier built in place, freed with FreeSid.
struct Sid {
    Sid(SID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD a0, DWORD a1 = 0, DWORD a2 = 0)
    {
        AllocateAndInitializeSid(&authority, count, a0, a1, a2, 0, 0, 0, 0, 0, &m_sid);
    }
    ~Sid() { FreeSid(m_sid); }
    PSID m_sid = nullptr;
};

} // namespace

TEST(Sid, TextForms)
{
    const struct { const char* name; SID_IDENTIFIER_AUTHORITY authority; BYTE count; DWORD a0, a1, a2; const wchar_t* text; } rows[] = {
        {"local system", SECURITY_NT_AUTHORITY, 1, 18, 0, 0, L"S-1-5-18"},
        {"administrators", SECURITY_NT_AUTHORITY, 2, 32, 544, 0, L"S-1-5-32-544"},
        {"large sub-authorities", SECURITY_NT_AUTHORITY, 3, 21, 4294967295u, 1000, L"S-1-5-21-4294967295-1000"},
        {"authority in the low four bytes", {{0, 0, 0x12, 0x34, 0x56, 0x78}}, 1, 1, 0, 0, L"S-1-305419896-1"},
        {"authority beyond 32 bits", {{0, 1, 0, 0, 0, 0xAB}}, 1, 7, 0, 0, L"S-1-0x0001000000ab-7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Sid sid(row.authority, row.count, row.a0, row.a1, row.a2);
        ASSERT_NE(sid.m_sid, nullptr);
        wchar_t buffer[128];
        DWORD size = sizeof(buffer);
        ASSERT_TRUE(SidToText(sid.m_sid, buffer, &size));
        EXPECT_EQ(std::wstring(buffer), row.text);
        EXPECT_EQ(size, wcslen(row.text)) << "characters, without the terminator";
    }
}

TEST(Sid, BufferOneByteShortReportsTheSizeInBytes)
{
    Sid system(SECURITY_NT_AUTHORITY, 1, SECURITY_LOCAL_SYSTEM_RID);
    wchar_t buffer[40];
    DWORD size = 79;
    SetLastError(0);
    EXPECT_FALSE(SidToText(system.m_sid, buffer, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 80u);
    EXPECT_TRUE(SidToText(system.m_sid, buffer, &size));
    EXPECT_EQ(std::wstring(buffer), L"S-1-5-18");
}

TEST(Sid, InvalidIdentifierLeavesTheErrorAlone)
{
    BYTE garbage[16] = {7, 0xFF};
    wchar_t buffer[64];
    DWORD size = sizeof(buffer);
    SetLastError(1234);
    EXPECT_FALSE(SidToText(garbage, buffer, &size));
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_EQ(size, DWORD(sizeof(buffer)));
}
