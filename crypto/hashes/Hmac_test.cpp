// Tests of HMAC-SHA-256 and PBKDF2-HMAC-SHA-256 against published vectors, on both SHA engines.
#include "crypto/hashes/Hmac.h"
#include "BothEngines.h"
#include "HexBytes.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak::Encryption;

// RFC 4231 test cases 1, 2 and 6 (a key longer than the block is hashed first); the split
// update shows that data arriving in pieces gives the same tag. Tags are compared in constant
// time: a difference at either end counts.
TEST(Hmac, Rfc4231Vectors)
{
    const struct { const char* name; std::string key; std::string data; const char* tag; } rows[] = {
        {"case 1", std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 6", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    ForBothEngines([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            uint8_t tag[32];
            CHmacSha256::Compute(row.key.data(), row.key.size(), row.data.data(), row.data.size(), tag);
            EXPECT_EQ(ToHex(tag, sizeof(tag)), row.tag);
            CHmacSha256 mac(row.key.data(), row.key.size());
            mac.Update(row.data.data(), 3);
            mac.Update(row.data.data() + 3, row.data.size() - 3);
            mac.Final(tag);
            EXPECT_EQ(ToHex(tag, sizeof(tag)), row.tag);
            // the object starts over after Final
            mac.Update(row.data.data(), row.data.size());
            mac.Final(tag);
            EXPECT_EQ(ToHex(tag, sizeof(tag)), row.tag);
        }
    });
    EXPECT_TRUE(EqualInConstantTime("abcd", "abcd", 4));
    EXPECT_FALSE(EqualInConstantTime("abcd", "abce", 4));
    EXPECT_FALSE(EqualInConstantTime("xbcd", "abcd", 4));
    EXPECT_TRUE(EqualInConstantTime("a", "b", 0));
}

// Vectors as Python's hashlib.pbkdf2_hmac gives them (the first two are the widely published
// SHA-256 counterparts of RFC 6070; the last is RFC 7914 section 11): several iterations, an
// output that spans two blocks and ends inside the second.
TEST(Hmac, Pbkdf2Vectors)
{
    const struct { const char* name; std::string password; std::string salt; uint32_t iterations; size_t length; const char* key; } rows[] = {
        {"one iteration", "password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"4096 iterations", "password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"two blocks, partial", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {"rfc 7914", "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    ForBothEngines([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            std::vector<uint8_t> key(row.length);
            ASSERT_TRUE(Pbkdf2HmacSha256(row.password.data(), row.password.size(), row.salt.data(), row.salt.size(),
                                         row.iterations, key.data(), key.size()));
            EXPECT_EQ(ToHex(key.data(), key.size()), row.key);
        }
    });
    uint8_t out[4];
    EXPECT_FALSE(Pbkdf2HmacSha256("p", 1, "s", 1, 0, out, sizeof(out))) << "zero iterations derive nothing";
}
