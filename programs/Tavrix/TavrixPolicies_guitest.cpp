// The administrator's policy template as the program writes it ("-adm", in English and German),
// and, for every policy the template offers, the program obeying it: each value is set where
// the group-policy editor puts it, and the code that reads it is asked what it now does.
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/registry/ConfigRoot.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include "features/antitheft/engine/AntiTheftConfigItems.h"
#include "features/portablesafe/builder/BuilderPages.h"
#include "features/safe/collection/PredefinedSafeSettings.h"
#include "features/safe/collection/SafeCollection.h"
#include "features/shredder/settings/ShredderSettings.h"
#include "passwords/policy/PasswordPolicy.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <algorithm>
#include <cwchar>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::string Utf8(const std::wstring& text)
{
    std::string narrow(size_t(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &narrow[0], int(narrow.size()), nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

// The program as setup installs it, in the program folder of the build tree.
TStrW ShippedProgram()
{
    return TestPaths::Build(L"Tavrix/Tavrix.exe").c_str();
}

// Runs "Tavrix.exe -adm <path> -language <language>" of the program folder and gives the template's text (UTF-16 after
// its mark); empty when the run failed or wrote nothing.
std::wstring WriteTemplate(const CTestFolder& folder, const wchar_t* language)
{
    TStrW path = folder / (std::wstring(language) + L".adm").c_str();
    path.Replace(L'/', L'\\');
    std::wstring command = L"\"" + std::wstring(ShippedProgram().GetBuffer()) + L"\" -adm \"" +
                           std::wstring(path.GetBuffer()) + L"\" -language " + language;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::wstring();
    // the run ends by itself; the limit only guards against a hang
    const DWORD waited = WaitForSingleObject(process.hProcess, 10 * 60 * 1000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 1u) << "1 is the program's code for a file written";
    std::string bytes;
    if (!ReadTestFileBytes(path, bytes) || bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return std::wstring();
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += wchar_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
    return text;
}

// One value the template lets an administrator set: the key below the product's policies path
// ('\' form, empty for the path itself) and the value name.
using CPolicyValue = std::pair<std::wstring, std::wstring>;

struct CTemplateContents {
    std::wstring root;                 // the root category's key, the product's policies path
    std::set<CPolicyValue> values;     // of policies and their parts
    std::vector<std::wstring> names;   // of categories, policies, parts and items, and explanations
};

std::wstring Quoted(const std::wstring& line)
{
    const size_t first = line.find(L'"');
    const size_t last = line.rfind(L'"');
    return first == std::wstring::npos || last <= first ? std::wstring() : line.substr(first + 1, last - first - 1);
}

// Reads the blocks of the template: the keys of categories and policies, and every VALUENAME.
CTemplateContents ReadTemplate(const std::wstring& text)
{
    CTemplateContents contents;
    std::vector<std::wstring> categories;  // the keys of the open categories
    std::wstring policyKey;
    bool inPolicy = false, keyOfCategory = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 2;
        line.erase(0, line.find_first_not_of(L'\t') == std::wstring::npos ? line.size() : line.find_first_not_of(L'\t'));
        auto begins = [&](const wchar_t* word) { return line.compare(0, wcslen(word), word) == 0; };
        if (begins(L"CATEGORY ")) {
            categories.push_back(std::wstring());
            keyOfCategory = true;
            contents.names.push_back(Quoted(line));
        } else if (begins(L"END CATEGORY")) {
            categories.pop_back();
        } else if (begins(L"POLICY ")) {
            inPolicy = true;
            policyKey = categories.empty() ? std::wstring() : categories.back();
            contents.names.push_back(Quoted(line));
        } else if (begins(L"END POLICY")) {
            inPolicy = false;
        } else if (begins(L"KEYNAME ")) {
            if (keyOfCategory && !inPolicy) {
                categories.back() = Quoted(line);
                if (contents.root.empty())
                    contents.root = categories.back();
                keyOfCategory = false;
            } else if (inPolicy) {
                policyKey = Quoted(line);
            }
        } else if (begins(L"VALUENAME ") && inPolicy) {
            std::wstring key = policyKey.substr(std::min(policyKey.size(), contents.root.size()));
            if (!key.empty() && key[0] == L'\\')
                key.erase(0, 1);
            contents.values.insert({key, Quoted(line)});
        } else if (begins(L"PART ") || begins(L"NAME ") || begins(L"EXPLAIN ")) {
            contents.names.push_back(Quoted(line));
        }
    }
    return contents;
}

// The configuration as the program makes it (policies before settings, machine before user),
// over paths of this test's own, so that no other test meets its policies.
const wchar_t kPolicies[] = L"Software/Policies/Velmorak/TavrixPoliciesTest";
const wchar_t kSettings[] = L"Software/Velmorak/TavrixPoliciesTest";

class CPolicyConfig {
public:
    CPolicyConfig() : m_config(kSettings)
    {
        m_config.AddRoot(HKEY_LOCAL_MACHINE, kPolicies, CONFIG_MACHINE_POLICIES);
        m_config.AddRoot(HKEY_CURRENT_USER, kPolicies, CONFIG_USER_POLICIES);
        m_config.AddRoot(HKEY_LOCAL_MACHINE, kSettings, CONFIG_MACHINE_SETTINGS);
        m_config.AddRoot(HKEY_CURRENT_USER, kSettings, CONFIG_USER_SETTINGS);
        Clear();
    }
    ~CPolicyConfig() { Clear(); }
    CConfig& Config() { return m_config; }
    // Sets the value under the user's policies, where the group-policy editor puts a user
    // template's values.
    void SetPolicy(const std::wstring& key, const std::wstring& name, DWORD value)
    {
        HKEY handle = Open(PolicyKey(key));
        RegSetValueExW(handle, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(handle);
    }
    void SetPolicy(const std::wstring& key, const std::wstring& name, const std::wstring& text)
    {
        HKEY handle = Open(PolicyKey(key));
        RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }
    void Clear()
    {
        for (const wchar_t* path : {kPolicies, kSettings}) {
            std::wstring key = path;
            for (wchar_t& c : key)
                c = c == L'/' ? L'\\' : c;
            SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
        }
    }

private:
    static std::wstring PolicyKey(const std::wstring& key)
    {
        std::wstring path = kPolicies;
        for (wchar_t& c : path)
            c = c == L'/' ? L'\\' : c;
        return key.empty() ? path : path + L"\\" + key;
    }
    static HKEY Open(const std::wstring& path)
    {
        HKEY handle = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
        return handle;
    }

    CConfig m_config;
};

int CheckText(CConfig& config, const wchar_t* text)
{
    // as the product makes the policy of a feature with key devices
    CPasswordPolicy policy(&config);
    policy.AddSupportedType(PASSWORD_TYPE_TEXT);
    policy.AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
    CPassword password;
    password.SetType(TStrW(PASSWORD_TYPE_TEXT));
    password.SetPassword(TStrW(text));
    return policy.CheckPassword(password);
}

// The predefined safe's values but the one named, as an administrator fills them in.
void SetPredefinedSafeBut(CPolicyConfig& policies, const wchar_t* but)
{
    const struct {
        const wchar_t* name;
        const wchar_t* text;
        DWORD value;
    } values[] = {
        {L"Predefined_Safe0", nullptr, 1},
        {L"Predefined_Safe0_Name", L"Company", 0},
        {L"Predefined_Safe0_Location", L"company.safe", 0},
        {L"Predefined_Safe0_Size", nullptr, 50},
        {L"Predefined_Safe0_Drive", L"S", 0},
    };
    for (const auto& value : values) {
        if (wcscmp(value.name, but) == 0)
            continue;
        if (value.text)
            policies.SetPolicy(L"Safe", value.name, value.text);
        else
            policies.SetPolicy(L"Safe", value.name, value.value);
    }
}

bool PredefinedSafeWanted(CConfig& config)
{
    Safe::PredefinedSafeSettings settings(&config);
    return Safe::ShouldCreatePredefinedSafe(&settings, nullptr) != 0;
}

} // namespace

// Both languages' templates hold the same policies, every name and explanation translated.
TEST(TavrixPolicies, TemplateInEveryLanguage)
{
    CTestFolder folder;
    const std::wstring english = WriteTemplate(folder, L"EN");
    const std::wstring german = WriteTemplate(folder, L"DE");
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(german.empty());
    const CTemplateContents en = ReadTemplate(english);
    const CTemplateContents de = ReadTemplate(german);
    EXPECT_EQ(Utf8(en.root), "Software\\Policies\\Velmorak\\Tavrix\\8");
    EXPECT_GE(en.values.size(), 15u) << Utf8(english);
    EXPECT_TRUE(en.values == de.values) << "the same policies in both languages";
    EXPECT_EQ(english.find(L"IDS_"), std::wstring::npos) << "every text found in English";
    EXPECT_EQ(german.find(L"IDS_"), std::wstring::npos) << "every text found in German";
    for (const wchar_t* text : {L"Passwörter: Mindestlänge", L"Vorgegebener Safe", L"Datei-Shredder verbieten",
                                L"Portable Safes auf CD und DVD verbieten", L"Meldungen des Diebstahlschutzes"})
        EXPECT_NE(german.find(text), std::wstring::npos) << Utf8(text);
    ASSERT_EQ(en.names.size(), de.names.size());
    int translated = 0;
    for (size_t i = 0; i < en.names.size(); ++i)
        translated += en.names[i] != de.names[i];
    EXPECT_GT(translated, int(en.names.size()) * 3 / 4);
    // for people to read in the test's output
    printf("%s\n%s\n", Utf8(english).c_str(), Utf8(german).c_str());
}

// Every value the template offers is read by the program: before it is set the program acts
// as without the policy, once set it follows it. A policy without a row here fails the test.
TEST(TavrixPolicies, TheProgramObeysEveryPolicyOfTheTemplate)
{
    CTestFolder folder;
    const CTemplateContents offered = ReadTemplate(WriteTemplate(folder, L"EN"));
    ASSERT_FALSE(offered.values.empty());
    CPolicyConfig policies;
    using Check = std::function<bool(CConfig&)>;
    const struct {
        const wchar_t* key;
        const wchar_t* name;
        DWORD value;
        const wchar_t* text;  // a text value instead of the number
        std::function<void(CPolicyConfig&)> before;
        Check obeyed;
    } rows[] = {
        {L"", L"PasswordPolicy_UseKeyDevices", 1, nullptr, nullptr,
         [](CConfig& config) { return CheckText(config, L"anything") == RESULT_PASSWORD_TYPE_NOT_SUPPORTED; }},
        {L"", L"PasswordPolicy_TextMinimumPasswordLength", 8, nullptr, nullptr,
         [](CConfig& config) { return CheckText(config, L"abc1") == RESULT_PASSWORD_TOOSMALL; }},
        {L"", L"PasswordPolicy_TextMustContainNumbers", 1, nullptr, nullptr,
         [](CConfig& config) { return CheckText(config, L"abcDEF!") == RESULT_PASSWORD_TOOSIMPLE; }},
        {L"", L"PasswordPolicy_TextMustContainCapitals", 1, nullptr, nullptr,
         [](CConfig& config) { return CheckText(config, L"abc123!") == RESULT_PASSWORD_TOOSIMPLE; }},
        {L"", L"PasswordPolicy_TextMustContainLowercase", 1, nullptr, nullptr,
         [](CConfig& config) { return CheckText(config, L"ABC123!") == RESULT_PASSWORD_TOOSIMPLE; }},
        {L"", L"PasswordPolicy_TextMustContainSpecials", 1, nullptr, nullptr,
         [](CConfig& config) { return CheckText(config, L"abcDEF123") == RESULT_PASSWORD_TOOSIMPLE; }},
        {L"Safe", L"Predefined_Safe0", 1, nullptr,
         [](CPolicyConfig& p) { SetPredefinedSafeBut(p, L"Predefined_Safe0"); }, PredefinedSafeWanted},
        {L"Safe", L"Predefined_Safe0_Name", 0, L"Company",
         [](CPolicyConfig& p) { SetPredefinedSafeBut(p, L"Predefined_Safe0_Name"); }, PredefinedSafeWanted},
        {L"Safe", L"Predefined_Safe0_Size", 50, nullptr,
         [](CPolicyConfig& p) { SetPredefinedSafeBut(p, L"Predefined_Safe0_Size"); }, PredefinedSafeWanted},
        {L"Safe", L"Predefined_Safe0_Drive", 0, L"S",
         [](CPolicyConfig& p) { SetPredefinedSafeBut(p, L"Predefined_Safe0_Drive"); }, PredefinedSafeWanted},
        {L"Safe", L"Predefined_Safe0_Location", 0, L"C:\\Safes\\company.safe",
         [](CPolicyConfig& p) { SetPredefinedSafeBut(p, L"Predefined_Safe0_Location"); },
         [](CConfig& config) {
             Safe::PredefinedSafeSettings settings(&config);
             return Safe::GetPredefinedSafePath(&settings, nullptr) == L"C:/Safes/company.safe";
         }},
        {L"Safe", L"Predefined_Safe0_ExecuteOnOpen", 0, L"C:\\Tools\\mount.exe",
         [](CPolicyConfig& p) { SetPredefinedSafeBut(p, L"Predefined_Safe0_ExecuteOnOpen"); },
         [](CConfig& config) {
             Safe::PredefinedSafeSettings settings(&config);
             return settings.m_executeOnOpen.ReadEffective() == L"C:\\Tools\\mount.exe";
         }},
        {L"Shredder", L"ProhibitShredderUse", 1, nullptr, nullptr,
         [](CConfig& config) { return Shredder::IsShredderProhibited(config); }},
        {L"Shredder", L"ProhibitFreeSpaceShredderUse", 1, nullptr, nullptr,
         [](CConfig& config) { return Shredder::IsFreeSpaceShredderProhibited(config); }},
        {L"PortableSafe", L"ProhibitPortableSafeReadOnlyUse", 1, nullptr, nullptr,
         [](CConfig& config) { return PortableSafe::IsMediumProhibited(&config, 0); }},
        {L"PortableSafe", L"ProhibitPortableSafeRewriteableUse", 1, nullptr, nullptr,
         [](CConfig& config) { return PortableSafe::IsMediumProhibited(&config, 1); }},
        // the user switched reporting on; the administrator's 0 wins
        {L"AntiTheft", L"EnableService", 0, nullptr,
         [](CPolicyConfig& p) {
             AntiTheft::CEnableServiceItem item(&p.Config(), 1);
             item.WriteUser(1);
         },
         [](CConfig& config) {
             AntiTheft::CEnableServiceItem item(&config, 1);
             return item.ReadEffective() == 0;
         }},
    };
    std::set<CPolicyValue> tested;
    for (const auto& row : rows) {
        SCOPED_TRACE(Utf8(std::wstring(row.key) + L"\\" + row.name));
        tested.insert({row.key, row.name});
        EXPECT_EQ(offered.values.count({row.key, row.name}), 1u) << "the template offers it";
        policies.Clear();
        if (row.before)
            row.before(policies);
        EXPECT_FALSE(row.obeyed(policies.Config())) << "without the policy";
        if (row.text)
            policies.SetPolicy(row.key, row.name, row.text);
        else
            policies.SetPolicy(row.key, row.name, row.value);
        EXPECT_TRUE(row.obeyed(policies.Config())) << "with the policy";
    }
    for (const CPolicyValue& value : offered.values)
        EXPECT_EQ(tested.count(value), 1u) << "offered but not shown obeyed: " << Utf8(value.first) << "\\"
                                           << Utf8(value.second);
}
