// The scheme table and the buffer fills of the secure-deletion engine.
#include "shredding/ShredScheme.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredWriters.h"
#include "core/base/Wipe.h"
#include <cstring>
#include <cwchar>
#include <vector>

namespace Velmorak {

namespace {

const uint32_t kLargestChunk = 0x20400;

#define R {1, {KWZ_RANDOM, 0, 0}}
#define B(x) {1, {x, 0, 0}}
#define T(a, b, c) {3, {a, b, c}}
// Gutmann's 35 passes: four random, 27 fixed patterns aimed at the encodings of old drives,
// four random.
KWZ_PATTERN g_gutmann[35] = {
    R, R, R, R,
    B(0x55), B(0xAA), T(0x92, 0x49, 0x24), T(0x49, 0x24, 0x92), T(0x24, 0x92, 0x49),
    B(0x00), B(0x11), B(0x22), B(0x33), B(0x44), B(0x55), B(0x66), B(0x77),
    B(0x88), B(0x99), B(0xAA), B(0xBB), B(0xCC), B(0xDD), B(0xEE), B(0xFF),
    T(0x92, 0x49, 0x24), T(0x49, 0x24, 0x92), T(0x24, 0x92, 0x49),
    T(0x6D, 0xB6, 0xDB), T(0xB6, 0xDB, 0x6D), T(0xDB, 0x6D, 0xB6),
    R, R, R, R,
};
KWZ_PATTERN g_dod[3] = {B(0x00), B(0xFF), R};
KWZ_PATTERN g_zeros[1] = {B(0x00)};
#undef R
#undef B
#undef T

struct CTable {
    KWZ_MODE modes[4];
    CTable()
    {
        Set(modes[0], 2, L"Gutmann", 35, kwz_WriteGutmannPasses, 1, g_gutmann);
        Set(modes[1], 1, L"DoD 5220.22 - M, NISPOM 8 - 306", 3, kwz_WritePatternPasses, 0, g_dod);
        Set(modes[2], 0, L"Random Data", 1, kwz_WriteRandomPasses, 0, nullptr);
        Set(modes[3], 3, L"One pass (0)", 1, kwz_WritePatternPasses, 0, g_zeros);
    }
    ~CTable()
    {
        for (KWZ_MODE& mode : modes)
            mode.patterns = nullptr; // the lists are static, not the records' own
    }
    static void Set(KWZ_MODE& mode, uint8_t id, const wchar_t* name, uint16_t passes, KWZ_WRITER writer,
                    uint8_t flag, KWZ_PATTERN* patterns)
    {
        mode.id = id;
        wcsncpy(mode.name, name, 80);
        mode.passes = passes;
        mode.writer = writer;
        mode.flag = flag;
        mode.patterns = patterns;
    }
};

uint32_t Gcd(uint32_t a, uint32_t b)
{
    while (b) {
        const uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

KWZ_MODE& KWZ_MODE::operator=(const KWZ_MODE& other)
{
    if (this == &other)
        return *this;
    KWZ_PATTERN* copy = nullptr;
    if (other.patterns && other.passes) {
        copy = new KWZ_PATTERN[other.passes];
        memcpy(copy, other.patterns, other.passes * sizeof(KWZ_PATTERN));
    }
    Clear();
    id = other.id;
    wcsncpy(name, other.name, 80);
    name[80] = 0;
    passes = other.passes;
    writer = other.writer;
    flag = other.flag;
    patterns = copy;
    return *this;
}

void KWZ_MODE::Clear()
{
    if (patterns) {
        WipeMemory(patterns, passes * sizeof(KWZ_PATTERN));
        delete[] patterns;
    }
    patterns = nullptr;
    id = 0;
    WipeMemory(name, sizeof(name));
    passes = 0;
    writer = nullptr;
    flag = 0;
}

const KWZ_MODE* kwz_FindMode(uint8_t id)
{
    static const CTable table;
    for (const KWZ_MODE& mode : table.modes)
        if (mode.id == id)
            return &mode;
    return nullptr;
}

void kwz_FillRepeating(uint8_t* buffer, size_t count, int length, uint8_t b1, uint8_t b2, uint8_t b3)
{
    if (!buffer || !count || length < 1 || length > 3)
        return;
    const uint8_t bytes[3] = {b1, b2, b3};
    for (size_t i = 0; i < count; ++i)
        buffer[i] = bytes[i % length];
}

void kwz_FillPattern(uint8_t* buffer, size_t count, const KWZ_PATTERN& entry)
{
    if (entry.length == 1) {
        if (entry.value[0] != KWZ_RANDOM && buffer)
            memset(buffer, entry.value[0] & 0xFF, count);
        return;
    }
    kwz_FillRepeating(buffer, count, entry.length, uint8_t(entry.value[0]), uint8_t(entry.value[1]),
                      uint8_t(entry.value[2]));
}

bool kwz_ShuffleEntries(KWZ_PATTERN* entries, uint16_t count)
{
    // Fisher-Yates from the last entry down
    for (uint32_t i = count; i >= 2; --i) {
        uint32_t j = 0;
        if (!kwz_Random().Below(i, j))
            return false;
        if (j != i - 1) {
            const KWZ_PATTERN swap = entries[j];
            entries[j] = entries[i - 1];
            entries[i - 1] = swap;
        }
    }
    return true;
}

void kwz_NormaliseWeights(int* weights, int count)
{
    if (count < 1)
        return;
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += weights[i];
    if (sum < 1)
        return;
    int running = 0;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1 && weights[i])
            weights[i] = 100 - running;
        else
            weights[i] = weights[i] * 100 / sum;
        running += weights[i];
    }
    int total = 0, largest = 0;
    for (int i = 0; i < count; ++i) {
        total += weights[i];
        if (weights[i] > weights[largest])
            largest = i;
    }
    weights[largest] += 100 - total;
}

uint32_t kwz_GetChunkSize(uint64_t byteCount, uint32_t sectorSize)
{
    if (!sectorSize)
        sectorSize = 512;
    const uint32_t unit = sectorSize / Gcd(sectorSize, 3) * 3;
    uint32_t chunk = kLargestChunk / unit * unit;
    if (!chunk)
        chunk = unit; // a sector beyond 0x20400 bytes: one whole unit still fits the work buffer
    return byteCount < chunk ? uint32_t(byteCount) : chunk;
}

} // namespace Velmorak
