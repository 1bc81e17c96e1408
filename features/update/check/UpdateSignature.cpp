// Signature check through CryptoAPI: the key from its SubjectPublicKeyInfo, the hash in an
// AES provider (the one that knows SHA-256).
#include "features/update/check/UpdateSignature.h"
#include <windows.h>
#include <wincrypt.h>
#include <algorithm>
#include <string>
#include <vector>

// The headers hide the SHA-256 identifier below Windows XP SP3, the oldest system with the AES
// provider that computes it; older systems fail at CryptCreateHash and verify nothing.
#ifndef CALG_SHA_256
#define CALG_SHA_256 (ALG_CLASS_HASH | ALG_TYPE_ANY | 12)
#endif

namespace Velmorak {

namespace {

// A signature longer than this belongs to no key the product would carry (16384-bit RSA).
const size_t kMaxSignatureBytes = 2048;

class CCryptProvider {
public:
    CCryptProvider()
    {
        if (!CryptAcquireContextW(&m_handle, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
            m_handle = 0;
    }
    ~CCryptProvider()
    {
        if (m_handle)
            CryptReleaseContext(m_handle, 0);
    }
    CCryptProvider(const CCryptProvider&) = delete;
    CCryptProvider& operator=(const CCryptProvider&) = delete;
    HCRYPTPROV Get() const { return m_handle; }

private:
    HCRYPTPROV m_handle = 0;
};

class CCryptKey {
public:
    ~CCryptKey()
    {
        if (m_handle)
            CryptDestroyKey(m_handle);
    }
    HCRYPTKEY m_handle = 0;
};

class CCryptHash {
public:
    ~CCryptHash()
    {
        if (m_handle)
            CryptDestroyHash(m_handle);
    }
    HCRYPTHASH m_handle = 0;
};

// The base64 text of a key, with or without its PEM markers ("-----BEGIN PUBLIC KEY-----"),
// blanks and line ends left out.
std::string Base64Body(const wchar_t* text)
{
    const std::wstring all(text);
    std::string body;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all.compare(i, 5, L"-----") == 0) {
            const size_t close = all.find(L"-----", i + 5);
            if (close == std::wstring::npos)
                break;
            i = close + 4;
            continue;
        }
        const wchar_t c = all[i];
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'+' ||
            c == L'/' || c == L'=')
            body += char(c);
    }
    return body;
}

bool DecodeBase64(const std::string& text, std::vector<BYTE>& bytes)
{
    DWORD size = 0;
    if (text.empty() || !CryptStringToBinaryA(text.c_str(), DWORD(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                                              nullptr, nullptr) || size == 0)
        return false;
    bytes.resize(size);
    return CryptStringToBinaryA(text.c_str(), DWORD(text.size()), CRYPT_STRING_BASE64, bytes.data(), &size, nullptr,
                                nullptr) != FALSE &&
           (bytes.resize(size), true);
}

} // namespace

bool VerifyUpdateSignature(const std::string& data, const std::string& signature, const wchar_t* publicKey)
{
    if (!publicKey || signature.empty() || signature.size() > kMaxSignatureBytes)
        return false;
    std::vector<BYTE> der;
    if (!DecodeBase64(Base64Body(publicKey), der))
        return false;
    CERT_PUBLIC_KEY_INFO* info = nullptr;
    DWORD infoSize = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(), DWORD(der.size()),
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoSize))
        return false;
    CCryptProvider provider;
    CCryptKey key;
    const bool imported =
        provider.Get() && CryptImportPublicKeyInfo(provider.Get(), X509_ASN_ENCODING, info, &key.m_handle);
    LocalFree(info);
    if (!imported)
        return false;
    CCryptHash hash;
    if (!CryptCreateHash(provider.Get(), CALG_SHA_256, 0, 0, &hash.m_handle) ||
        !CryptHashData(hash.m_handle, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()), 0))
        return false;
    // CryptoAPI takes the signature as a little-endian number
    std::vector<BYTE> reversed(signature.rbegin(), signature.rend());
    return CryptVerifySignatureW(hash.m_handle, reversed.data(), DWORD(reversed.size()), key.m_handle, nullptr, 0) !=
           FALSE;
}

} // namespace Velmorak
