// CHash: SHA-1 and SHA-256 chosen by the text of their ASN.1 object identifier.
#pragma once
#include "core/text/Str.h"
#include "core/base/Wipe.h"
#include "crypto/primitives/Sha1.h"
#include "crypto/hashes/Sha256.h"

namespace Velmorak {

class CVariant;

namespace Encryption {

extern const wchar_t kOidSha1[];     // "1.3.14.3.2.26"
extern const wchar_t kOidSha256[];   // "2.16.840.1.101.3.4.2.1"

// A running digest for callers that hash large inputs in pieces; owned by the caller and fed
// through the CHash that began it.
struct CHashContext {
    CSha1 sha1;
    CSha256 sha256;
};

class CHash {
public:
    // The identifier is compared as exact text: any other one, even with a trailing blank,
    // selects no algorithm (digest length 0, empty digest). The argument is wiped.
    explicit CHash(TStrW identifier);
    virtual ~CHash();
    CHash(const CHash&) = delete;
    CHash& operator=(const CHash&) = delete;

    // The digest of exactly these bytes; always 0 (an unknown identifier computes nothing).
    [[nodiscard]] int Compute(const void* bytes, size_t length);
    // The digest of a text: textForm 0 its UTF-8 form, otherwise its ANSI form; no terminator.
    [[nodiscard]] int HashString(const wchar_t* text, int textForm);
    // The digest of a text's bytes: with narrow set its ANSI form, otherwise TStr::ToUTF8 of it
    // (the form password hashes and key devices use); no terminator. Always 0.
    [[nodiscard]] int ComputeText(const wchar_t* text, int narrow);

    void Begin(CHashContext& context) const;
    // Feeds SHA-256 for the SHA-256 identifier and SHA-1 for every other one.
    void Update(CHashContext& context, const void* bytes, size_t length) const;
    // Pads and writes the result into the digest buffer.
    void Finish(CHashContext& context);

    // A copy of the digest as bytes (type 1); an empty value for an unknown identifier.
    CVariant GetDigest() const;
    // The digest of the bytes under the identifier, as GetDigest gives it.
    static CVariant HashBuffer(const void* bytes, size_t length, const wchar_t* identifier);

    const TStrW& GetIdentifier() const { return m_identifier; }
    uint32_t GetDigestLength() const { return m_digestLength; }
    const uint8_t* GetDigestBytes() const { return m_digest.Get(); }

private:
    bool IsSha256() const { return m_digestLength == CSha256::kDigestSize; }

    TStrW m_identifier;
    uint32_t m_digestLength;
    CWipedBuffer<uint8_t> m_digest;
};

} // namespace Encryption

// The digest of a text (CHash::ComputeText) under the identifier, as bytes (type 1) in digest;
// an empty value for an unknown identifier. Always 0.
[[nodiscard]] int DigestText(const wchar_t* text, CVariant& digest, int narrow, const wchar_t* identifier);

} // namespace Velmorak
