// The password generator's algorithm.
#include "passwords/generator/PasswordGenerator.h"
#include "core/base/Wipe.h"
#include "core/variants/Variant.h"
#include "crypto/keys/RandomPool.h"
#include "passwords/policy/PasswordPolicy.h"
#include <cstring>

namespace Velmorak {

namespace {

// Without the easily confused 'l' and 'I'.
const char kSmall[] = "abcdefghijkmnopqrstuvwxyz";
const char kCapitals[] = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
const char kNumbers[] = "1234567890";
const char kSpecials[] = "!\xA7$%&/()=?+-.;<>*#_";

bool PoolBytes(uint8_t* out, size_t count)
{
    return RandomPool::Module().Fill(out, count, nullptr, 0);
}

} // namespace

TStrW GeneratorAlphabet(const CGeneratePasswordOptions& options)
{
    TStrA narrow;
    const struct {
        int selected;
        const char* characters;
    } classes[] = {
        {options.useSmall, kSmall},
        {options.useCapitals, kCapitals},
        {options.useNumbers, kNumbers},
        {options.useSpecials, kSpecials},
    };
    for (const auto& c : classes) {
        if (c.selected)
            narrow += c.characters;
    }
    TStrW alphabet(narrow);
    narrow.Empty();
    return alphabet;
}

TStrW GeneratePassword(const CGeneratePasswordOptions& options, const CVariant& random)
{
    return GeneratePassword(options, random, PoolBytes);
}

TStrW GeneratePassword(const CGeneratePasswordOptions& options, const CVariant& random,
                       const RandomByteSource& further)
{
    TStrW password;
    if (options.length <= 0 || random.GetType() != VARIANT_BYTES || random.GetSize() < uint32_t(options.length))
        return password;
    TStrW alphabet = GeneratorAlphabet(options);
    const int n = alphabet.GetLength();
    if (n <= 0)
        return password;
    // bytes at or above the limit would favour the first (256 mod n) characters
    const unsigned limit = 256 - 256 % unsigned(n);
    const uint8_t* bytes = static_cast<const uint8_t*>(random.GetData());
    CWipedBuffer<wchar_t> chars(size_t(options.length) + 1);
    bool ok = chars.Get() != nullptr;
    for (int i = 0; ok && i < options.length; ++i) {
        uint8_t b = bytes[i];
        while (ok && b >= limit)
            ok = further && further(&b, 1);
        chars.Get()[i] = alphabet.GetBuffer()[b % unsigned(n)];
        b = 0;
    }
    if (ok) {
        chars.Get()[options.length] = 0;
        password = chars.Get();
    }
    alphabet.Empty();
    return password;
}

unsigned EstimateGeneratedStrength(const CGeneratePasswordOptions& options)
{
    if (options.length <= 0)
        return 0;
    const unsigned size = (options.useSmall ? 25 : 0) + (options.useCapitals ? 25 : 0) +
                          (options.useNumbers ? 10 : 0) + (options.useSpecials ? 19 : 0);
    return StrengthBitsOf(unsigned(options.length), size);
}

} // namespace Velmorak
