// Replacing a carrier file by its rewritten copy without ever leaving it half written.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CFile;

namespace Encryption {
namespace Steganography {

// Creates a new empty file in the carrier's folder, named after the carrier and no existing
// file, open for reading and writing: the new content is built there and then renamed over
// the carrier within one folder. RESULT_FILE_CREATE_ERROR when no such file can be made.
[[nodiscard]] int CreateCarrierSibling(const wchar_t* carrierPath, CFile& file, TStrW& siblingPath);

// Copies a finished file into a new sibling of the carrier (as CreateCarrierSibling makes it).
// RESULT_FILE_CREATE_ERROR, or RESULT_FILE_COPY_ERROR when reading or writing fails; no sibling
// is left behind on failure.
[[nodiscard]] int CopyToCarrierSibling(const wchar_t* carrierPath, const wchar_t* sourcePath, TStrW& siblingPath);

// Copies `bytes` bytes from the current positions, or everything up to the end of `from` when
// bytes is ~0; false when a read or write fails or `from` ends early.
bool CopyFileBytes(CFile& from, CFile& to, uint64_t bytes);

// Puts the sibling in the carrier's place in one step; the carrier keeps its attributes.
// RESULT_FILE_RENAME_ERROR when that fails, and the carrier is then as it was.
[[nodiscard]] int ReplaceCarrierFile(const wchar_t* carrierPath, const wchar_t* siblingPath);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
