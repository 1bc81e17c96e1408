// Tests of the BSTR owners: the string is freed once on every way out, and a secret's
// characters are overwritten before it goes back to the allocator.
#include "core/com/Bstr.h"
#include <gtest/gtest.h>
#include <utility>

using namespace Velmorak::Com;

TEST(Bstr, CopyHoldsTheText)
{
    struct Row {
        const char* name;
        const wchar_t* text;
        const wchar_t* expected;
    } const rows[] = {{"text", L"secret", L"secret"}, {"empty", L"", L""}, {"null", nullptr, L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CBstr plain = CBstr::Copy(row.text);
        CSecretBstr secret = CSecretBstr::Copy(row.text);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(secret);
        EXPECT_STREQ(row.expected, plain.Text());
        EXPECT_STREQ(row.expected, secret.Text());
    }
    CBstr none;
    EXPECT_STREQ(L"", none.Text());
}

TEST(Bstr, WipeOverwritesEveryCharacter)
{
    // The allocator caches freed strings; a password freed without this stays readable there.
    BSTR text = SysAllocString(L"password");
    ASSERT_NE(nullptr, text);
    WipeBstr(text);
    EXPECT_EQ(8u, SysStringLen(text));
    for (UINT i = 0; i < 8; ++i)
        EXPECT_EQ(L'\0', text[i]) << i;
    SysFreeString(text);
    WipeBstr(nullptr); // nothing to wipe
}

TEST(Bstr, HandsOverWithoutFreeing)
{
    CSecretBstr first = CSecretBstr::Copy(L"password");
    BSTR text = first.Get();
    CSecretBstr second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(text, second.Get());
    BSTR detached = second.Detach();
    EXPECT_FALSE(second);
    EXPECT_STREQ(L"password", detached); // Detach neither wipes nor frees
    CSecretBstr again(detached);
    BSTR* slot = again.Receive();
    EXPECT_EQ(nullptr, *slot);
    *slot = SysAllocString(L"next");
    EXPECT_STREQ(L"next", again.Text());
}
