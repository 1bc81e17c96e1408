// The stub image writer: a copy of the stub program with the payload section appended as its
// last section "_kvnq_" (content: SelfExtractorPayload).
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Sfx {

enum : uint32_t {
    kRecordTypeText = 6,   // a zero-terminated text, its zero counted
    kRecordTypeFile = 2,   // a file's bytes, mapped into memory
};

// One record of a package: the four of a package with records are, in this order, the text
// (5000), the link (5001), the picture (5002) and the disclaimer (0).
struct SelfExtractorRecord {
    uint32_t type = 0;
    uint32_t id = 0;
    uint16_t flags = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};
const int kPackageRecordCount = 4;

// Edits a copy of the stub's headers (headers, at least its SizeOfHeaders bytes) for a file
// that holds the stub padded to alignedStubSize and then the section content of contentSize
// bytes: the stub's own "_kvnq_" entry becomes part of the section before it, the entries after
// it move up, and the last entry is the new "_kvnq_" section behind the image's end. False when
// the stub does not have the layout this relies on (pages of 4096 bytes for sections and file;
// an "_kvnq_" section that is not the last and follows the one before it without a gap).
bool PatchStubHeaders(uint8_t* headers, uint32_t length, uint32_t alignedStubSize, uint32_t contentSize);

// The stub's bytes, then the section with the input as payload (and, when recordsFlag is set,
// the four records), written to a temporary file beside the output that replaces the output
// only when all of it was written. 0; 201 when the input does not exist; 1 for any other
// failure, after which no temporary file is left and an existing output is untouched.
[[nodiscard]] int WriteStubImage(const uint8_t* stub, uint32_t stubSize, const char* input, const char* output, int recordsFlag,
                   const SelfExtractorRecord* records);

} // namespace Sfx
} // namespace Velmorak
