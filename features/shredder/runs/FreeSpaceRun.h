// The free-space runs: the free space, the deleted directory entries and the MFT records of
// deleted files of whole drives overwritten by the secure-deletion engine.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {
class CConfig;
class CUI;
class ICBFX;
}

namespace Velmorak::Shredder {

// The engine's option word: every bit set but those of the parts switched off.
enum : uint32_t {
    WIPE_FREE_SPACE = 0x100,
    WIPE_DELETED_ENTRIES = 0x200,
    WIPE_MFT_RECORDS = 0x400,
};
uint32_t MakeWipeOptions(bool freeSpace, bool deletedEntries, bool mftRecords);

// One drive ("C:"), in a nested range of 100: 30 when the name is no drive, 120 for a read-only
// drive, else the engine's result.
[[nodiscard]] int WipeDeviceWithOptions(const wchar_t* device, uint8_t scheme, ICBFX* sink, bool freeSpace,
                                        bool deletedEntries, bool mftRecords);
// The drives in list order with equal weights (the last takes what the division leaves): 0, the
// first failing drive's result, or 110 for a drive the free-space shredder does not take.
[[nodiscard]] int WipeDevices(const TArray<TStrW>& devices, uint8_t scheme, ICBFX* sink, bool freeSpace,
                              bool deletedEntries, bool mftRecords);

// Every drive with all three parts, weighted by its free bytes (equal weights when a drive
// cannot tell or none has any), and the closing message through the UI service. 5 without
// administrator rights (told, nothing sent to the sink); else as WipeDevices, a name that is no
// drive skipped.
[[nodiscard]] int ShredFreeSpaceOf(const TArray<TStrW>& devices, CConfig& config, CUI& ui, ICBFX* sink);

} // namespace Velmorak::Shredder
