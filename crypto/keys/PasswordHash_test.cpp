// Tests of the hashed password form: the suffix, the text-to-bytes rule, the digit form.
#include "crypto/keys/PasswordHash.h"
#include "crypto/keys/Password.h"
#include "crypto/hashes/Hash.h"
#include "core/variants/Variant.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace Velmorak;

// Expected values are `printf '<bytes>' | sha256sum` of the bytes the conversion rule gives,
// the password's bytes followed by the suffix "VELMORAK".
TEST(PasswordHash, MatchesSha256sumOfTheTextBytesAndTheSuffix)
{
    struct Row {
        const char* name;
        const wchar_t* text;
        const wchar_t* expected;
    } rows[] = {
        // the suffix alone
        {"empty", L"", L"017071ee95366a31f5d7f314973d9e624cb482604a9c4851a60e0d8c9e456442"},
        // 'abcVELMORAK'
        {"abc", L"abc", L"263aa0e0a9966f052eb03989e142b9feecf575c6d0f072c031739b3d60f5c14e"},
        // U+00E4 is no UTF-8 read byte-wise (E4 wants two continuation bytes): encoded, C3 A4
        {"a-umlaut", L"\x00E4", L"9bacf81d8198508fb2de0418113c1fa8c2ccf0569061f8c20078e60f9d5210b0"},
        // U+20AC is beyond a byte: E2 82 AC
        {"euro", L"\x20AC", L"af2472da9c84fe500c80414a6cacfcb3e73edf7d10e5b80ccca8be34e6dcbcde"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HashPasswordText(row.text), row.expected);
        CPassword password;
        password.SetPassword(row.text);
        EXPECT_EQ(password.GetHashedPassword(), row.expected);
    }
}

// U+00C3 U+00A4 are the bytes C3 A4 held one per character, as UTF-8 decoded with the wrong code
// page leaves them: the ANSI code page gives those bytes back instead of encoding them again, so
// the text hashes like U+00E4. Checked where the ANSI code page is 1252, as the rule is stated.
TEST(PasswordHash, Utf8HeldAsCharactersIsNotEncodedTwice)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "ANSI code page " << GetACP() << ", not 1252";
    const wchar_t* expected = L"9bacf81d8198508fb2de0418113c1fa8c2ccf0569061f8c20078e60f9d5210b0";
    EXPECT_EQ(HashPasswordText(L"\x00C3\x00A4"), expected);
    EXPECT_EQ(TStrW(L"\x00C3\x00A4").ToUTF8(), "\xC3\xA4");
    // a lone lead byte is no UTF-8: both characters are encoded (C3 83 C3 A4 ...)
    EXPECT_EQ(TStrW(L"\x00C3\x00E4").ToUTF8(), "\xC3\x83\xC3\xA4");
    EXPECT_EQ(TStrW(L"").ToUTF8(), "");
}

TEST(PasswordHash, SixtyFourLowerCaseDigitsAndTextDigestsAgree)
{
    const TStrW hash = HashPasswordText(L"Tr0ub4dor&3");
    ASSERT_EQ(hash.GetLength(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(wcschr(L"0123456789abcdef", hash.GetBuffer()[i])) << i;
    EXPECT_EQ(HashPasswordText(L"Tr0ub4dor&3"), hash);

    // DigestText: the UTF-8 form by default, the ANSI form with the narrow flag ('abc': sha256sum)
    CVariant digest;
    ASSERT_EQ(DigestText(L"abc", digest, 0, Encryption::kOidSha256), 0);
    const uint8_t abc[] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                           0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                           0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
    ASSERT_EQ(digest.GetSize(), sizeof(abc));
    EXPECT_EQ(memcmp(digest.GetData(), abc, sizeof(abc)), 0);
    CVariant narrow;
    ASSERT_EQ(DigestText(L"abc", narrow, 1, Encryption::kOidSha256), 0);
    EXPECT_EQ(memcmp(narrow.GetData(), abc, sizeof(abc)), 0);
    CVariant none;
    ASSERT_EQ(DigestText(L"abc", none, 0, L"1.2.3"), 0);
    EXPECT_EQ(none.GetType(), VARIANT_EMPTY);
}
