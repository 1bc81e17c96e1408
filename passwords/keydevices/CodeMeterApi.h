// What the stick key device calls of the CodeMeter runtime (wibucm32.dll, resolved by name), and
// the layouts of the records it passes. Declared here from the runtime's calling conventions;
// only the calls and offsets named are relied on. Every Cm call answers 0 for a failure, whose
// code CmGetLastErrorCode then gives.
#pragma once
#include <windows.h>

namespace Velmorak::CodeMeter {

using HCmEntry = void*;

using CmAccessFn = HCmEntry(WINAPI*)(DWORD flags, void* access);
using CmReleaseFn = int(WINAPI*)(HCmEntry entry);
// Bytes filled, or needed without a buffer.
using CmGetInfoFn = int(WINAPI*)(HCmEntry entry, DWORD kind, void* buffer, DWORD size);
using CmGetVersionFn = int(WINAPI*)(HCmEntry entry);
// Sticks filled, or present without a buffer.
using CmGetBoxesFn = int(WINAPI*)(HCmEntry entry, DWORD flags, void* boxes, DWORD count);
// In place.
using CmCryptFn = int(WINAPI*)(HCmEntry entry, DWORD direction, void* control, void* data, DWORD length);
using CmProgramFn = int(WINAPI*)(HCmEntry entry, DWORD mode, const void* sequence, DWORD length);
// The sequence's length in the buffer.
using CmCreateSequenceFn = int(WINAPI*)(HCmEntry entry, DWORD mode, const void* header, void* buffer, DWORD size);
using CmGetLastErrorCodeFn = int(WINAPI*)();
using CmGetLastErrorTextFn = int(WINAPI*)(DWORD flags, char* text, DWORD size);
using CmCreateProductItemOptionFn = int(WINAPI*)(HCmEntry entry, DWORD option, const void* record, DWORD size);
// Blocks until the runtime reports an event of the mask: its code (4 a stick came, 1 one went).
using CmCheckEventsFn = int(WINAPI*)(DWORD mask);

// CmAccess: the access record.
constexpr DWORD ACCESS_RECORD_SIZE = 176;
constexpr DWORD ACCESS_CONTROL = 0;   // 32-bit
constexpr DWORD ACCESS_ITEM = 8;      // 32-bit
constexpr DWORD ACCESS_BOX_MASK = 34;     // 16-bit
constexpr DWORD ACCESS_BOX_SERIAL = 36;   // 32-bit
constexpr DWORD ACCESS_LIST_STICKS = 0x80000;
constexpr DWORD ACCESS_READ_ITEM = 1024;
constexpr DWORD ACCESS_DECRYPT = 256;
constexpr DWORD ACCESS_PROGRAM = 0x10100;

// CmGetBoxes and CmGetInfo 1: the stick record.
constexpr DWORD BOX_RECORD_SIZE = 144;
constexpr DWORD BOX_MASK = 2;     // 16-bit
constexpr DWORD BOX_SERIAL = 4;   // 32-bit

// CmGetInfo 4: the product item's data records.
constexpr DWORD INFO_BOX = 1;
constexpr DWORD INFO_DATA_RECORDS = 4;
constexpr DWORD INFO_PROGRAM_STATE = 6;
constexpr DWORD DATA_RECORD_SIZE = 528;
constexpr DWORD DATA_RECORD_FLAGS = 0;    // 32-bit
constexpr DWORD DATA_RECORD_LENGTH = 12;  // 32-bit
constexpr DWORD DATA_RECORD_DATA = 16;
constexpr DWORD DATA_RECORD_BIT = 0x40;   // the records that carry the program's data
constexpr DWORD PROGRAM_STATE_SIZE = 16;

// CmCrypt.
constexpr DWORD CRYPT_RECORD_SIZE = 40;
constexpr DWORD CRYPT_ENCRYPT = 260;
constexpr DWORD CRYPT_DECRYPT = 261;
constexpr DWORD CRYPT_CONTROL = 0;   // 32-bit: 0x20001 to encrypt, 1 to decrypt
constexpr DWORD CRYPT_CODE = 8;      // 32-bit
constexpr DWORD CRYPT_FLAGS = 12;    // 32-bit: 0x20000000

// Writing: options of CmCreateProductItemOption, and the modes of CmCreateSequence and CmProgram.
constexpr DWORD OPTION_ADD = 0x10000;
constexpr DWORD OPTION_UPDATE = 0x20000;
constexpr DWORD OPTION_DELETE = 0x100000;
constexpr DWORD OPTION_LAST = 0x400000;
constexpr DWORD OPTION_DATA = 6;                // low bits of a data-record option
constexpr DWORD OPTION_TEXT = 0x1000A;
constexpr DWORD OPTION_QUANTITY = 0x410007;
constexpr DWORD ITEM_RECORD_SIZE = 16;          // {32-bit 7, 16-bit, 16-bit, 32-bit item code, 0}
constexpr DWORD TEXT_RECORD_SIZE = 520;         // {16-bit length, UTF-16 characters}
constexpr DWORD QUANTITY_RECORD_SIZE = 272;
constexpr DWORD CHUNK_RECORD_SIZE = 264;        // {16-bit index, 16-bit length, 256 data bytes}
constexpr DWORD CHUNK_DATA = 256;
constexpr DWORD SEQUENCE_HEADER_SIZE = 168;
constexpr DWORD SEQUENCE_BUFFER_SIZE = 65536;
constexpr DWORD MODE_CREATE = 3;
constexpr DWORD MODE_UPDATE = 4;

// CmGetLastErrorCode after a failed access: no such product item; no stick.
constexpr int ERROR_NO_ITEM = 200;
constexpr int ERROR_NO_STICK = 201;

// CmCheckEvents.
constexpr DWORD EVENT_MASK = 7;
constexpr int EVENT_REMOVED = 1;
constexpr int EVENT_BUSY = 3;
constexpr int EVENT_INSERTED = 4;

// The oldest runtime the device works with.
constexpr int MINIMUM_VERSION = 0x02000000;

} // namespace Velmorak::CodeMeter
