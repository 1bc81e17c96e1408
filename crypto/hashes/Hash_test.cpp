// Tests of CHash: FIPS 180-2 known answers chosen by object identifier, streaming in pieces,
// unknown identifiers, and agreement of the accelerated and portable SHA engines.
#include "crypto/hashes/Hash.h"
#include "core/variants/Variant.h"
#include "BothEngines.h"
#include "HexBytes.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

std::string DigestHex(const wchar_t* oid, const std::string& message)
{
    CHash hash{TStrW(oid)};
    EXPECT_EQ(hash.Compute(message.data(), message.size()), 0);
    return ToHex(hash.GetDigestBytes(), hash.GetDigestLength());
}

std::string PatternText(size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += char(i * 7 + 3);
    return text;
}

} // namespace

// FIPS 180-2 appendix examples; the 56-byte message spills its padding into a second block.
TEST(Hash, FipsExamplesByIdentifier)
{
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const struct { const char* name; const wchar_t* oid; std::string message; const char* digest; } rows[] = {
        {"sha1 abc", kOidSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1 empty", kOidSha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"sha1 two blocks", kOidSha1, twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"sha1 million a", kOidSha1, std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"sha256 abc", kOidSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha256 empty", kOidSha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"sha256 two blocks", kOidSha256, twoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"sha256 million a", kOidSha256, std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    EXPECT_STREQ(kOidSha1, L"1.3.14.3.2.26");
    EXPECT_STREQ(kOidSha256, L"2.16.840.1.101.3.4.2.1");
    ForBothEngines([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(DigestHex(row.oid, row.message), row.digest);
        }
    });
}

// Pieces that end inside, at and just past a block boundary take every branch of the buffering.
TEST(Hash, PiecesGiveTheSameDigestAsCompute)
{
    const std::string message = PatternText(1000);
    ForBothEngines([&] {
        for (const wchar_t* oid : {kOidSha1, kOidSha256}) {
            const std::string whole = DigestHex(oid, message);
            for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65)}) {
                SCOPED_TRACE(piece);
                CHash hash{TStrW(oid)};
                CHashContext context;
                hash.Begin(context);
                for (size_t at = 0; at < message.size(); at += piece)
                    hash.Update(context, message.data() + at, std::min(piece, message.size() - at));
                hash.Finish(context);
                EXPECT_EQ(ToHex(hash.GetDigestBytes(), hash.GetDigestLength()), whole);
            }
        }
    });
}

TEST(Hash, DigestAsValue)
{
    const CVariant sha1 = CHash::HashBuffer("abc", 3, kOidSha1);
    ASSERT_EQ(sha1.GetType(), VARIANT_BYTES);
    EXPECT_EQ(ToHex(static_cast<const uint8_t*>(sha1.GetData()), sha1.GetSize()), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(CHash::HashBuffer("abc", 3, kOidSha256).GetSize(), 32u);
    // an unknown identifier gives an empty value, which callers detect by its type
    EXPECT_EQ(CHash::HashBuffer("abc", 3, L"1.3.14.3.2.26 ").GetType(), VARIANT_EMPTY);
}

TEST(Hash, OtherIdentifiersSelectNothing)
{
    for (const wchar_t* oid : {L"1.3.14.3.2.26 ", L" 1.3.14.3.2.26", L"2.16.840.1.101.3.4.2.2", L"", L"SHA1"}) {
        CHash hash{TStrW(oid)};
        EXPECT_EQ(hash.GetDigestLength(), 0u);
        EXPECT_EQ(hash.Compute("abc", 3), 0);
        EXPECT_EQ(hash.GetDigestLength(), 0u);
    }
}

// The UTF-8 form of a password keeps text that already holds UTF-8 bytes; the ANSI form of a
// character outside the code page differs from its UTF-8 form.
TEST(Hash, HashStringUsesTheTextForm)
{
    CHash hash{TStrW(kOidSha1)};
    ASSERT_EQ(hash.HashString(L"abc", 0), 0);
    EXPECT_EQ(ToHex(hash.GetDigestBytes(), 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
    ASSERT_EQ(hash.HashString(L"abc", 1), 0);
    EXPECT_EQ(ToHex(hash.GetDigestBytes(), 20), "a9993e364706816aba3e25717850c26c9cd0d89d");

    ASSERT_EQ(hash.HashString(L"\x00E9", 0), 0);   // é as UTF-8: c3 a9
    const std::string utf8 = ToHex(hash.GetDigestBytes(), 20);
    EXPECT_EQ(utf8, DigestHex(kOidSha1, "\xC3\xA9"));
    ASSERT_EQ(hash.HashString(L"\x00C3\x00A9", 0), 0);   // the same two bytes held as wide text
    EXPECT_EQ(ToHex(hash.GetDigestBytes(), 20), utf8);
    ASSERT_EQ(hash.HashString(L"\x0416", 1), 0);   // Cyrillic Zhe has no ANSI form in 1252
    EXPECT_NE(ToHex(hash.GetDigestBytes(), 20), DigestHex(kOidSha1, "\xD0\x96"));
}

// The accelerated compression must agree with the portable one for every length around the
// block and padding boundaries.
TEST(Hash, EnginesAgreeOnEveryLength)
{
    if (!CpuHasShaNi())
        GTEST_SKIP() << "no SHA extensions on this processor";
    const std::string message = PatternText(300);
    for (const wchar_t* oid : {kOidSha1, kOidSha256}) {
        for (size_t n = 0; n <= message.size(); ++n) {
            const std::string fast = DigestHex(oid, message.substr(0, n));
            CPortableCodeScope portable;
            ASSERT_EQ(DigestHex(oid, message.substr(0, n)), fast) << n;
        }
    }
}
