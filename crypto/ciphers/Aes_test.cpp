// Known answers of the AES engines: FIPS-197 single blocks, the NIST SP 800-38A CBC example and
// CBC results that `openssl enc` gave for the same key and IV; chaining across calls.
#include "crypto/ciphers/Aes.h"
#include "BothEngines.h"
#include "HexBytes.h"
#include <gtest/gtest.h>

using namespace Velmorak::Encryption;

namespace {

struct CbcRow {
    const char* name;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
};

// NIST SP 800-38A F.2.1, then rows produced with
//   openssl enc -aes-128-cbc -K <key> -iv <iv> -nopad
const CbcRow kCbcRows[] = {
    {"SP 800-38A F.2.1", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"openssl: three blocks of text", "00112233445566778899aabbccddeeff", "0f0e0d0c0b0a09080706050403020100",
     "54686520717569636b2062726f776e20666f78206a756d7073206f76657220746865206c617a7920646f672e2e2e2e2e",
     "1da882ff7d81c19260aa4a07fd2fbef87961fcc2d85b4037fc25a7d9c314046cdcf39496caba9dca1e81e72853705e90"},
    // equal plaintext blocks: only the chain makes the ciphertext blocks differ
    {"openssl: five zero blocks", "8f3a1c0d5e6b7a290415263748596a7b", "5a5a5a5a000000001111111122222222",
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
     "51499ab70767c948c100be2329d484aff83cfcd9837482de638032d1addf794e8d7f113a171e5034"
     "2e27a4b8365098460f595025fcb5e56aad74ce0e43fa458659dbdc55750c24b36baf2da18329d74d"},
    // nine blocks: one group of the interleaved decryption (eight blocks, six on 32-bit x86) and
    // the blocks after it
    {"openssl: nine blocks", "ffffffffffffffffffffffffffffffff", "ffffffffffffffffffffffffffffffff",
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f"
     "303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f"
     "606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f808182838485868788898a8b8c8d8e8f",
     "4cc488d353700df8678fd1028b952c73bad8db016eec71f5fa0ff7c2c06af212a9f5b95ebaa2e5d06c21942ec5c8d560"
     "632dd6aa72b2f2a916d1f3966c10d4694b4827cad511018587171e970f0cdee9b91f50cddcbc30e69c10aaaab2ca0a74"
     "178a444f2cb8363b6926df401063f5e33fbab78f667b8211bbb9610e719f66e887e9c5c83563134aff5111a65e88dcdf"},
};

} // namespace

// FIPS-197 appendix B and C.1-C.3: one block each way for every key length.
TEST(Aes, Fips197Blocks)
{
    const struct { const char* name; const char* key; const char* plain; const char* cipher; } rows[] = {
        {"B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        {"C.1 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"C.2 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    ForBothEngines([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const auto key = FromHex(row.key), plain = FromHex(row.plain);
            uint8_t out[16], back[16];
            CAes encrypt, decrypt;
            ASSERT_TRUE(encrypt.SetKey(key.data(), key.size(), false));
            ASSERT_TRUE(decrypt.SetKey(key.data(), key.size(), true));
            EXPECT_EQ(encrypt.IsAccelerated(), CpuHasAesNi());
            encrypt.ProcessBlock(plain.data(), out);
            EXPECT_EQ(ToHex(out, 16), row.cipher);
            decrypt.ProcessBlock(out, back);
            EXPECT_EQ(ToHex(back, 16), row.plain);
        }
    });
}

TEST(Aes, CbcMatchesPublishedAndOpensslResults)
{
    ForBothEngines([&] {
        for (const auto& row : kCbcRows) {
            SCOPED_TRACE(row.name);
            const auto key = FromHex(row.key), iv = FromHex(row.iv);
            auto data = FromHex(row.plain);
            CAes encrypt, decrypt;
            ASSERT_TRUE(encrypt.SetKey(key.data(), key.size(), false));
            ASSERT_TRUE(decrypt.SetKey(key.data(), key.size(), true));
            uint8_t chain[16];
            std::copy(iv.begin(), iv.end(), chain);
            encrypt.EncryptCbc(data.data(), data.size(), chain);
            EXPECT_EQ(ToHex(data), row.cipher);
            EXPECT_EQ(ToHex(chain, 16), ToHex(data.data() + data.size() - 16, 16));   // last block
            std::copy(iv.begin(), iv.end(), chain);
            decrypt.DecryptCbc(data.data(), data.size(), chain);
            EXPECT_EQ(ToHex(data), row.plain);
        }
    });
}

// The chain value carries over between calls, so a stream processed in pieces equals the same
// stream processed at once, in both directions.
TEST(Aes, PiecesChainLikeOneCall)
{
    const CbcRow& row = kCbcRows[3];
    const auto key = FromHex(row.key), iv = FromHex(row.iv);
    ForBothEngines([&] {
        CAes encrypt, decrypt;
        ASSERT_TRUE(encrypt.SetKey(key.data(), key.size(), false));
        ASSERT_TRUE(decrypt.SetKey(key.data(), key.size(), true));
        for (size_t piece : {size_t(16), size_t(48), size_t(128)}) {
            SCOPED_TRACE(piece);
            auto data = FromHex(row.plain);
            uint8_t chain[16];
            std::copy(iv.begin(), iv.end(), chain);
            for (size_t at = 0; at < data.size(); at += piece)
                encrypt.EncryptCbc(data.data() + at, std::min(piece, data.size() - at), chain);
            EXPECT_EQ(ToHex(data), row.cipher);
            std::copy(iv.begin(), iv.end(), chain);
            for (size_t at = 0; at < data.size(); at += piece)
                decrypt.DecryptCbc(data.data() + at, std::min(piece, data.size() - at), chain);
            EXPECT_EQ(ToHex(data), row.plain);
        }
    });
}

TEST(Aes, RefusesOtherKeyLengths)
{
    const uint8_t key[33] = {};
    CAes aes;
    for (size_t n : {size_t(0), size_t(8), size_t(15), size_t(17), size_t(33)})
        EXPECT_FALSE(aes.SetKey(key, n, false)) << n;
    // without a key nothing is touched
    uint8_t data[16] = {1}, chain[16] = {};
    aes.EncryptCbc(data, sizeof(data), chain);
    EXPECT_EQ(data[0], 1);
}
