// Tests of the cipher context: the key derivation against results computed outside the program
// (SHA-1 of password + suffix, then openssl enc), the result codes of set-up and transfers,
// chaining across calls, and the single-word operations.
#include "crypto/ciphers/CipherContext.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "crypto/hashes/KeyDerivation.h"
#include "BothEngines.h"
#include "HexBytes.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

CVariant Bytes(const std::vector<uint8_t>& bytes)
{
    CVariant v;
    v.SetBinary(bytes.data(), int(bytes.size()));
    return v;
}

std::vector<uint8_t> BytesOf(const CVariant& v)
{
    const uint8_t* p = static_cast<const uint8_t*>(v.GetData());
    return p ? std::vector<uint8_t>(p, p + v.GetSize()) : std::vector<uint8_t>();
}

} // namespace

// Expected bytes: key = first 16 bytes of SHA-1(UTF-8 of password + "_KVR" or "_Quendrik"),
// then openssl enc -aes-128-cbc / -bf-cbc -K <key> -iv <iv> -nopad.
TEST(CipherContext, KeysAreDerivedFromPasswordAndSuffix)
{
    const struct { const char* name; const wchar_t* password; uint8_t id; const char* iv; const char* plain; const char* cipher; } rows[] = {
        {"aes", L"Geheim", CIPHER_AES, "000102030405060708090a0b0c0d0e0f",
         "456e637279707465642066696c6573215365636f6e6420626c6f636b2e2e2121",
         "a4266d10d3c2a28ca1c2533e4f3c13d85298244fe6d786ac515a1a79ac29ca84"},
        {"blowfish", L"Geheim", CIPHER_BLOWFISH, "0001020304050607", "426c6f776669736820646174612032342062797465732121",
         "3a3fa7339c0689bd8559595fca212ca4870053cb20fdaa9f"},
        // an empty password still derives a key: SHA-1 of the suffix alone
        {"aes, empty password", L"", CIPHER_AES, "00000000000000000000000000000000", "656d7074792070617373776f72642e2e",
         "8a818a2c49b65d342a5b988153c122f8"},
        {"blowfish, empty password", L"", CIPHER_BLOWFISH, "0000000000000000", "656d707479207077", "e02017992f0e9da3"},
        {"aes, accented letter", L"pass\x00E9", CIPHER_AES, "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",
         "616363656e746564206c657474657221", "faafda96941b1d3daeec178cf31d7c59"},
    };
    ForBothEngines([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const CVariant iv = Bytes(FromHex(row.iv));
            CCipherContext encrypt, decrypt;
            ASSERT_EQ(encrypt.Init(row.id, CIPHER_ENCRYPT, row.password, &iv, TEXT_FORM_UTF8), RESULT_SUCCESS);
            ASSERT_EQ(decrypt.Init(row.id, CIPHER_DECRYPT, row.password, &iv, TEXT_FORM_UTF8), RESULT_SUCCESS);
            CVariant buffer = Bytes(FromHex(row.plain));
            buffer.SetKey(7);
            ASSERT_EQ(encrypt.Encrypt(buffer), RESULT_SUCCESS);
            EXPECT_EQ(ToHex(BytesOf(buffer)), row.cipher);
            EXPECT_EQ(buffer.GetKey(), 7);
            ASSERT_EQ(decrypt.Decrypt(buffer), RESULT_SUCCESS);
            EXPECT_EQ(ToHex(BytesOf(buffer)), row.plain);
        }
    });
}

TEST(CipherContext, SetUpAndTransferResults)
{
    const CVariant iv8 = Bytes(std::vector<uint8_t>(8)), iv16 = Bytes(std::vector<uint8_t>(16));
    CVariant number;
    number.SetLong(8);
    const struct { const char* name; uint8_t id; int direction; const CVariant* iv; int result; } rows[] = {
        {"id 1", CIPHER_NONE, CIPHER_ENCRYPT, nullptr, RESULT_ENCRYPTION_NOT_SUPPORTED},
        {"id 3", 3, CIPHER_ENCRYPT, nullptr, RESULT_ENCRYPTION_UNKNOWN},
        {"16-byte IV to Blowfish", CIPHER_BLOWFISH, CIPHER_ENCRYPT, &iv16, RESULT_ENCRYPTION_INITVECTOR},
        {"8-byte IV to AES", CIPHER_AES, CIPHER_ENCRYPT, &iv8, RESULT_ENCRYPTION_INITVECTOR},
        {"IV that is a number", CIPHER_BLOWFISH, CIPHER_ENCRYPT, &number, RESULT_ENCRYPTION_INITVECTOR},
        {"AES direction 3", CIPHER_AES, 3, &iv16, RESULT_PARAMETER_INVALID},
        {"no IV: zeros", CIPHER_AES, CIPHER_DECRYPT, nullptr, RESULT_SUCCESS},
        {"Blowfish ignores the direction", CIPHER_BLOWFISH, 3, &iv8, RESULT_SUCCESS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CCipherContext context;
        EXPECT_EQ(context.Init(row.id, row.direction, L"pw", row.iv, TEXT_FORM_UTF8), row.result);
        EXPECT_EQ(context.GetId(), row.id);
    }

    uint8_t data[16] = {};
    CCipherContext context;
    EXPECT_EQ(context.EncryptBytes(data, 8), RESULT_OBJECT_NOT_INIT);
    ASSERT_EQ(context.Init(CIPHER_AES, CIPHER_ENCRYPT, L"pw", nullptr, TEXT_FORM_UTF8), RESULT_SUCCESS);
    EXPECT_EQ(context.EncryptBytes(data, 15), RESULT_ENCRYPTION_BLOCKSIZE);
    EXPECT_EQ(context.DecryptBytes(data, 16), RESULT_ENCRYPTION_ERROR);   // keyed for the other way
    ASSERT_EQ(context.Init(CIPHER_BLOWFISH, CIPHER_DECRYPT, L"pw", nullptr, TEXT_FORM_UTF8), RESULT_SUCCESS);
    EXPECT_EQ(context.DecryptBytes(data, 12), RESULT_ENCRYPTION_BLOCKSIZE);
    // a failed set-up leaves no usable key behind
    EXPECT_EQ(context.Init(CIPHER_AES, CIPHER_ENCRYPT, L"pw", &iv8, TEXT_FORM_UTF8), RESULT_ENCRYPTION_INITVECTOR);
    EXPECT_EQ(context.EncryptBytes(data, 16), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(CCipherContext::GetBlockSize(0), 8u);
    EXPECT_EQ(CCipherContext::GetBlockSize(1), 1u);
    EXPECT_EQ(CCipherContext::GetBlockSize(2), 16u);
    EXPECT_EQ(CCipherContext::GetBlockSize(3), 0u);
}

// The chain runs on across calls: three calls of one block equal one call of three.
TEST(CipherContext, CallsChainLikeOneCall)
{
    for (uint8_t id : {CIPHER_BLOWFISH, CIPHER_AES}) {
        SCOPED_TRACE(int(id));
        const uint32_t block = CCipherContext::GetBlockSize(id);
        std::vector<uint8_t> whole(3 * block), pieces;
        for (size_t i = 0; i < whole.size(); ++i)
            whole[i] = uint8_t(i * 29);
        pieces = whole;
        CCipherContext once, thrice;
        ASSERT_EQ(once.Init(id, CIPHER_ENCRYPT, L"chain", nullptr, TEXT_FORM_UTF8), RESULT_SUCCESS);
        ASSERT_EQ(thrice.Init(id, CIPHER_ENCRYPT, L"chain", nullptr, TEXT_FORM_UTF8), RESULT_SUCCESS);
        ASSERT_EQ(once.EncryptBytes(whole.data(), uint32_t(whole.size())), RESULT_SUCCESS);
        for (uint32_t at = 0; at < pieces.size(); at += block)
            ASSERT_EQ(thrice.EncryptBytes(pieces.data() + at, block), RESULT_SUCCESS);
        EXPECT_EQ(ToHex(pieces), ToHex(whole));
    }
}

// Characters outside the ANSI code page make the two text forms derive different keys.
TEST(CipherContext, TextFormsDeriveDifferentKeys)
{
    uint8_t utf8[kDerivedKeyBytes], ansi[kDerivedKeyBytes], plain[kDerivedKeyBytes];
    ASSERT_TRUE(DeriveKey(L"\x0416\x0436", CIPHER_AES, TEXT_FORM_UTF8, utf8));
    ASSERT_TRUE(DeriveKey(L"\x0416\x0436", CIPHER_AES, TEXT_FORM_ANSI, ansi));
    EXPECT_NE(ToHex(utf8, sizeof(utf8)), ToHex(ansi, sizeof(ansi)));
    // plain ASCII has one form
    ASSERT_TRUE(DeriveKey(L"abc", CIPHER_AES, TEXT_FORM_UTF8, utf8));
    ASSERT_TRUE(DeriveKey(L"abc", CIPHER_AES, TEXT_FORM_ANSI, plain));
    EXPECT_EQ(ToHex(utf8, sizeof(utf8)), ToHex(plain, sizeof(plain)));
    EXPECT_FALSE(DeriveKey(L"abc", CIPHER_NONE, TEXT_FORM_UTF8, utf8));
}

TEST(CipherContext, SingleWords)
{
    for (uint8_t id : {CIPHER_BLOWFISH, CIPHER_AES}) {
        SCOPED_TRACE(int(id));
        CVariant block;
        ASSERT_EQ(CCipherContext::EncryptWord(id, block, 0x12345678, L"word", nullptr), RESULT_SUCCESS);
        EXPECT_EQ(block.GetSize(), CCipherContext::GetBlockSize(id));
        uint32_t number = 0;
        ASSERT_EQ(CCipherContext::DecryptWord(id, block, L"word", nullptr, TEXT_FORM_UTF8, number), RESULT_SUCCESS);
        EXPECT_EQ(number, 0x12345678u);
        ASSERT_EQ(CCipherContext::DecryptWord(id, block, L"other", nullptr, TEXT_FORM_UTF8, number), RESULT_SUCCESS);
        EXPECT_NE(number, 0x12345678u);
    }
    CVariant block;
    uint32_t number = 0;
    EXPECT_EQ(CCipherContext::EncryptWord(CIPHER_NONE, block, 1, L"w", nullptr), RESULT_ENCRYPTION_NOT_SUPPORTED);
    EXPECT_EQ(CCipherContext::DecryptWord(3, block, L"w", nullptr, TEXT_FORM_UTF8, number), RESULT_ENCRYPTION_NOT_SUPPORTED);
}
