// Formatting a mounted container's drive by running format.com from a batch file, with an answer
// file for its two questions. Both files are made new in the temporary folder and deleted when
// the batch has ended.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {
namespace LiveEncryptionEngine {

class CEngineSystem;

// fileSystem: "FAT32" (also for "" and "FAT": the batch formats FAT first, so a volume too small
// for FAT32 keeps FAT) or "NTFS" (NT line only). 0 when the batch ran, 1 when it could not be
// started or its files not be made, RESULT_NOT_SUPPORTED_BY_OS for NTFS elsewhere,
// RESULT_NOT_SUPPORTED for another name.
[[nodiscard]] int FormatWithBatch(CEngineSystem& system, const TStrW& drive, TStrW fileSystem);
// FAT, then FAT32, then NTFS: each format that succeeds replaces the one before.
[[nodiscard]] int FormatWithBatchAllFileSystems(CEngineSystem& system, const TStrW& drive);
// The batch a new container of the size gets: FAT32 up to 31000 MiB, which FAT32 still holds;
// every file system above, so that NTFS is what stays.
[[nodiscard]] int FormatWithBatchForSize(CEngineSystem& system, const TStrW& drive, uint32_t sizeMiB);

} // namespace LiveEncryptionEngine
} // namespace Velmorak
