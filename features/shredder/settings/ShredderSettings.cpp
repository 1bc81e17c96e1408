// The shredder's settings.
#include "features/shredder/settings/ShredderSettings.h"

namespace Velmorak::Shredder {

const wchar_t VALUENAME_FE_AFTER_SHRED[] = L"FEAfterShred";
const wchar_t VALUENAME_PROHIBIT_SHREDDER_USE[] = L"ProhibitShredderUse";
const wchar_t VALUENAME_PROHIBIT_FREESPACE_SHREDDER_USE[] = L"ProhibitFreeSpaceShredderUse";
const wchar_t VALUENAME_ENGINE_OPTIONS[] = L"KWZ_OPTIONS";
const wchar_t PROPERTY_FREESPACE_SHREDDER_ACTIVATED[] = L"Shredder_bIsFreeSpaceShredderActivated";

uint8_t ReadShredMode(CConfig& config)
{
    return uint8_t(config.m_shredderMode.ReadEffective() & 0xFF);
}

DWORD ReadDeletedEntriesAfterShred(CConfig& config)
{
    return config.ReadDWORD(HKEY_CURRENT_USER, REGISTRYKEY_SHREDDER, VALUENAME_FE_AFTER_SHRED);
}

namespace {

bool IsPolicySet(const CConfig& config, const wchar_t* value)
{
    return config.ReadDWORDFromRoots(REGISTRYKEY_SHREDDER, value, CONFIG_ITEM_POLICY) != 0;
}

} // namespace

bool IsShredderProhibited(const CConfig& config)
{
    return IsPolicySet(config, VALUENAME_PROHIBIT_SHREDDER_USE);
}

bool IsFreeSpaceShredderProhibited(const CConfig& config)
{
    return IsPolicySet(config, VALUENAME_PROHIBIT_FREESPACE_SHREDDER_USE);
}

uint32_t ReadEngineOptionsPolicy(const CConfig& config)
{
    return config.ReadDWORDFromRoots(REGISTRYKEY_SHREDDER, VALUENAME_ENGINE_OPTIONS, CONFIG_ITEM_POLICY);
}

} // namespace Velmorak::Shredder
