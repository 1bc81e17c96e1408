// Registration writes through the registry.
#include "core/com/ServerRegistration.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include <olectl.h>

namespace Velmorak::Com {

namespace {

class CSystemRegistryWriter : public IRegistryWriter {
public:
    LONG CreateKey(HKEY root, const wchar_t* path) override
    {
        HKEY key = nullptr;
        LONG error = RegCreateKeyExW(root, ToRegistryKeyPath(path), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                     nullptr, &key, nullptr);
        CRegistryKey owner;
        if (error == ERROR_SUCCESS)
            owner.Attach(key);
        return error;
    }
    LONG SetString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text) override
    {
        HKEY key = nullptr;
        LONG error = RegCreateKeyExW(root, ToRegistryKeyPath(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE, nullptr, &key, nullptr);
        if (error != ERROR_SUCCESS)
            return error;
        CRegistryKey owner;
        owner.Attach(key);
        const wchar_t* data = text ? text : L"";
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                              DWORD((wcslen(data) + 1) * sizeof(wchar_t)));
    }
    LONG DeleteTree(HKEY root, const wchar_t* path) override
    {
        switch (DeleteConfigKeyTree(root, path)) {
        case RESULT_SUCCESS: return ERROR_SUCCESS;
        case RESULT_FILE_ACCESSDENIED: return ERROR_ACCESS_DENIED;
        default: return ERROR_CANTWRITE;
        }
    }
    LONG DeleteValue(HKEY root, const wchar_t* path, const wchar_t* name) override
    {
        HKEY key = nullptr;
        LONG error = RegOpenKeyExW(root, ToRegistryKeyPath(path), 0, KEY_SET_VALUE, &key);
        if (error == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        if (error != ERROR_SUCCESS)
            return error;
        CRegistryKey owner;
        owner.Attach(key);
        error = RegDeleteValueW(key, name);
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
};

} // namespace

IRegistryWriter& GetRegistryWriter()
{
    static CSystemRegistryWriter writer;
    return writer;
}

void CServerRegistration::Keep(LONG error)
{
    if (error != ERROR_SUCCESS && m_firstError == ERROR_SUCCESS)
        m_firstError = error;
}

void CServerRegistration::CreateKey(HKEY root, const wchar_t* path)
{
    Keep(m_writer.CreateKey(root, path));
}

void CServerRegistration::SetString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text)
{
    Keep(m_writer.SetString(root, path, name, text));
}

void CServerRegistration::DeleteTree(HKEY root, const wchar_t* path)
{
    Keep(m_writer.DeleteTree(root, path));
}

void CServerRegistration::DeleteValue(HKEY root, const wchar_t* path, const wchar_t* name)
{
    Keep(m_writer.DeleteValue(root, path, name));
}

HRESULT CServerRegistration::Result() const
{
    return m_firstError == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

} // namespace Velmorak::Com
