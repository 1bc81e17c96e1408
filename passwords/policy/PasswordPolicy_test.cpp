// Tests of the password policy: the rules as the registry's policy locations give them, the
// order of the failures, the strength estimate and the report lines.
#include "passwords/policy/PasswordPolicy.h"
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/registry/ConfigRoot.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/keys/Password.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// A configuration laid out as the product's: machine and user policies under one path, the
// user's own settings under another.
class PolicyConfig {
public:
    PolicyConfig() : m_config(m_key.Path())
    {
        m_config.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        m_config.AddRoot(HKEY_CURRENT_USER, m_key.Sub(L"Policies"), CONFIG_USER_POLICIES);
        m_config.AddRoot(HKEY_CURRENT_USER, m_key.Path(), CONFIG_USER_SETTINGS);
    }
    CConfig* Get() { return &m_config; }
    void SetPolicy(HKEY root, const wchar_t* name, DWORD value) { Write(root, m_key.Sub(L"Policies"), name, value); }
    void SetOwnSetting(const wchar_t* name, DWORD value) { Write(HKEY_CURRENT_USER, m_key.Path(), name, value); }

private:
    static void Write(HKEY root, const TStrW& path, const wchar_t* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, TStrW(path).Replace(L'/', L'\\'), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }

    CTestRegistryKey m_key;
    CConfig m_config;
};

CPassword Typed(const wchar_t* text, const wchar_t* type = PASSWORD_TYPE_TEXT)
{
    CPassword password;
    password.SetPassword(text);
    password.SetType(type);
    return password;
}

} // namespace

TEST(PasswordPolicy, DefaultsAcceptAnyTypedTextOfOneCharacter)
{
    PolicyConfig config;
    CPasswordPolicy textOnly(config.Get());
    textOnly.AddSupportedType(PASSWORD_TYPE_TEXT);
    textOnly.AddSupportedType(PASSWORD_TYPE_TEXT);
    TArray<TStrW> types;
    textOnly.GetSupportedTypes(types);
    ASSERT_EQ(types.GetCount(), 1);
    EXPECT_EQ(textOnly.IsEnforced(), 1);
    const struct {
        const wchar_t* text;
        const wchar_t* type;
        int expected;
    } rows[] = {
        {L"", PASSWORD_TYPE_TEXT, RESULT_PASSWORD_TOOSMALL},
        {L"a", PASSWORD_TYPE_TEXT, RESULT_SUCCESS},
        {L" ", PASSWORD_TYPE_TEXT, RESULT_SUCCESS},
        // the type decides before the length
        {L"", PASSWORD_TYPE_KEY_DEVICE, RESULT_PASSWORD_TYPE_NOT_SUPPORTED},
        {L"0123456789abcdef", PASSWORD_TYPE_KEY_DEVICE, RESULT_PASSWORD_TYPE_NOT_SUPPORTED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.type) + L":" + row.text));
        EXPECT_EQ(textOnly.CheckPassword(Typed(row.text, row.type)), row.expected);
    }
    // a policy that lists no type takes typed passwords only
    CPasswordPolicy none(config.Get());
    EXPECT_EQ(none.CheckPassword(Typed(L"abc")), RESULT_SUCCESS);
    EXPECT_EQ(none.CheckPassword(Typed(L"abc", PASSWORD_TYPE_KEY_DEVICE)), RESULT_PASSWORD_TYPE_NOT_SUPPORTED);
}

TEST(PasswordPolicy, RulesComeFromThePolicyLocationsOnlyAndApplyAtOnce)
{
    PolicyConfig config;
    CPasswordPolicy policy(config.Get());
    policy.AddSupportedType(PASSWORD_TYPE_TEXT);
    // a user's own setting cannot relax the rules: the length stays at its default of 1
    config.SetOwnSetting(L"PasswordPolicy_TextMinimumPasswordLength", 0);
    EXPECT_EQ(policy.CheckPassword(Typed(L"")), RESULT_PASSWORD_TOOSMALL);

    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_TextMustContainCapitals", 1);
    EXPECT_EQ(policy.CheckPassword(Typed(L"abc")), RESULT_PASSWORD_TOOSIMPLE);
    EXPECT_EQ(policy.CheckPassword(Typed(L"\x00C4" L"bc")), RESULT_SUCCESS);
    EXPECT_EQ(policy.CheckPassword(Typed(L"\x0178" L"bc")), RESULT_PASSWORD_TOOSIMPLE);

    config.SetPolicy(HKEY_CURRENT_USER, L"PasswordPolicy_TextMinimumPasswordLength", 0);
    EXPECT_EQ(policy.CheckPassword(Typed(L"")), RESULT_PASSWORD_TOOSIMPLE) << "length passes, classes fail";
    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_TextMustContainCapitals", 0);
    EXPECT_EQ(policy.CheckPassword(Typed(L"")), RESULT_SUCCESS);

    const struct {
        const wchar_t* rule;
        const wchar_t* fails;
        const wchar_t* passes;
    } classes[] = {
        {L"PasswordPolicy_TextMustContainNumbers", L"abc", L"ab7"},
        {L"PasswordPolicy_TextMustContainLowercase", L"ABC", L"AB\x00FC"},
        // the quotation mark is a special for the check (an "other" character for the estimate)
        {L"PasswordPolicy_TextMustContainSpecials", L"ab \x00DF", L"ab\""},
    };
    for (const auto& row : classes) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.rule)));
        config.SetPolicy(HKEY_LOCAL_MACHINE, row.rule, 1);
        EXPECT_EQ(policy.CheckPassword(Typed(row.fails)), RESULT_PASSWORD_TOOSIMPLE);
        EXPECT_EQ(policy.CheckPassword(Typed(row.passes)), RESULT_SUCCESS);
        config.SetPolicy(HKEY_LOCAL_MACHINE, row.rule, 0);
    }
    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_TextMinimumPasswordLength", 8);
    EXPECT_EQ(policy.CheckPassword(Typed(L"1234567")), RESULT_PASSWORD_TOOSMALL);
    EXPECT_EQ(policy.CheckPassword(Typed(L"12345678")), RESULT_SUCCESS);
}

TEST(PasswordPolicy, KeyDeviceRuleDecidesTheTypes)
{
    PolicyConfig config;
    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_UseKeyDevices", 1);
    CPasswordPolicy devicesOnly(config.Get());
    devicesOnly.AddSupportedType(PASSWORD_TYPE_TEXT);
    devicesOnly.AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
    EXPECT_FALSE(devicesOnly.SupportsText());
    EXPECT_TRUE(devicesOnly.SupportsKeyDevice());
    EXPECT_EQ(devicesOnly.CheckPassword(Typed(L"abcdef")), RESULT_PASSWORD_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(devicesOnly.CheckPassword(Typed(L"abcdef", PASSWORD_TYPE_KEY_DEVICE)), RESULT_SUCCESS);

    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_UseKeyDevices", 2);
    CPasswordPolicy noDevices(config.Get());
    noDevices.AddSupportedType(PASSWORD_TYPE_TEXT);
    noDevices.AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
    EXPECT_TRUE(noDevices.SupportsText());
    EXPECT_FALSE(noDevices.SupportsKeyDevice());
    // the types were fixed when they were added
    EXPECT_TRUE(devicesOnly.SupportsKeyDevice());
}

TEST(PasswordPolicy, StrengthBitsAndPercentages)
{
    const struct {
        const wchar_t* text;
        unsigned bits;
        int percent;
    } rows[] = {
        {L"", 0, 0},
        {L"abcdefgh", 37, 20},              // 8 x log2 25 = 37.15
        {L"Abcdef1!x", 56, 40},             // 9 x log2 79 = 56.73
        {L"\x00E4\x00E4", 8, 0},            // accented letters are "other": 2 x log2 19 = 8.5
        {L"aaaaaaaaaaaaaaaaaaaaaaaaaaaa", 130, 100},   // 28 x log2 25 = 130.02
        {L"0123456789012345678901234567890123", 112, 80},   // 34 x log2 10 = 112.9
    };
    PolicyConfig config;
    CPasswordPolicy policy(config.Get());
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(GetPasswordStrengthBits(row.text, 0), row.bits);
        EXPECT_EQ(policy.GetQualityPercent(Typed(row.text)), row.percent);
    }
    // repeated characters count once only when asked
    EXPECT_EQ(GetUniqueCharacters(L"abcabcd"), L"abcd");
    EXPECT_EQ(GetPasswordStrengthBits(L"aaaa", 1), 4u);   // one character: log2 25 = 4.64
    EXPECT_EQ(GetPasswordStrengthBits(L"aaaa", 0), 18u);
    const struct {
        unsigned bits;
        int percent;
    } scale[] = {{9, 0}, {10, 20}, {39, 20}, {40, 40}, {63, 40}, {64, 60}, {111, 60}, {112, 80}, {127, 80}, {128, 100}};
    for (const auto& row : scale) {
        SCOPED_TRACE(row.bits);
        EXPECT_EQ(QualityPercentOfBits(row.bits), row.percent);
    }
}

TEST(PasswordPolicy, ReportLinesNameTheActiveRulesInOrder)
{
    CLanguageScope language(L"EN");
    PolicyConfig config;
    CPasswordPolicy policy(config.Get());
    TArray<TStrW> lines;
    policy.GetReportLines(lines);
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines[0], L"The password must have at least 1 characters.");

    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_TextMinimumPasswordLength", 0);
    config.SetPolicy(HKEY_LOCAL_MACHINE, L"PasswordPolicy_TextMustContainSpecials", 1);
    config.SetPolicy(HKEY_CURRENT_USER, L"PasswordPolicy_TextMustContainNumbers", 1);
    lines.RemoveAll();
    policy.GetReportLines(lines);
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_EQ(lines[0], L"The password must contain a digit.");
    EXPECT_EQ(lines[1], L"The password must contain a special character such as ! $ % & or #.");
}
