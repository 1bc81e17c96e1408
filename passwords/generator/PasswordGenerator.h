// The password generator's algorithm: options, alphabets and the strength they give.
#pragma once
#include "core/text/Str.h"
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Velmorak {

class CVariant;

struct CGeneratePasswordOptions {
    int length = 5;          // 0 to 100
    int useSmall = 1;        // "abcdefghijkmnopqrstuvwxyz": no 'l'
    int useCapitals = 1;     // "ABCDEFGHJKLMNOPQRSTUVWXYZ": no 'I'
    int useNumbers = 1;      // "1234567890"
    int useSpecials = 1;     // 19 specials, no quotation mark
};

// The alphabet of the options: the selected classes in the order above, narrow texts converted
// with the ANSI code page.
TStrW GeneratorAlphabet(const CGeneratePasswordOptions& options);

// Fills count further random bytes; false when none can be had.
using RandomByteSource = std::function<bool(uint8_t* out, size_t count)>;

// One character per random byte: an accepted byte b gives alphabet[b mod n]. A byte is
// accepted only below the largest multiple of n that fits in 256, so every character is equally
// likely; a rejected byte is replaced by further bytes of the source (the module's random pool
// by default) until one is accepted. Empty when the random data is no byte value of at least
// length bytes, when the length is 0, when no class is selected or when the source fails.
TStrW GeneratePassword(const CGeneratePasswordOptions& options, const CVariant& random);
TStrW GeneratePassword(const CGeneratePasswordOptions& options, const CVariant& random,
                       const RandomByteSource& further);

// length x log2(alphabet size) truncated: the strength estimate of a password that contains
// every selected class. 0 for a length of 0 or no class.
unsigned EstimateGeneratedStrength(const CGeneratePasswordOptions& options);

} // namespace Velmorak
