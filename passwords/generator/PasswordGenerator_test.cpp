// Tests of the password generator's algorithm: alphabets, the mapping of bytes to characters,
// the rejection of bytes that would favour some characters, and the strength of the options.
#include "passwords/generator/PasswordGenerator.h"
#include "core/variants/Variant.h"
#include "crypto/keys/RandomPool.h"
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <vector>

using namespace Velmorak;

namespace {

CVariant Bytes(const std::vector<uint8_t>& bytes)
{
    CVariant value;
    value.SetBinary(bytes.data(), int(bytes.size()));
    return value;
}

CGeneratePasswordOptions Options(int length, int small, int capitals, int numbers, int specials)
{
    CGeneratePasswordOptions options;
    options.length = length;
    options.useSmall = small;
    options.useCapitals = capitals;
    options.useNumbers = numbers;
    options.useSpecials = specials;
    return options;
}

} // namespace

TEST(PasswordGenerator, StrengthOfTheOptions)
{
    const struct {
        const char* name;
        CGeneratePasswordOptions options;
        unsigned bits;
    } rows[] = {
        {"defaults", CGeneratePasswordOptions(), 31},         // 5 x log2 79 = 31.5
        {"digits, 5", Options(5, 0, 0, 1, 0), 16},           // 5 x log2 10 = 16.6
        {"all, 20", Options(20, 1, 1, 1, 1), 126},           // 20 x log2 79 = 126.07
        {"all, 21", Options(21, 1, 1, 1, 1), 132},           // shown capped at 128 by the page
        {"length 0", Options(0, 1, 1, 1, 1), 0},
        {"no class", Options(12, 0, 0, 0, 0), 0},
        {"capitals, specials", Options(10, 0, 1, 0, 1), 54}, // 10 x log2 44 = 54.6
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EstimateGeneratedStrength(row.options), row.bits);
    }
}

TEST(PasswordGenerator, AlphabetsLeaveOutTheAmbiguousLetters)
{
    const TStrW all = GeneratorAlphabet(CGeneratePasswordOptions());
    ASSERT_EQ(all.GetLength(), 79);
    EXPECT_EQ(all.Find(L"l"), -1);
    EXPECT_EQ(all.Find(L"I"), -1);
    EXPECT_EQ(all.Find(L"\""), -1);
    EXPECT_EQ(GeneratorAlphabet(Options(1, 0, 0, 1, 0)), L"1234567890");
    EXPECT_EQ(GeneratorAlphabet(Options(1, 0, 0, 1, 1)).GetLength(), 29);
    // 200 with the full alphabet selects alphabet[42], the 18th capital letter
    EXPECT_EQ(GeneratePassword(CGeneratePasswordOptions(), Bytes({200, 0, 1, 23, 25})), L"SabyA");
    // a thousand passwords from the pool never hold 'l' or 'I'
    for (int i = 0; i < 1000; ++i) {
        const TStrW password = GeneratePassword(Options(20, 1, 1, 1, 1), GetRandomData(20));
        ASSERT_EQ(password.GetLength(), 20);
        ASSERT_EQ(password.Find(L"l"), -1);
        ASSERT_EQ(password.Find(L"I"), -1);
    }
}

TEST(PasswordGenerator, UnusableInputGivesNoPassword)
{
    EXPECT_TRUE(GeneratePassword(Options(5, 1, 1, 1, 1), Bytes({1, 2, 3, 4})).IsEmpty()) << "too few bytes";
    EXPECT_TRUE(GeneratePassword(Options(0, 1, 1, 1, 1), Bytes({1, 2, 3})).IsEmpty());
    EXPECT_TRUE(GeneratePassword(Options(3, 0, 0, 0, 0), Bytes({1, 2, 3})).IsEmpty());
    CVariant text;
    text.SetString(L"abcdef");
    EXPECT_TRUE(GeneratePassword(Options(3, 1, 1, 1, 1), text).IsEmpty()) << "no byte value";
    // a rejected byte and a source that has nothing more
    EXPECT_TRUE(GeneratePassword(Options(1, 1, 1, 1, 1), Bytes({255}), [](uint8_t*, size_t) { return false; })
                    .IsEmpty());
}

// Byte mod 79 would give the first 256 mod 79 = 19 characters four chances in 256 and the others
// three: of every byte value once, the accepted ones give each character equally often and the
// rest are replaced from the source.
TEST(PasswordGenerator, EveryCharacterIsEquallyLikely)
{
    std::vector<uint8_t> all;
    for (int b = 0; b < 256; ++b)
        all.push_back(uint8_t(b));
    const struct {
        const char* name;
        CGeneratePasswordOptions options;
    } rows[] = {
        {"all classes", Options(256, 1, 1, 1, 1)},
        {"digits", Options(256, 0, 0, 1, 0)},
        {"letters", Options(256, 1, 1, 0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW alphabet = GeneratorAlphabet(row.options);
        const int n = alphabet.GetLength();
        // rejected bytes are replaced from the source, which here always gives the last character
        int calls = 0;
        const TStrW password = GeneratePassword(row.options, Bytes(all), [&calls, n](uint8_t* out, size_t count) {
            ++calls;
            memset(out, n - 1, count);
            return true;
        });
        ASSERT_EQ(password.GetLength(), 256);
        const int accepted = 256 - 256 % n;
        EXPECT_EQ(calls, 256 - accepted);
        std::map<wchar_t, int> counts;
        for (int i = 0; i < 256; ++i)
            ++counts[password.GetBuffer()[i]];
        ASSERT_EQ(int(counts.size()), n);
        for (int i = 0; i < n; ++i) {
            const int replaced = i == n - 1 ? 256 - accepted : 0;
            EXPECT_EQ(counts[alphabet.GetBuffer()[i]], accepted / n + replaced) << i;
        }
    }
}
