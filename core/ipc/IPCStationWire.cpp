// The header of a station message's shared mapping: writing, publishing and taking it.
#include "core/ipc/IPCStationWire.h"
#include "core/base/LittleEndian.h"
#include "core/ipc/IPCStationEvents.h"
#include <cstring>

namespace Velmorak {

namespace {

constexpr size_t kMagicOffset = 0;
constexpr size_t kStateOffset = 4;
constexpr size_t kCodeOffset = 8;
constexpr size_t kSizeOffset = 12;
constexpr size_t kFromOffset = 16;
constexpr size_t kToOffset = 20;

enum : LONG { STATE_WRITING = 0, STATE_READY = 1, STATE_TAKEN = 2, STATE_WITHDRAWN = 3 };

// The state word is shared by two processes: it changes only through interlocked operations,
// which also order the header and payload writes before it. Mappings start page-aligned, so
// the word at offset 4 is aligned as those operations need.
volatile LONG* State(unsigned char* mapping)
{
    return reinterpret_cast<volatile LONG*>(mapping + kStateOffset);
}

} // namespace

uint32_t StationMappingSize(uint32_t payloadSize)
{
    return payloadSize > UINT32_MAX - IPC_MAPPING_HEADER_SIZE ? 0 : payloadSize + IPC_MAPPING_HEADER_SIZE;
}

void PrepareStationMapping(unsigned char* mapping, uint32_t code, uint32_t payloadSize, HWND from, HWND to)
{
    WriteLE32(mapping + kMagicOffset, IPC_MAPPING_MAGIC);
    WriteLE32(mapping + kCodeOffset, code);
    WriteLE32(mapping + kSizeOffset, payloadSize);
    WriteLE32(mapping + kFromOffset, WindowToWire(from));
    WriteLE32(mapping + kToOffset, WindowToWire(to));
    InterlockedExchange(State(mapping), STATE_WRITING);
}

void PublishStationMapping(unsigned char* mapping)
{
    InterlockedExchange(State(mapping), STATE_READY);
}

void WithdrawStationMapping(unsigned char* mapping)
{
    InterlockedCompareExchange(State(mapping), STATE_WITHDRAWN, STATE_READY);
}

unsigned char* TakeStationMapping(unsigned char* mapping, size_t mappingSize, uint32_t code, uint32_t payloadSize,
                                  HWND from, HWND to)
{
    if (!mapping || uint64_t(payloadSize) + IPC_MAPPING_HEADER_SIZE > uint64_t(mappingSize))
        return nullptr;
    // the header is read only once the sender published it; the exchange below then settles
    // who takes the message, so two deliveries of one handle serve it once
    if (InterlockedCompareExchange(State(mapping), STATE_READY, STATE_READY) != STATE_READY)
        return nullptr;
    if (ReadLE32(mapping + kMagicOffset) != IPC_MAPPING_MAGIC || ReadLE32(mapping + kCodeOffset) != code ||
        ReadLE32(mapping + kSizeOffset) != payloadSize || ReadLE32(mapping + kFromOffset) != WindowToWire(from) ||
        ReadLE32(mapping + kToOffset) != WindowToWire(to))
        return nullptr;
    if (InterlockedCompareExchange(State(mapping), STATE_TAKEN, STATE_READY) != STATE_READY)
        return nullptr;
    return mapping + IPC_MAPPING_HEADER_SIZE;
}

} // namespace Velmorak
