// The machine's Simple MAPI switch ("MAPI" under HKEY_LOCAL_MACHINE "Software\Microsoft\Windows
// Messaging Subsystem") set for one test, and put back as it was afterwards.
#pragma once
#include <windows.h>
#include <string>

namespace Velmorak::EmailEncryption::Testing {

class CMapiSetting {
public:
    // value null: no value at all.
    explicit CMapiSetting(const wchar_t* value)
    {
        HKEY key = Open();
        if (!key)
            return;
        wchar_t old[64] = {};
        DWORD type = 0, size = sizeof(old) - sizeof(wchar_t);
        m_had = RegQueryValueExW(key, L"MAPI", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        m_old = old;
        Write(key, value);
        RegCloseKey(key);
    }
    ~CMapiSetting()
    {
        if (HKEY key = Open()) {
            Write(key, m_had ? m_old.c_str() : nullptr);
            RegCloseKey(key);
        }
    }
    CMapiSetting(const CMapiSetting&) = delete;
    CMapiSetting& operator=(const CMapiSetting&) = delete;

private:
    static HKEY Open()
    {
        HKEY key = nullptr;
        return RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows Messaging Subsystem", 0, nullptr, 0,
                               KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS
                   ? key
                   : nullptr;
    }
    static void Write(HKEY key, const wchar_t* value)
    {
        if (value)
            RegSetValueExW(key, L"MAPI", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           DWORD((lstrlenW(value) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, L"MAPI");
    }

    bool m_had = false;
    std::wstring m_old;
};

} // namespace Velmorak::EmailEncryption::Testing
