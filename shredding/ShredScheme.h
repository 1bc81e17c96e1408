// The overwrite schemes of the secure-deletion engine: their table, pattern lists and the
// routines that fill a buffer with a pass.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {

#pragma pack(push, 1)
// One pass: length 1 or 3 bytes that repeat; only the low byte of each word is written. A first
// word of 0xFFFF (length 1) marks a random pass.
struct KWZ_PATTERN {
    uint8_t length;
    uint16_t value[3];
};
#pragma pack(pop)

const uint16_t KWZ_RANDOM = 0xFFFF;

// A pass writer: runs every pass of the engine's current scheme over the current byte range;
// true when every pass was written in full.
typedef bool (*KWZ_WRITER)();

// One overwrite scheme. The table's records are constant; the engine works on a copy, whose
// pattern block it owns (the Gutmann writer shuffles that copy).
struct KWZ_MODE {
    uint8_t id;
    wchar_t name[81];
    uint16_t passes;
    KWZ_WRITER writer;
    uint8_t flag; // 1 for Gutmann
    KWZ_PATTERN* patterns;

    KWZ_MODE() : id(0), name(), passes(0), writer(nullptr), flag(0), patterns(nullptr) {}
    ~KWZ_MODE() { Clear(); }
    KWZ_MODE(const KWZ_MODE&) = delete;
    // A copy with a pattern block of its own; the old block is wiped first.
    KWZ_MODE& operator=(const KWZ_MODE& other);
    // Wipes the pattern block and the record.
    void Clear();
};

// Mode ids.
enum : uint8_t {
    KWZ_MODE_RANDOM = 0,
    KWZ_MODE_DOD = 1,
    KWZ_MODE_GUTMANN = 2,
    KWZ_MODE_ZEROS = 3,
};

// The table record of a mode id; null for an id that has none.
const KWZ_MODE* kwz_FindMode(uint8_t id);

// count bytes of the pattern, or nothing for a random entry.
void kwz_FillPattern(uint8_t* buffer, size_t count, const KWZ_PATTERN& entry);
// The first length of b1, b2, b3 over and over; nothing for a null buffer, count 0 or a length
// of 0 or above 3.
void kwz_FillRepeating(uint8_t* buffer, size_t count, int length, uint8_t b1, uint8_t b2, uint8_t b3);
// Shuffles count entries in place; false when no random numbers could be had.
bool kwz_ShuffleEntries(KWZ_PATTERN* entries, uint16_t count);
// Scales non-negative weights in place to a sum of 100; unchanged when count < 1 or the sum < 1.
void kwz_NormaliseWeights(int* weights, int count);
// Bytes per write: the largest multiple of both 3 (so three-byte patterns run on across chunks)
// and the sector size (unbuffered writes must cover whole sectors) up to 0x20400, and never
// more than byteCount.
uint32_t kwz_GetChunkSize(uint64_t byteCount, uint32_t sectorSize);

} // namespace Velmorak
