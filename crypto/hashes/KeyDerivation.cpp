// How a password text becomes key bytes: the text forms and the derivation of cipher keys.
#include "crypto/hashes/KeyDerivation.h"
#include "core/text/TextConversion.h"
#include "core/base/Wipe.h"
#include "crypto/primitives/Sha1.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

namespace {

// True when every code unit fits a byte and those bytes form UTF-8 with a multi-byte sequence.
bool IsUtf8HeldAsWide(const wchar_t* text)
{
    size_t n = wcslen(text);
    CWipedBuffer<char> bytes(n + 1);
    if (!bytes.Get())
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] > 0xFF)
            return false;
        bytes.Get()[i] = char(text[i]);
    }
    return IsUTF8(bytes.Get());
}

} // namespace

TStrA TextFormBytes(const wchar_t* text, int textForm)
{
    if (!text)
        text = L"";
    if (textForm != TEXT_FORM_UTF8)
        return TStrA(text);
    if (!IsUtf8HeldAsWide(text))
        return ToUTF8(text);
    TStrA bytes;
    size_t n = wcslen(text);
    char* out = bytes.GetBuffer(int(n));
    for (size_t i = 0; i < n; ++i)
        out[i] = char(text[i]);
    return bytes;
}

const wchar_t* KeySuffix(uint8_t cipherId)
{
    switch (cipherId) {
    case 0: return L"_Quendrik";
    case 2: return L"_KVR";
    default: return nullptr;
    }
}

bool DeriveKey(const wchar_t* password, uint8_t cipherId, int textForm, uint8_t key[kDerivedKeyBytes])
{
    const wchar_t* suffix = KeySuffix(cipherId);
    if (!suffix)
        return false;
    TStrW text(password);
    text += suffix;
    TStrA bytes = TextFormBytes(text, textForm);
    uint8_t digest[CSha1::kDigestSize];
    CSha1::Digest(bytes.GetBuffer(), size_t(bytes.GetLength()), digest);
    memcpy(key, digest, kDerivedKeyBytes);
    WipeMemory(digest, sizeof(digest));
    return true;
}

} // namespace Encryption
} // namespace Velmorak
