// The remote-call block: the byte layout of a call on the wire, built and checked here.
//
// Call block (all integers little-endian, no padding):
//   offset  size  field
//   0       4     total size of the block in bytes
//   4       128   method name: UTF-16, zero-terminated, at most 63 characters
//   132     4     argument count
//   136     ...   the arguments, one after the other
// Argument, repeated count times:
//   0       4     flags: 1 output, 0 input
//   4       4     data size n
//   8       4     type-name size m in bytes (2 x length + 2)
//   12      m     type name, UTF-16 with terminator
//   12 + m  n     the data
#pragma once
#include "core/containers/Array.h"
#include "core/ipc/RPCParam.h"
#include "core/base/Wipe.h"

namespace Velmorak {

constexpr uint32_t RPC_OFFSET_TOTAL = 0;
constexpr uint32_t RPC_OFFSET_NAME = 4;
constexpr uint32_t RPC_NAME_UNITS = 64;
constexpr uint32_t RPC_OFFSET_COUNT = 132;
constexpr uint32_t RPC_HEADER_SIZE = 136;
constexpr uint32_t RPC_ARGUMENT_HEADER_SIZE = 12;
// Blocks travel through a page-file mapping per call; far below any real call, far above
// what a page-file mapping should be asked for by an outside sender.
constexpr uint32_t RPC_MAX_BLOCK_SIZE = 64u << 20;

// One argument as found in a received block: where its data lies and what it is called.
struct CRPCBlockArgument {
    uint32_t m_flags;
    uint32_t m_dataSize;
    uint32_t m_dataOffset;
    TStrW m_typeName;
};

// A received block taken apart: nothing in it points into the block.
struct CRPCBlockLayout {
    TStrW m_method;
    TArray<CRPCBlockArgument> m_arguments;
};

// Builds the block of a call. dataOffsets receives the offset of each argument's data.
// RESULT_PARAMETER_TOOLONG when the block would pass RPC_MAX_BLOCK_SIZE, RESULT_MEMORY_ERROR
// when it cannot be allocated.
[[nodiscard]] int EncodeCallBlock(const wchar_t* method, const TArray<CRPCParam>& params,
                                  CWipedBuffer<unsigned char>& block, TArray<uint32_t>& dataOffsets);

// Takes a received block apart, trusting nothing in it: every size, count and terminator is
// checked against the bytes received. RESULT_FORMAT_INVALID when the block is malformed (then
// layout holds nothing useful).
[[nodiscard]] int DecodeCallBlock(const unsigned char* block, size_t size, CRPCBlockLayout& layout);

} // namespace Velmorak
