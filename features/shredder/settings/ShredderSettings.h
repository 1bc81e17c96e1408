// The shredder's settings under the key "Shredder" of the product's configuration: the overwrite
// scheme, the deleted-entries pass after a file shredding, and the two switches with which an
// administrator forbids the file shredder or the free-space shredder.
#pragma once
#include "core/registry/Config.h"
#include <cstdint>

namespace Velmorak::Shredder {

extern const wchar_t VALUENAME_FE_AFTER_SHRED[];                  // "FEAfterShred"
extern const wchar_t VALUENAME_PROHIBIT_SHREDDER_USE[];           // "ProhibitShredderUse"
extern const wchar_t VALUENAME_PROHIBIT_FREESPACE_SHREDDER_USE[]; // "ProhibitFreeSpaceShredderUse"
extern const wchar_t VALUENAME_ENGINE_OPTIONS[];                  // "KWZ_OPTIONS"
// The product property that keeps the free-space shredder in the wizard (default 1).
extern const wchar_t PROPERTY_FREESPACE_SHREDDER_ACTIVATED[];     // "Shredder_bIsFreeSpaceShredderActivated"

// The scheme a run uses: the first location that holds "Mode" (policies before the user's own
// settings), else 0. A policy counts at once, not only after the settings page was applied.
uint8_t ReadShredMode(CConfig& config);
// "FEAfterShred" of the user's own settings; 0 when missing.
DWORD ReadDeletedEntriesAfterShred(CConfig& config);
// Only the machine and user policies count: the value in the user's own settings is ignored,
// since a user must not lock himself out of a feature he cannot unlock.
bool IsShredderProhibited(const CConfig& config);
bool IsFreeSpaceShredderProhibited(const CConfig& config);
// The secure-deletion engine's option word an administrator sets as "KWZ_OPTIONS" below
// "Shredder" in the machine or user policies; 0 when none does. Nothing else (the user's own
// settings, the environment) can weaken what a run overwrites.
uint32_t ReadEngineOptionsPolicy(const CConfig& config);

} // namespace Velmorak::Shredder
