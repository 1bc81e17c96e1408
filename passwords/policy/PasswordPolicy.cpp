// The password policy: rules, check, strength estimate and report lines.
#include "passwords/policy/PasswordPolicy.h"
#include "core/base/Result.h"
#include "core/placeholders/Placeholder.h"
#include "core/registry/Config.h"
#include "core/registry/ConfigRoot.h"
#include "core/resources/StringTable.h"
#include "crypto/keys/Password.h"
#include <cmath>
#include <cwchar>

namespace Velmorak {

const wchar_t PASSWORD_TYPE_TEXT[] = L"TEXT";
const wchar_t PASSWORD_TYPE_KEY_DEVICE[] = L"KEY_DEVICE";

namespace {

// The policy locations only: a user's own settings cannot relax an administrator's rule.
const DWORD kPolicyLocations = CONFIG_MACHINE_POLICIES | CONFIG_USER_POLICIES;

const wchar_t kUseKeyDevices[] = L"PasswordPolicy_UseKeyDevices";
const wchar_t kMinimumLength[] = L"PasswordPolicy_TextMinimumPasswordLength";
const wchar_t kMustContainNumbers[] = L"PasswordPolicy_TextMustContainNumbers";
const wchar_t kMustContainCapitals[] = L"PasswordPolicy_TextMustContainCapitals";
const wchar_t kMustContainLowercase[] = L"PasswordPolicy_TextMustContainLowercase";
const wchar_t kMustContainSpecials[] = L"PasswordPolicy_TextMustContainSpecials";

// The classes of the check; the accented letters are those of Western European keyboards.
const wchar_t kNumbers[] = L"1234567890";
const wchar_t kCapitals[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                            L"\x00D3\x00D2\x00C1\x00C0\x00C8\x00C9\x00CD\x00CC\x00CA\x00C2\x00D4\x00CE"
                            L"\x00DB\x00D9\x00DA\x00C4\x00D6\x00DC";
const wchar_t kLowercase[] = L"abcdefghijklmnopqrstuvwxyz"
                             L"\x00F3\x00F2\x00F4\x00E0\x00E1\x00E2\x00EA\x00E8\x00E9\x00F9\x00FA\x00FB"
                             L"\x00ED\x00EC\x00EE\x00E4\x00F6\x00FC";
const wchar_t kSpecials[] = L"!\"\x00A7$%&/()=?+-.;<>*#_";

bool ContainsAnyOf(const wchar_t* text, const wchar_t* set)
{
    for (; *text; ++text) {
        if (wcschr(set, *text))
            return true;
    }
    return false;
}

} // namespace

CPasswordPolicy::CPasswordPolicy(CConfig* config) : m_config(config) {}

DWORD CPasswordPolicy::ReadRule(const wchar_t* name, DWORD defaultValue) const
{
    if (!m_config || !m_config->HasValueInRoots(L"", name, kPolicyLocations))
        return defaultValue;
    return m_config->ReadDWORDFromRoots(L"", name, kPolicyLocations);
}

DWORD CPasswordPolicy::GetUseKeyDevices() const { return ReadRule(kUseKeyDevices, 0); }
DWORD CPasswordPolicy::GetMinimumLength() const { return ReadRule(kMinimumLength, 1); }
bool CPasswordPolicy::MustContainNumbers() const { return ReadRule(kMustContainNumbers, 0) != 0; }
bool CPasswordPolicy::MustContainCapitals() const { return ReadRule(kMustContainCapitals, 0) != 0; }
bool CPasswordPolicy::MustContainLowercase() const { return ReadRule(kMustContainLowercase, 0) != 0; }
bool CPasswordPolicy::MustContainSpecials() const { return ReadRule(kMustContainSpecials, 0) != 0; }

void CPasswordPolicy::AddSupportedType(const wchar_t* type)
{
    const DWORD useKeyDevices = GetUseKeyDevices();
    if (useKeyDevices == 1 && wcscmp(type, PASSWORD_TYPE_TEXT) == 0)
        return;
    if (useKeyDevices == 2 && wcscmp(type, PASSWORD_TYPE_KEY_DEVICE) == 0)
        return;
    if (!IsTypeSupported(type))
        m_types.Add(TStrW(type));
}

bool CPasswordPolicy::IsTypeSupported(const wchar_t* type) const
{
    for (int i = 0; i < m_types.GetCount(); ++i) {
        if (m_types[i] == type)
            return true;
    }
    return false;
}

void CPasswordPolicy::GetSupportedTypes(TArray<TStrW>& types)
{
    types.RemoveAll();
    for (int i = 0; i < m_types.GetCount(); ++i)
        types.Add(m_types[i]);
}

int CPasswordPolicy::CheckPassword(const CPassword& password)
{
    const TStrW type = password.GetType();
    const bool typeAllowed = m_types.GetCount() ? IsTypeSupported(type) : type == PASSWORD_TYPE_TEXT;
    if (!typeAllowed)
        return RESULT_PASSWORD_TYPE_NOT_SUPPORTED;
    TStrW text = password.GetPassword();
    const wchar_t* chars = text.GetBuffer() ? text.GetBuffer() : L"";
    int result = RESULT_SUCCESS;
    if (DWORD(text.GetLength()) < GetMinimumLength())
        result = RESULT_PASSWORD_TOOSMALL;
    else if ((MustContainNumbers() && !ContainsAnyOf(chars, kNumbers)) ||
             (MustContainCapitals() && !ContainsAnyOf(chars, kCapitals)) ||
             (MustContainLowercase() && !ContainsAnyOf(chars, kLowercase)) ||
             (MustContainSpecials() && !ContainsAnyOf(chars, kSpecials)))
        result = RESULT_PASSWORD_TOOSIMPLE;
    text.Empty();
    return result;
}

int CPasswordPolicy::GetQualityPercent(const CPassword& password)
{
    TStrW text = password.GetPassword();
    const int percent = QualityPercentOfBits(GetPasswordStrengthBits(text, 0));
    text.Empty();
    return percent;
}

void CPasswordPolicy::GetReportLines(TArray<TStrW>& lines)
{
    const DWORD minimum = GetMinimumLength();
    if (minimum) {
        lines.Add(FormatText(LoadStringTableText(L"IDS_PASSWORDPOLICY_MINIMUMPASSWORDLENGTH_REPORT"),
                             MakeArgsFromNumbers(int(minimum), 0)));
    }
    const struct {
        bool active;
        const wchar_t* key;
    } rules[] = {
        {MustContainNumbers(), L"IDS_PASSWORDPOLICY_MUSTCONTAINNUMBERS"},
        {MustContainCapitals(), L"IDS_PASSWORDPOLICY_MUSTCONTAINCAPITALS"},
        {MustContainLowercase(), L"IDS_PASSWORDPOLICY_MUSTCONTAINLOWERCASE"},
        {MustContainSpecials(), L"IDS_PASSWORDPOLICY_MUSTCONTAINSPECIALS"},
    };
    for (const auto& rule : rules) {
        if (rule.active)
            lines.Add(LoadStringTableText(rule.key));
    }
}

TStrW GetUniqueCharacters(const wchar_t* text)
{
    TStrW unique;
    if (!text)
        return unique;
    const size_t n = wcslen(text);
    wchar_t* out = unique.GetBuffer(int(n));
    if (!out)
        return unique;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!wmemchr(out, text[i], kept))
            out[kept++] = text[i];
    }
    out[kept] = 0;
    return unique;
}

unsigned StrengthBitsOf(unsigned length, unsigned alphabetSize)
{
    if (!alphabetSize)
        return 0;
    return unsigned(static_cast<long double>(length) * log2l(static_cast<long double>(alphabetSize)));
}

unsigned GetPasswordStrengthBits(const wchar_t* text, int uniqueOnly)
{
    if (!text || !*text)
        return 0;
    TStrW unique;
    if (uniqueOnly) {
        unique = GetUniqueCharacters(text);
        text = unique.GetBuffer() ? unique.GetBuffer() : L"";
    }
    bool small = false, capital = false, digit = false, other = false;
    unsigned length = 0;
    for (const wchar_t* p = text; *p; ++p, ++length) {
        if (*p >= L'a' && *p <= L'z')
            small = true;
        else if (*p >= L'A' && *p <= L'Z')
            capital = true;
        else if (*p >= L'0' && *p <= L'9')
            digit = true;
        else
            other = true;
    }
    const unsigned size = (small ? 25 : 0) + (capital ? 25 : 0) + (digit ? 10 : 0) + (other ? 19 : 0);
    unique.Empty();
    return StrengthBitsOf(length, size);
}

int QualityPercentOfBits(unsigned bits)
{
    if (bits < 10)
        return 0;
    if (bits < 40)
        return 20;
    if (bits < 64)
        return 40;
    if (bits < 112)
        return 60;
    if (bits < 128)
        return 80;
    return 100;
}

} // namespace Velmorak
