// Tests of CMemoryMapping: a new mapping starts zero-filled, a second creator keeps the bytes.
#include "core/system/MemoryMapping.h"
#include <cstdio>
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

std::wstring UniqueName(const wchar_t* what)
{
    wchar_t name[128];
    swprintf(name, 128, L"Velmorak.Test.%s.%lu.%lu", what, GetCurrentProcessId(), GetTickCount());
    return name;
}

} // namespace

TEST(MemoryMapping, NewStartsZeroAndExistingKeepsBytes)
{
    std::wstring name = UniqueName(L"Mapping");
    CMemoryMapping first;
    ASSERT_EQ(first.Create(name.c_str(), 64), 0);
    EXPECT_FALSE(first.Existed());
    const unsigned char* bytes = static_cast<const unsigned char*>(first.Data());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    memcpy(first.Data(), "shared", 7);

    CMemoryMapping second;
    ASSERT_EQ(second.Create(name.c_str(), 64), 0);
    EXPECT_TRUE(second.Existed());
    EXPECT_STREQ(static_cast<const char*>(second.Data()), "shared");
    EXPECT_NE(second.Close(), 0);
    EXPECT_EQ(second.Data(), nullptr);
    EXPECT_EQ(second.Close(), 0); // nothing held any more
}

TEST(MemoryMapping, FailureLeavesNothing)
{
    CMemoryMapping mapping;
    // A size of 0 without a file cannot be mapped.
    EXPECT_EQ(mapping.Create(UniqueName(L"Empty").c_str(), 0), 1);
    EXPECT_EQ(mapping.Handle(), nullptr);
    EXPECT_EQ(mapping.Data(), nullptr);
}
