// The stand-in mail client (mailclient.dll beside the test program) registered as the machine's
// mail client for one test, so that Wine's mapi32 hands it the Simple MAPI calls; the previous
// registration comes back afterwards. Wine reads the registration when mapi32 is loaded.
#pragma once
#include <windows.h>
#include <shlwapi.h>
#include <string>

namespace Velmorak::EmailEncryption::Testing {

class CRegisteredMailClient {
public:
    static constexpr const wchar_t* NAME = L"Velmorak Stand-in Mail";

    CRegisteredMailClient()
    {
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        m_path = program;
        m_path = m_path.substr(0, m_path.rfind(L'\\') + 1) + L"mailclient.dll";
        HKEY mail = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &mail, nullptr) != ERROR_SUCCESS)
            return;
        wchar_t old[256] = {};
        DWORD type = 0, size = sizeof(old) - sizeof(wchar_t);
        m_had = RegQueryValueExW(mail, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        m_old = old;
        SetText(mail, nullptr, NAME);
        HKEY client = nullptr;
        if (RegCreateKeyExW(mail, NAME, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &client, nullptr) == ERROR_SUCCESS) {
            m_registered = SetText(client, L"DLLPath", m_path.c_str()) && SetText(client, L"DLLPathEx", m_path.c_str());
            RegCloseKey(client);
        }
        RegCloseKey(mail);
    }
    ~CRegisteredMailClient()
    {
        HKEY mail = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", 0, KEY_ALL_ACCESS, &mail) != ERROR_SUCCESS)
            return;
        SHDeleteKeyW(mail, NAME);
        if (m_had)
            SetText(mail, nullptr, m_old.c_str());
        else
            RegDeleteValueW(mail, nullptr);
        RegCloseKey(mail);
    }
    CRegisteredMailClient(const CRegisteredMailClient&) = delete;
    CRegisteredMailClient& operator=(const CRegisteredMailClient&) = delete;

    bool Registered() const { return m_registered && GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static bool SetText(HKEY key, const wchar_t* name, const wchar_t* text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              DWORD((lstrlenW(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    std::wstring m_path, m_old;
    bool m_had = false;
    bool m_registered = false;
};

} // namespace Velmorak::EmailEncryption::Testing
