// The detached signature of the update information: RSA over SHA-256 (PKCS #1 v1.5), checked
// through CryptoAPI against the maker's public key.
#pragma once
#include <string>

namespace Velmorak {

// True only when signature is a valid signature of data by the key. publicKey is the key's
// DER SubjectPublicKeyInfo in base64, with or without PEM lines around it ("-----BEGIN PUBLIC
// KEY-----"); signature is the raw signature as OpenSSL writes it (big-endian).
bool VerifyUpdateSignature(const std::string& data, const std::string& signature, const wchar_t* publicKey);

} // namespace Velmorak
