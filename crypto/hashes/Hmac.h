// HMAC-SHA-256 (RFC 2104) and the password-based key derivation PBKDF2-HMAC-SHA-256 (RFC 8018).
#pragma once
#include "crypto/hashes/Sha256.h"
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {

// A keyed SHA-256 over data that may arrive in pieces. Key and pads are wiped when it goes.
class CHmacSha256 {
public:
    static const size_t kDigestSize = CSha256::kDigestSize;

    CHmacSha256(const void* key, size_t keyLength);
    ~CHmacSha256();
    CHmacSha256(const CHmacSha256&) = delete;
    CHmacSha256& operator=(const CHmacSha256&) = delete;

    void Update(const void* data, size_t length) { m_inner.Update(data, length); }
    // Writes the tag; the object starts over with the same key afterwards.
    void Final(uint8_t tag[kDigestSize]);

    static void Compute(const void* key, size_t keyLength, const void* data, size_t length,
                        uint8_t tag[kDigestSize]);

    // PBKDF2's inner loop: count times u becomes the tag of u, and each new u is XORed into sum.
    // Two compressions a time, from the states the pads leave, where Update and Final would hash
    // both pads again. Leaves what Update gathered alone.
    void IterateTags(uint8_t u[kDigestSize], uint8_t sum[kDigestSize], uint32_t count) const;

private:
    void Restart();

    uint8_t m_innerPad[64];
    uint8_t m_outerPad[64];
    uint32_t m_innerWords[8];   // the chaining words after each pad
    uint32_t m_outerWords[8];
    HashCompressFn m_compress;
    CSha256 m_inner;
};

// outLength bytes of PBKDF2 with HMAC-SHA-256 as the pseudo-random function. False for zero
// iterations or an output longer than the RFC allows.
bool Pbkdf2HmacSha256(const void* password, size_t passwordLength, const void* salt, size_t saltLength,
                      uint32_t iterations, uint8_t* out, size_t outLength);

// True when both byte runs are equal, in a time that does not depend on where they differ.
bool EqualInConstantTime(const void* a, const void* b, size_t length);

} // namespace Encryption
} // namespace Velmorak
