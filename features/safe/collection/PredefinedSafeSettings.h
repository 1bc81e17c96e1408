// PredefinedSafeSettings: the one safe an administrator describes for the user, read only from
// the policy locations of the product's configuration (machine policies before user policies),
// key "Safe"; the user's own settings never count for it.
#pragma once
#include "core/registry/Config.h"

namespace Velmorak {
namespace Safe {

extern const wchar_t REGISTRYKEY_SAFE[];                               // "Safe"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_LOCATION[];       // "Predefined_Safe0_Location"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE[];                // "Predefined_Safe0"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_NAME[];           // "Predefined_Safe0_Name"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_SIZE[];           // "Predefined_Safe0_Size"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_DRIVE[];          // "Predefined_Safe0_Drive"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_EXECUTE_ON_OPEN[]; // "Predefined_Safe0_ExecuteOnOpen"
extern const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_USE_EDK[];        // "Predefined_Safe0_UseEDK"

// A configuration item whose reads search only the locations its flags name, so a policy item
// is never taken from the user's own settings.
template <class T, const wchar_t* KEY, const wchar_t* VALUE, DWORD FLAGS>
class CFlaggedConfigItem : public CConfigItem<T, KEY, VALUE, FLAGS> {
    using Base = CConfigItem<T, KEY, VALUE, FLAGS>;

public:
    using Base::Base;
    bool Exists() override { return this->m_config->HasValueInRoots(KEY, VALUE, FLAGS); }
    T ReadEffective() override
    {
        if (!Exists())
            return this->GetDefault();
        return ReadFound(static_cast<T*>(nullptr));
    }
    // Nonzero when a text is set.
    [[nodiscard]] int IsSet() { return ReadEffective().GetLength(); }

private:
    TStrW ReadFound(TStrW*) { return this->m_config->ReadStringFromRoots(KEY, VALUE, FLAGS); }
    unsigned long ReadFound(unsigned long*) { return this->m_config->ReadDWORDFromRoots(KEY, VALUE, FLAGS); }
    [[nodiscard]] int ReadFound(int*) { return this->m_config->ReadDWORDFromRoots(KEY, VALUE, FLAGS) != 0; }
};

// Building reads nothing; every read asks the registry at use.
class PredefinedSafeSettings {
public:
    explicit PredefinedSafeSettings(CConfig* config);

    CFlaggedConfigItem<TStrW, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE_LOCATION, CONFIG_ITEM_POLICY> m_location;
    CFlaggedConfigItem<int, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE, CONFIG_ITEM_POLICY> m_enabled;
    CFlaggedConfigItem<TStrW, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE_NAME, CONFIG_ITEM_POLICY> m_name;
    CFlaggedConfigItem<unsigned long, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE_SIZE, CONFIG_ITEM_POLICY> m_size;
    CFlaggedConfigItem<TStrW, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE_DRIVE, CONFIG_ITEM_POLICY> m_drive;
    CFlaggedConfigItem<TStrW, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE_EXECUTE_ON_OPEN, CONFIG_ITEM_POLICY>
        m_executeOnOpen;
    // Carried along; no step of a creation reads it.
    CFlaggedConfigItem<int, REGISTRYKEY_SAFE, VALUENAME_PREDEFINE_SECUREDRIVE_USE_EDK, CONFIG_ITEM_POLICY> m_useEDK;
};

} // namespace Safe
} // namespace Velmorak
