// Test support for the password manager: a host with its own registry key and data folder, a
// UI service that records what it was asked and answers from a script, and a manager whose
// file dialog answers from the script too.
#pragma once
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "features/passwordmanager/manager/PasswordManagerHost.h"
#include "product/ui/KeyDeviceService.h"
#include "product/ui/PasswordService.h"
#include "product/ui/UI.h"
#include <deque>
#include <string>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

class CTestHost : public IPasswordManagerHost {
public:
    CTestHost() : m_config(m_key.Sub(L"Settings"))
    {
        m_config.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        m_config.AddRoot(HKEY_CURRENT_USER, m_key.Sub(L"Policies"), CONFIG_USER_POLICIES);
        m_config.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Settings"), CONFIG_MACHINE_SETTINGS);
        m_config.AddRoot(HKEY_CURRENT_USER, m_key.Sub(L"Settings"), CONFIG_USER_SETTINGS);
        m_dataFolder = m_folder / L"AppData/Tavrix/";
    }
    CConfig* GetConfig() override { return &m_config; }
    TStrW GetUserDataFolder() override { return m_dataFolder; }
    int GetRunMode() override { return m_runMode; }
    TStrW GetPredecessorSettingsKey() override { return m_predecessorKey; }
    TStrW GetProductName() override { return TStrW(L"Tavrix"); }
    IPasswordPolicy* GetPasswordPolicy() override { return nullptr; }

    // The user's settings key of the password manager.
    TStrW SettingsKey() const { return m_key.Sub(L"Settings/PasswordManager"); }

    CTestRegistryKey m_key;
    CTestFolder m_folder;
    CConfig m_config;
    TStrW m_dataFolder;
    TStrW m_predecessorKey;
    int m_runMode = 1;
};

// What a dialog was asked, in order: "info:<text>", "error:<text>:<code>", "ask:<text>",
// "getpw:<prompt>:<options>", "newpw:<options>".
class CScriptedUI : public CUI {
public:
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        m_log.push_back(L"info:" + std::wstring(text ? text : L""));
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_log.push_back(L"error:" + std::wstring(message ? message : L"") + L":" + std::to_wstring(code));
    }
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_log.push_back(L"ask:" + std::wstring(text ? text : L""));
        return m_yes;
    }
    // UI_PASSWORD_IGNOREDIALOG when the dialog would carry the ignore-dialog property.
    static int OptionBits(const CGetPasswordOptions& options)
    {
        for (int i = 0; i < options.Properties.GetCount(); ++i) {
            if (options.Properties.GetKeyAt(i) == TStrW(UI_IGNOREDIALOG_PROPERTY))
                return UI_PASSWORD_IGNOREDIALOG;
        }
        return 0;
    }
    // The next scripted answer: a text is typed and confirmed, an empty one cancels.
    int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                       const CGetPasswordOptions& options) override
    {
        m_log.push_back(L"getpw:" + std::wstring(prompt ? prompt : L"") + L":" + std::to_wstring(OptionBits(options)));
        while (!m_passwords.empty()) {
            CPassword typed(password);
            typed.SetPassword(TStrW(m_passwords.front().c_str()));
            m_passwords.pop_front();
            if (typed.GetPassword().IsEmpty())
                return RESULT_USER_CANCELED;
            if (!validator || validator->Validate(typed) == RESULT_SUCCESS) {
                password = typed;
                return RESULT_SUCCESS;
            }
        }
        return RESULT_USER_CANCELED;
    }
    int GetNewPasswordDlg(const wchar_t*, CPassword& password, IPasswordPolicy*,
                          const CNewPasswordOptions& options) override
    {
        m_log.push_back(L"newpw:" + std::to_wstring(options.ignoreDialog ? UI_PASSWORD_IGNOREDIALOG : 0));
        if (m_newPasswords.empty() || m_newPasswords.front().empty()) {
            if (!m_newPasswords.empty())
                m_newPasswords.pop_front();
            return RESULT_USER_CANCELED;
        }
        password.SetPassword(TStrW(m_newPasswords.front().c_str()));
        m_newPasswords.pop_front();
        return RESULT_SUCCESS;
    }

    bool Asked(const std::wstring& entry) const
    {
        for (const std::wstring& line : m_log)
            if (line == entry)
                return true;
        return false;
    }

    std::vector<std::wstring> m_log;
    std::deque<std::wstring> m_passwords;
    std::deque<std::wstring> m_newPasswords;
    int m_yes = 1;
};

// The file dialog answers the scripted name (empty: cancelled) and remembers what it offered.
class CTestManager : public CPasswordManager {
public:
    using CPasswordManager::CPasswordManager;
    int AskTargetFile(CUI&, const wchar_t* title, const wchar_t* initialFolder, TStrW& name) override
    {
        m_titles.push_back(title);
        m_offered = name;
        m_initialFolder = initialFolder;
        name = m_answer;
        return m_answer.IsEmpty() ? RESULT_USER_CANCELED : RESULT_SUCCESS;
    }
    TStrW m_answer;
    TStrW m_offered;
    TStrW m_initialFolder;
    std::vector<std::wstring> m_titles;
};

// A password object with a typed text and no identifier.
inline CPassword Typed(const wchar_t* text)
{
    CPassword password;
    password.SetPassword(TStrW(text));
    return password;
}

} // namespace PasswordManager
} // namespace Velmorak
