// The names of the store's own settings and the item operations through the store.
#include "core/registry/ConfigItem.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"

namespace Velmorak {

const wchar_t REGISTRYKEY_NONE[] = L"";
const wchar_t VALUENAME_LANGUAGE[] = L"Language";
const wchar_t REGISTRYKEY_SHREDDER[] = L"Shredder";
const wchar_t VALUENAME_MODE[] = L"Mode";
const wchar_t VALUENAME_USE_MODE_POLICY[] = L"UseModePolicy";

namespace ConfigItemDetail {

void DeleteFromOwnRoot(CConfig& config, const wchar_t* key, const wchar_t* value)
{
    config.DeleteValueDefaultRoot(key, value);
}

void Delete(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value)
{
    config.DeleteValue(root, key, value);
}

bool Exists(CConfig& config, const wchar_t* key, const wchar_t* value)
{
    return config.HasValueInRoots(key, value, CONFIG_REQUEST_ALL);
}

bool ExistsAt(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value)
{
    return RegistryValueExists(root, config.GetKeyPath(key), value);
}

TStrW ReadStringFromRoots(CConfig& config, const wchar_t* key, const wchar_t* value)
{
    return config.ReadStringFromRoots(key, value, CONFIG_REQUEST_ALL);
}

TStrW ReadString(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value)
{
    return config.ReadString(root, key, value);
}

void WriteString(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value, const wchar_t* text)
{
    config.WriteString(root, key, value, text);
}

DWORD ReadDWORDFromRoots(CConfig& config, const wchar_t* key, const wchar_t* value)
{
    return config.ReadDWORDFromRoots(key, value, CONFIG_REQUEST_ALL);
}

DWORD ReadDWORD(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value)
{
    return config.ReadDWORD(root, key, value);
}

void WriteDWORD(CConfig& config, HKEY root, const wchar_t* key, const wchar_t* value, DWORD number)
{
    config.WriteDWORD(root, key, value, number);
}

} // namespace ConfigItemDetail
} // namespace Velmorak
