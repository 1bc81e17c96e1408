// The predefined safe's policy values.
#include "features/safe/collection/PredefinedSafeSettings.h"

namespace Velmorak {
namespace Safe {

const wchar_t REGISTRYKEY_SAFE[] = L"Safe";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_LOCATION[] = L"Predefined_Safe0_Location";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE[] = L"Predefined_Safe0";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_NAME[] = L"Predefined_Safe0_Name";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_SIZE[] = L"Predefined_Safe0_Size";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_DRIVE[] = L"Predefined_Safe0_Drive";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_EXECUTE_ON_OPEN[] = L"Predefined_Safe0_ExecuteOnOpen";
const wchar_t VALUENAME_PREDEFINE_SECUREDRIVE_USE_EDK[] = L"Predefined_Safe0_UseEDK";

PredefinedSafeSettings::PredefinedSafeSettings(CConfig* config)
    : m_location(config, L""), m_enabled(config, 0), m_name(config, L""), m_size(config, 0), m_drive(config, L""),
      m_executeOnOpen(config, L""), m_useEDK(config, 0)
{
}

} // namespace Safe
} // namespace Velmorak
