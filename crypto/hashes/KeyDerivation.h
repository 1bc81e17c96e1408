// How a password text becomes key bytes: the text forms and the derivation of cipher keys.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {
namespace Encryption {

enum : int {
    TEXT_FORM_UTF8 = 0,   // what writers use
    TEXT_FORM_ANSI = 1,   // older files written from the ANSI form of the password
};

// The bytes of a text in a text form, without terminator. The UTF-8 form takes a text whose
// code units are all below 256 and already spell valid UTF-8 (with at least one multi-byte
// sequence) byte for byte, so text that was decoded the wrong way round keeps its bytes.
TStrA TextFormBytes(const wchar_t* text, int textForm);

const size_t kDerivedKeyBytes = 16;

// The suffix appended to the password before hashing: "_Quendrik" for Blowfish (id 0) and
// "_KVR" for AES (id 2); null for any other id.
const wchar_t* KeySuffix(uint8_t cipherId);

// key = the first 16 bytes of SHA-1 over the text form of (password + suffix). The format
// fixes this derivation: no salt and no stretching, so equal passwords give equal keys.
// False for a cipher id without a suffix.
bool DeriveKey(const wchar_t* password, uint8_t cipherId, int textForm, uint8_t key[kDerivedKeyBytes]);

} // namespace Encryption
} // namespace Velmorak
