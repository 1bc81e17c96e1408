// The password policy: the administrators' rules for new passwords, the strength estimate and
// the quality percentage.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CConfig;
class CPassword;

// The two password types a policy can allow.
extern const wchar_t PASSWORD_TYPE_TEXT[];         // "TEXT": typed
extern const wchar_t PASSWORD_TYPE_KEY_DEVICE[];   // "KEY_DEVICE": kept on a key device

class IPasswordPolicy {
public:
    virtual ~IPasswordPolicy() {}
    // 0 lets a page accept a password that fails CheckPassword.
    [[nodiscard]] virtual int IsEnforced() = 0;
    // 0, RESULT_PASSWORD_TYPE_NOT_SUPPORTED, RESULT_PASSWORD_TOOSMALL or RESULT_PASSWORD_TOOSIMPLE;
    // the first rule that fails decides.
    [[nodiscard]] virtual int CheckPassword(const CPassword& password) = 0;
    // 0, 20, 40, 60, 80 or 100 (QualityPercentOfBits of the strength estimate).
    [[nodiscard]] virtual int GetQualityPercent(const CPassword& password) = 0;
    virtual void GetSupportedTypes(TArray<TStrW>& types) = 0;
    // Appends one localised line per active rule.
    virtual void GetReportLines(TArray<TStrW>& lines) = 0;
};

// The rules are registry values directly below the policy locations of the configuration
// (machine and user policies only, never the user's own settings), read afresh at every use;
// a value found in neither has its default. Only the supported types are fixed when they are
// added.
class CPasswordPolicy : public IPasswordPolicy {
public:
    // The configuration is the product's and outlives the policy.
    explicit CPasswordPolicy(CConfig* config);

    [[nodiscard]] int IsEnforced() override { return 1; }
    [[nodiscard]] int CheckPassword(const CPassword& password) override;
    [[nodiscard]] int GetQualityPercent(const CPassword& password) override;
    void GetSupportedTypes(TArray<TStrW>& types) override;
    void GetReportLines(TArray<TStrW>& lines) override;

    // "TEXT" is left out while UseKeyDevices is 1, "KEY_DEVICE" while it is 2; no duplicates.
    void AddSupportedType(const wchar_t* type);
    bool IsTypeSupported(const wchar_t* type) const;
    bool SupportsText() const { return IsTypeSupported(PASSWORD_TYPE_TEXT); }
    bool SupportsKeyDevice() const { return IsTypeSupported(PASSWORD_TYPE_KEY_DEVICE); }

    // The rules as they read now.
    DWORD GetUseKeyDevices() const;
    DWORD GetMinimumLength() const;
    bool MustContainNumbers() const;
    bool MustContainCapitals() const;
    bool MustContainLowercase() const;
    bool MustContainSpecials() const;

private:
    DWORD ReadRule(const wchar_t* name, DWORD defaultValue) const;

    CConfig* m_config;
    TArray<TStrW> m_types;
};

// The text with every repeated character removed, each kept where it first occurs.
TStrW GetUniqueCharacters(const wchar_t* text);
// length x log2(alphabet size), truncated: the alphabet counts 25 for any 'a'-'z', 25 for any
// 'A'-'Z', 10 for any digit and 19 for anything else (the generator's alphabets). 0 for an
// empty text. uniqueOnly first reduces the text to its distinct characters.
unsigned GetPasswordStrengthBits(const wchar_t* text, int uniqueOnly);
// length x log2(size), truncated toward zero; 0 for a size of 0.
unsigned StrengthBitsOf(unsigned length, unsigned alphabetSize);
// The quality scale: below 10 bits 0, below 40 20, below 64 40, below 112 60, below 128 80,
// else 100. The level is the percentage / 20.
[[nodiscard]] int QualityPercentOfBits(unsigned bits);

} // namespace Velmorak
