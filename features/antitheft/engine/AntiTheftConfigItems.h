// The anti-theft feature's one setting: whether reporting is switched on.
#pragma once
#include "core/registry/ConfigItem.h"

namespace Velmorak {

// Registry names; stored settings rely on them.
extern const wchar_t ANTITHEFT_CONFIGKEY[];      // "AntiTheft"
extern const wchar_t ANTITHEFT_ENABLESERVICE[];  // "EnableService"

namespace AntiTheft {

using CEnableServiceItem = CConfigItem<int, ANTITHEFT_CONFIGKEY, ANTITHEFT_ENABLESERVICE, CONFIG_ITEM_ORDINARY>;

// Starts unbound: the owner binds it to the product's configuration before the first read.
// Reporting is on while no location holds the value.
struct CAntiTheftConfigItems {
    CEnableServiceItem m_bEnableService{nullptr, 1};
};

} // namespace AntiTheft
} // namespace Velmorak
