// The hashed form of a password.
#include "crypto/keys/PasswordHash.h"
#include "core/base/Wipe.h"
#include "crypto/hashes/Sha256.h"

namespace Velmorak {

namespace {

// Comes last, after the password; stored data depends on its exact text.
const wchar_t kPasswordHashSuffix[] = L"VELMORAK";

} // namespace

TStrW HashPasswordText(const wchar_t* text)
{
    TStrW joined(text ? text : L"");
    joined += kPasswordHashSuffix;
    TStrA bytes = joined.ToUTF8();
    joined.Empty();
    uint8_t digest[Encryption::CSha256::kDigestSize];
    Encryption::CSha256::Digest(bytes.GetBuffer(), size_t(bytes.GetLength()), digest);
    bytes.Empty();
    static const wchar_t kHex[] = L"0123456789abcdef";
    TStrW hex;
    wchar_t* out = hex.GetBuffer(int(2 * sizeof(digest)));
    if (out) {
        for (size_t i = 0; i < sizeof(digest); ++i) {
            out[2 * i] = kHex[digest[i] >> 4];
            out[2 * i + 1] = kHex[digest[i] & 0x0F];
        }
    }
    WipeMemory(digest, sizeof(digest));
    return hex;
}

} // namespace Velmorak
