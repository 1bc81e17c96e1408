// CConfig: the configuration store over registry locations, also a property container.
#pragma once
#include "core/containers/Array.h"
#include "core/registry/ConfigItem.h"
#include "core/registry/ConfigRoot.h"
#include "core/variants/PropertyContainer.h"

namespace Velmorak {

class CVariant;

// A value is looked for in the locations in order (administrators' policies and machine-wide
// settings before the user's own), then, when the request has CONFIG_REQUEST_OWN_ROOT, below the
// base path under HKEY_CURRENT_USER. Writes always go to HKEY_CURRENT_USER below the base path.
// Reads never fail: what is found nowhere reads as empty, 0 or false.
//
// As a property container, a plain name is a value directly below the base path: SetDWORD and
// SetString write it, GetDWORD and GetString read it from the locations (their default is not
// used). A name starting with a root word ("HKLM/Key/Value") is read and written under that
// root, the key below the base path and the last word the value name. Every other property
// operation works on the in-memory properties, which the registry never fills.
class CConfig : public TPropertyContainerImpl<IPropertyContainer> {
public:
    CConfig();
    explicit CConfig(const wchar_t* basePath);
    CConfig(const CConfig& other);
    CConfig& operator=(const CConfig&) = delete;
    ~CConfig() override;

    void SetPath(const wchar_t* path) { m_own.m_path = path; }
    TStrW GetPath() const { return m_own.m_path; }
    TStrW GetKeyPath(const wchar_t* subKey) const { return m_own.GetKeyPath(subKey); }
    // Appends a location; the owner adds them in the order they are searched.
    void AddRoot(HKEY root, const wchar_t* path, DWORD flags);
    const TArray<CConfigRoot>& GetRoots() const { return m_roots; }
    const CConfigRoot& GetOwnRoot() const { return m_own; }

    // Directly below the base path and the sub-key under the root.
    TStrW ReadString(HKEY root, const wchar_t* subKey, const wchar_t* name);
    DWORD ReadDWORD(HKEY root, const wchar_t* subKey, const wchar_t* name);
    bool ReadBool(HKEY root, const wchar_t* subKey, const wchar_t* name);
    CVariant ReadVariant(HKEY root, const wchar_t* subKey, const wchar_t* name);
    void WriteString(HKEY root, const wchar_t* subKey, const wchar_t* name, const wchar_t* text);
    void WriteDWORD(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD value);
    void DeleteValue(HKEY root, const wchar_t* subKey, const wchar_t* name);
    void DeleteValueDefaultRoot(const wchar_t* subKey, const wchar_t* name);

    // The first location whose flags lie in the request and that holds the value; else the
    // own location when the request asks for it; else an empty location (root key 0).
    CConfigRoot FindRoot(const wchar_t* subKey, const wchar_t* name, DWORD request) const;
    bool HasValueAtRoot(const CConfigRoot& root, const wchar_t* subKey, const wchar_t* name) const;
    TStrW ReadStringAtRoot(const CConfigRoot& root, const wchar_t* subKey, const wchar_t* name) const;
    DWORD ReadDWORDAtRoot(const CConfigRoot& root, const wchar_t* subKey, const wchar_t* name) const;
    bool HasValueInRoots(const wchar_t* subKey, const wchar_t* name, DWORD request) const;
    TStrW ReadStringFromRoots(const wchar_t* subKey, const wchar_t* name, DWORD request) const;
    DWORD ReadDWORDFromRoots(const wchar_t* subKey, const wchar_t* name, DWORD request) const;
    bool ReadBoolFromRoots(const wchar_t* subKey, const wchar_t* name) const;

    void SetDWORD(const wchar_t* name, uint32_t value, const TArray<int, int>* attributeNumbers = nullptr) override;
    uint32_t GetDWORD(const wchar_t* name, uint32_t defaultValue) override;
    void SetString(const wchar_t* name, const wchar_t* text, const TArray<TStrW>* attributes = nullptr) override;
    TStrW GetString(const wchar_t* name, const wchar_t* defaultValue) override;

    CConfigItem<TStrW, REGISTRYKEY_NONE, VALUENAME_LANGUAGE, CONFIG_ITEM_ORDINARY> m_language;
    CConfigItem<unsigned long, REGISTRYKEY_SHREDDER, VALUENAME_MODE, CONFIG_ITEM_ORDINARY> m_shredderMode;
    CConfigItem<int, REGISTRYKEY_SHREDDER, VALUENAME_USE_MODE_POLICY, CONFIG_ITEM_ORDINARY> m_shredderModePolicy;

private:
    TArray<CConfigRoot> m_roots;
    CConfigRoot m_own;
};

// The answer the user stored for a dialog not to be shown again; 0 when there is none.
DWORD ReadDontShowDialogs(CConfig& config, const wchar_t* dialogName);
// Stores that answer as a REG_DWORD under HKEY_CURRENT_USER (a failed write keeps the old one).
void WriteDontShowDialogs(CConfig& config, const wchar_t* dialogName, DWORD value);

} // namespace Velmorak
