// The configuration store over registry locations.
#include "core/registry/Config.h"
#include "core/resources/Language.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"

namespace Velmorak {

namespace {

// A property name: "HKLM/Key/Sub/Value" names a root ("HKLM"), a key below the base path
// ("Key\Sub") and a value ("Value"); a plain name is a value directly below the base path
// whose root (0) the caller chooses.
struct CPropertyName {
    explicit CPropertyName(const wchar_t* name) : value(name)
    {
        TStrW rest;
        root = ParseRegistryPath(name, rest);
        if (!root)
            return;
        int last = rest.ReverseFind(L'\\');
        value = last >= 0 ? rest.Mid(last + 1) : rest;
        key = last >= 0 ? rest.Left(last) : TStrW(L"");
    }
    HKEY root;
    TStrW key;
    TStrW value;
};

} // namespace

CConfig::CConfig() : CConfig(L"") {}

CConfig::CConfig(const wchar_t* basePath)
    : m_language(this, GetCurrentLanguage()), m_shredderMode(this, 0), m_shredderModePolicy(this, 0),
      m_own(HKEY_CURRENT_USER, basePath ? basePath : L"", 0)
{
    m_roots.SetCompareFunction(CompareConfigRoots);
}

// A copy reads the same locations with the same item defaults, through its own items.
CConfig::CConfig(const CConfig& other)
    : TPropertyContainerImpl<IPropertyContainer>(other), m_language(other.m_language),
      m_shredderMode(other.m_shredderMode), m_shredderModePolicy(other.m_shredderModePolicy),
      m_roots(other.m_roots), m_own(other.m_own)
{
    m_language.Bind(this);
    m_shredderMode.Bind(this);
    m_shredderModePolicy.Bind(this);
}

CConfig::~CConfig()
{
    m_own.m_path.Empty();
    m_roots.RemoveAll();
}

void CConfig::AddRoot(HKEY root, const wchar_t* path, DWORD flags)
{
    m_roots.Add(CConfigRoot(root, path, flags));
}

TStrW CConfig::ReadString(HKEY root, const wchar_t* subKey, const wchar_t* name)
{
    TStrW text;
    if (RegistryReadString(root, GetKeyPath(subKey), name, text) != RESULT_SUCCESS)
        return TStrW(L"");
    return text;
}

DWORD CConfig::ReadDWORD(HKEY root, const wchar_t* subKey, const wchar_t* name)
{
    DWORD value = 0;
    if (RegistryReadDWORD(root, GetKeyPath(subKey), name, value) != RESULT_SUCCESS)
        return 0;
    return value;
}

bool CConfig::ReadBool(HKEY root, const wchar_t* subKey, const wchar_t* name)
{
    return ReadDWORD(root, subKey, name) != 0;
}

CVariant CConfig::ReadVariant(HKEY root, const wchar_t* subKey, const wchar_t* name)
{
    CVariant value;
    if (RegistryReadVariant(root, GetKeyPath(subKey), name, value) != RESULT_SUCCESS)
        value.Reset();
    return value;
}

void CConfig::WriteString(HKEY root, const wchar_t* subKey, const wchar_t* name, const wchar_t* text)
{
    // Writes report nothing: a setting that cannot be stored keeps its old value.
    (void)RegistryWriteString(root, MakeSlashDirectoryPath(m_own.m_path) + (subKey ? subKey : L""), name, text);
}

void CConfig::WriteDWORD(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD value)
{
    // as WriteString: a setting that cannot be stored keeps its old value
    (void)RegistryWriteDWORD(root, MakeSlashDirectoryPath(m_own.m_path) + (subKey ? subKey : L""), name, value);
}

void CConfig::DeleteValue(HKEY root, const wchar_t* subKey, const wchar_t* name)
{
    CRegistryKey key;
    if (key.Open(root, GetKeyPath(subKey), KEY_WRITE) == RESULT_SUCCESS)
        RegDeleteValueW(key.Handle(), name);
}

void CConfig::DeleteValueDefaultRoot(const wchar_t* subKey, const wchar_t* name)
{
    if (m_own.m_root)
        DeleteValue(m_own.m_root, subKey, name);
}

CConfigRoot CConfig::FindRoot(const wchar_t* subKey, const wchar_t* name, DWORD request) const
{
    for (const CConfigRoot& root : m_roots) {
        if ((request & root.m_flags) == root.m_flags && HasValueAtRoot(root, subKey, name))
            return root;
    }
    if (request & CONFIG_REQUEST_OWN_ROOT)
        return m_own;
    return CConfigRoot(nullptr, L"", 0);
}

bool CConfig::HasValueAtRoot(const CConfigRoot& root, const wchar_t* subKey, const wchar_t* name) const
{
    return root.m_root && RegistryValueExists(root.m_root, root.GetKeyPath(subKey), name);
}

TStrW CConfig::ReadStringAtRoot(const CConfigRoot& root, const wchar_t* subKey, const wchar_t* name) const
{
    TStrW text;
    if (!root.m_root || RegistryReadString(root.m_root, root.GetKeyPath(subKey), name, text) != RESULT_SUCCESS)
        return TStrW(L"");
    return text;
}

DWORD CConfig::ReadDWORDAtRoot(const CConfigRoot& root, const wchar_t* subKey, const wchar_t* name) const
{
    DWORD value = 0;
    if (!root.m_root || RegistryReadDWORD(root.m_root, root.GetKeyPath(subKey), name, value) != RESULT_SUCCESS)
        return 0;
    return value;
}

bool CConfig::HasValueInRoots(const wchar_t* subKey, const wchar_t* name, DWORD request) const
{
    return HasValueAtRoot(FindRoot(subKey, name, request), subKey, name);
}

TStrW CConfig::ReadStringFromRoots(const wchar_t* subKey, const wchar_t* name, DWORD request) const
{
    return ReadStringAtRoot(FindRoot(subKey, name, request), subKey, name);
}

DWORD CConfig::ReadDWORDFromRoots(const wchar_t* subKey, const wchar_t* name, DWORD request) const
{
    return ReadDWORDAtRoot(FindRoot(subKey, name, request), subKey, name);
}

bool CConfig::ReadBoolFromRoots(const wchar_t* subKey, const wchar_t* name) const
{
    return ReadDWORDFromRoots(subKey, name, CONFIG_REQUEST_ALL) != 0;
}

void CConfig::SetDWORD(const wchar_t* name, uint32_t value, const TArray<int, int>*)
{
    CPropertyName property(name);
    WriteDWORD(property.root ? property.root : HKEY_CURRENT_USER, property.key, property.value, value);
}

uint32_t CConfig::GetDWORD(const wchar_t* name, uint32_t)
{
    CPropertyName property(name);
    if (property.root)
        return ReadDWORD(property.root, property.key, property.value);
    return ReadDWORDFromRoots(L"", name, CONFIG_REQUEST_ALL);
}

void CConfig::SetString(const wchar_t* name, const wchar_t* text, const TArray<TStrW>*)
{
    CPropertyName property(name);
    WriteString(property.root ? property.root : HKEY_CURRENT_USER, property.key, property.value, text);
}

TStrW CConfig::GetString(const wchar_t* name, const wchar_t*)
{
    CPropertyName property(name);
    if (property.root)
        return ReadString(property.root, property.key, property.value);
    return ReadStringFromRoots(L"", name, CONFIG_REQUEST_ALL);
}

DWORD ReadDontShowDialogs(CConfig& config, const wchar_t* dialogName)
{
    return config.ReadDWORD(HKEY_CURRENT_USER, L"DontShowDialogs", dialogName);
}

void WriteDontShowDialogs(CConfig& config, const wchar_t* dialogName, DWORD value)
{
    config.WriteDWORD(HKEY_CURRENT_USER, L"DontShowDialogs", dialogName, value);
}

} // namespace Velmorak
