// Known answers of the Blowfish engine: the published test vectors of the cipher's reference
// set, the published CBC example, and CBC results that `openssl enc` gave for the same key/IV.
#include "crypto/ciphers/Blowfish.h"
#include "BothEngines.h"
#include "HexBytes.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace Velmorak::Encryption;

// Single blocks from Eric Young's published Blowfish vectors (8-byte keys), and Bruce
// Schneier's with the 26-letter alphabet as key.
TEST(Blowfish, PublishedBlockVectors)
{
    const struct { const char* key; const char* plain; const char* cipher; } rows[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
        {"6162636465666768696a6b6c6d6e6f707172737475767778797a", "424c4f5746495348", "324ed0fef413a203"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const auto key = FromHex(row.key), plain = FromHex(row.plain);
        CBlowfish bf;
        ASSERT_TRUE(bf.SetKey(key.data(), key.size()));
        uint8_t out[8], back[8];
        bf.EncryptBlock(plain.data(), out);
        EXPECT_EQ(ToHex(out, 8), row.cipher);
        bf.DecryptBlock(out, back);
        EXPECT_EQ(ToHex(back, 8), row.plain);
    }
}

TEST(Blowfish, CbcMatchesPublishedAndOpensslResults)
{
    const struct { const char* name; const char* key; const char* iv; const char* plain; const char* cipher; } rows[] = {
        // the reference set's CBC example: "7654321 Now is the time for " with its terminator
        {"published CBC", "0123456789abcdeff0e1d2c3b4a59687", "fedcba9876543210",
         "37363534333231204e6f77206973207468652074696d6520666f722000000000",
         "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc"},
        // openssl enc -provider legacy -provider default -bf-cbc -K <key> -iv <iv> -nopad
        {"openssl: one block", "0123456789abcdeffedcba9876543210", "0001020304050607", "5468652071756963",
         "35618f1166c1454f"},
        {"openssl: five blocks", "8f3a1c0d5e6b7a290415263748596a7b", "1122334455667788",
         "426c6f776669736820696e20434243206d6f64652c206669766520626c6f636b732e2e2e2e2e2e2e",
         "02b424009ba329a2e41ad77fdfcfc7982b397926fbfbc065b88e2710100de4ded37331909dd176f1"},
        {"openssl: zero key, zero IV", "00000000000000000000000000000000", "0000000000000000",
         "000000000000000000000000000000000000000000000000", "4ef997456198dd78e1c030e74c14d26153e3b2a5a3bc297f"},
    };
    ForBothEngines([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const auto key = FromHex(row.key), iv = FromHex(row.iv);
            auto data = FromHex(row.plain);
            CBlowfish bf;
            ASSERT_TRUE(bf.SetKey(key.data(), key.size()));
            uint8_t chain[8];
            memcpy(chain, iv.data(), 8);
            bf.EncryptCbc(data.data(), data.size(), chain);
            EXPECT_EQ(ToHex(data), row.cipher);
            EXPECT_EQ(ToHex(chain, 8), ToHex(data.data() + data.size() - 8, 8));
            // at once (four blocks side by side, then single ones) and in one-block pieces,
            // which checks that the chain carries over between calls
            auto whole = data;
            memcpy(chain, iv.data(), 8);
            bf.DecryptCbc(whole.data(), whole.size(), chain);
            EXPECT_EQ(ToHex(whole), row.plain);
            memcpy(chain, iv.data(), 8);
            for (size_t at = 0; at < data.size(); at += 8)
                bf.DecryptCbc(data.data() + at, 8, chain);
            EXPECT_EQ(ToHex(data), row.plain);
        }
    });
}

// Keys past 72 bytes are cut: only the first 72 bytes count.
TEST(Blowfish, KeysAreCutAt72Bytes)
{
    uint8_t key[80];
    for (int i = 0; i < 80; ++i)
        key[i] = uint8_t(i * 13);
    CBlowfish a, b, c;
    ASSERT_TRUE(a.SetKey(key, 72));
    ASSERT_TRUE(b.SetKey(key, 80));
    ASSERT_TRUE(c.SetKey(key, 71));
    const uint8_t plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t x[8], y[8], z[8];
    a.EncryptBlock(plain, x);
    b.EncryptBlock(plain, y);
    c.EncryptBlock(plain, z);
    EXPECT_EQ(ToHex(x, 8), ToHex(y, 8));
    EXPECT_NE(ToHex(x, 8), ToHex(z, 8));
    EXPECT_FALSE(a.SetKey(key, 0));
    EXPECT_FALSE(a.IsReady());
}
