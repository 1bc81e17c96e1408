// What the password-manager benchmarks share: a host with settings of its own below the
// bench's key (deleted at the end) and the scratch folder as data folder, a UI that shows
// nothing, typed passwords.
#pragma once
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "crypto/keys/Password.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "features/passwordmanager/manager/PasswordManagerHost.h"
#include "product/ui/UI.h"
#include <windows.h>
#include <shlwapi.h>
#include <cstdio>
#include <cwchar>

namespace Velmorak::PasswordManager {

class CBenchHost : public IPasswordManagerHost {
public:
    // name: the key below Software/VelmorakBench that holds the settings.
    CBenchHost(const TStrW& folder, int runMode, const wchar_t* name)
        : m_key(TStrW(L"Software\\VelmorakBench\\") + name), m_config(TStrW(L"Software/VelmorakBench/") + name),
          m_folder(folder), m_runMode(runMode)
    {
    }
    ~CBenchHost() { SHDeleteKeyW(HKEY_CURRENT_USER, m_key); }
    CConfig* GetConfig() override { return &m_config; }
    TStrW GetUserDataFolder() override { return m_folder; }
    int GetRunMode() override { return m_runMode; }
    TStrW GetPredecessorSettingsKey() override { return TStrW(); }
    TStrW GetProductName() override { return TStrW(L"Tavrix"); }
    IPasswordPolicy* GetPasswordPolicy() override { return nullptr; }

private:
    TStrW m_key;
    CConfig m_config;
    TStrW m_folder;
    int m_runMode;
};

class CSilentUI : public CUI {
public:
    int ShowInformation(const wchar_t*, const wchar_t*, int) override { return RESULT_SUCCESS; }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        fwprintf(stderr, L"error %d: %ls\n", code, message ? message : L"");
    }
};

inline CPassword Typed(const wchar_t* text)
{
    CPassword password;
    password.SetPassword(TStrW(text));
    return password;
}

// Appends the records the benchmarks share: title "Entry %05d", user name "user%05d", password
// "pw-%05d-secret", URL "https://site%05d.example/login"; with autoFill, the URL also enabled
// for the form fill. RESULT_ERROR when a record cannot be added.
inline int AddBenchRecords(CPasswordManager& manager, int records, bool autoFill)
{
    for (int i = 0; i < records; ++i) {
        wchar_t text[64];
        CPasswordEntry entry;
        swprintf(text, 64, L"pw-%05d-secret", i);
        entry.InitNewRecord(L"", text);
        swprintf(text, 64, L"Entry %05d", i);
        entry.SetString(L"PWDATA_ID", text);
        swprintf(text, 64, L"user%05d", i);
        entry.SetString(L"PWDATA_USERNAME", text);
        swprintf(text, 64, L"https://site%05d.example/login", i);
        entry.SetString(L"PWDATA_URL", text);
        if (autoFill) {
            TArray<TStrW> urls;
            urls.Add(TStrW(text));
            entry.SetList(L"PWDATA_AUTOFILL_URLS", urls);
            entry.SetDWORD(L"PWDATA_AUTOFILL_ENABLE", 1);
        }
        if (manager.GetDatabaseTree().AddRecord(entry) < 0)
            return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

} // namespace Velmorak::PasswordManager
