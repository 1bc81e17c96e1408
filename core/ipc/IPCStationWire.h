// The shared mapping of one station message: a header that ties the bytes to that one message,
// then the payload.
//
// Offset Size Field (u32, little-endian)
// 0      4    magic IPC_MAPPING_MAGIC
// 4      4    state: 0 being written, 1 ready, 2 taken by its receiver, 3 withdrawn by its sender
// 8      4    message code (the WM_COPYDATA dwData)
// 12     4    payload size n (also the first descriptor word)
// 16     4    window of the sending station
// 20     4    window of the receiving station
// 24     n    payload
//
// The descriptor that travels in WM_COPYDATA is {u32 n, u32 handle of the mapping in the
// sending process}; the receiver copies the handle out of the sender itself
// (CIPCStation::OnCopyData).
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

namespace Velmorak {

constexpr uint32_t IPC_MAPPING_MAGIC = 0x4E545356;   // "VSTN"
constexpr uint32_t IPC_MAPPING_HEADER_SIZE = 24;

// The bytes a mapping for a payload of payloadSize bytes needs; 0 when that exceeds 32 bits.
uint32_t StationMappingSize(uint32_t payloadSize);
// Writes the header of a message into a fresh zero-filled mapping; it is not ready yet.
void PrepareStationMapping(unsigned char* mapping, uint32_t code, uint32_t payloadSize, HWND from, HWND to);
// Marks the mapping ready, after header and payload are written.
void PublishStationMapping(unsigned char* mapping);
// Takes back a message nobody took (its send returned), so that it is never served late.
void WithdrawStationMapping(unsigned char* mapping);
// The payload of a mapping (mappingSize bytes readable) that holds exactly this message and is
// ready; it is marked taken, so a message is served once. Null for anything else.
unsigned char* TakeStationMapping(unsigned char* mapping, size_t mappingSize, uint32_t code, uint32_t payloadSize,
                                  HWND from, HWND to);

} // namespace Velmorak
