// Test helpers of the self-extractor: encrypted files put together record by record, by the
// format's description, so that tests can make files the suite's writer never writes (entry
// names that leave the folder, broken chunks, odd declared lengths).
#pragma once
#include "sfx/testing/SfxTesting.h"
#include "sfx/common/SfxDecryptor.h"
#include "sfx/common/SfxStream.h"
#include "crypto/primitives/AesCore.h"
#include "crypto/primitives/BlowfishCore.h"
#include "crypto/primitives/Sha1.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak {
namespace Sfx {

inline const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

inline std::string Text(uint16_t key, const std::string& text)
{
    return Record(110, key, uint32_t(text.size() + 1), std::string(1, char(text.size())) + text);
}

inline std::string Flag(uint16_t key, uint8_t value) { return Record(10, key, 1, std::string(1, char(value))); }

inline std::string List(uint16_t key, const std::vector<std::string>& children)
{
    std::string body = Count(uint32_t(children.size()));
    for (const std::string& child : children)
        body += child;
    return Record(2, key, uint32_t(body.size()), body);
}

// A file entry as the suite writes one: its list, then for a file the length and the bytes.
inline std::string Entry(uint8_t kind, const std::string& folder, const std::string& name, const std::string& bytes = "")
{
    const std::string list = List(0, {Flag(100, kind), Text(200, name), Text(201, folder)});
    return Record(3100, 0, 0, list + (kind == 0 ? Count(uint32_t(bytes.size())) + bytes : ""));
}

// The format's header list.
inline std::string Header(uint8_t cipher, uint8_t compression, const std::string& vector, uint32_t total = 0)
{
    std::vector<std::string> children = {Text(10, kSfxFormatMark), Flag(20, cipher), Flag(21, compression),
                                         Record(1, 25, uint32_t(vector.size()), vector)};
    if (total)
        children.push_back(Record(40, 30, 4, Count(total)));
    return List(0, children);
}

// Content bytes in compression blocks: stored (flag 0), or deflated where asked.
inline std::string Blocks(const std::string& content, bool deflate)
{
    std::string stream;
    for (size_t at = 0; at < content.size(); at += 65535) {
        std::string block = content.substr(at, 65535);
        uint8_t flag = 0;
        if (deflate) {
            uLongf size = compressBound(uLong(block.size()));
            std::string packed(size, '\0');
            if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, U8(block), uLong(block.size()), 6) == Z_OK) {
                block = packed.substr(0, size);
                flag = 1;
            }
        }
        stream += char(flag) + Count(uint32_t(block.size())) + block;
    }
    return stream;
}

struct Sealing {
    uint8_t cipher = SFX_CIPHER_AES;
    std::string vector = std::string(16, '\x5A');   // the vector the chains start from
    std::string password = "right";
    uint32_t chunk = 40000;                          // plain bytes a chunk
    uint32_t firstLength = 0;                        // declared in place of the first chunk's length
};

// Password check and chunks over the stream, by the format's description: each chunk a length
// block and its data, two CBC chains from the vector, the key from SHA-1 of password and suffix.
inline std::string Seal(const std::string& stream, const Sealing& s)
{
    const uint32_t block = s.cipher == SFX_CIPHER_AES ? 16 : 8;
    uint8_t digest[20];
    Encryption::CSha1::Digest(s.password.data(), s.password.size(), digest);
    std::string out{char(digest[0]), char(digest[1])};
    const std::string salted = s.password + (s.cipher == SFX_CIPHER_AES ? "_KVR" : "_Quendrik");
    Encryption::CSha1::Digest(salted.data(), salted.size(), digest);
    Encryption::CAes aes;
    Encryption::CBlowfish blowfish;
    EXPECT_TRUE(s.cipher == SFX_CIPHER_AES ? aes.SetKey(digest, 16, false) : blowfish.SetKey(digest, 16));
    uint8_t lengthChain[16], dataChain[16];
    memcpy(lengthChain, s.vector.data(), block);
    memcpy(dataChain, s.vector.data(), block);
    auto encrypt = [&](std::string& data, uint8_t* chain) {
        if (s.cipher == SFX_CIPHER_AES)
            aes.EncryptCbc(reinterpret_cast<uint8_t*>(&data[0]), data.size(), chain);
        else
            blowfish.EncryptCbc(reinterpret_cast<uint8_t*>(&data[0]), data.size(), chain);
    };
    for (size_t at = 0; at < stream.size(); at += s.chunk) {
        std::string data = stream.substr(at, s.chunk);
        std::string length = Count(at == 0 && s.firstLength ? s.firstLength : uint32_t(data.size()));
        length.resize(block, '\0');
        data.resize((data.size() + block - 1) / block * block, '\0');
        encrypt(length, lengthChain);
        encrypt(data, dataChain);
        out += length + data;
    }
    return out;
}

inline std::string Sealed(const std::string& content, const Sealing& s = Sealing(), uint8_t compression = 0)
{
    return Header(s.cipher, compression, s.vector) + Seal(Blocks(content, compression != 0), s);
}

} // namespace Sfx
} // namespace Velmorak
