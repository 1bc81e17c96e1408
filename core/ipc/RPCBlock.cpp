// Building and checking remote-call blocks.
#include "core/ipc/RPCBlock.h"
#include "core/base/LittleEndian.h"
#include "core/ipc/IPCMessage.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {

// UTF-16 text of units code units starting at p, up to the first zero; p may be unaligned.
TStrW ReadText(const unsigned char* p, uint32_t units)
{
    CWipedBuffer<wchar_t> text{size_t(units) + 1};
    if (!text.Get())
        return TStrW();
    for (uint32_t i = 0; i < units; ++i)
        text.Get()[i] = static_cast<wchar_t>(p[2 * i] | p[2 * i + 1] << 8);
    return TStrW(text.Get());
}

void WriteText(unsigned char* p, const wchar_t* text, uint32_t units)
{
    for (uint32_t i = 0; i < units; ++i) {
        p[2 * i] = static_cast<unsigned char>(text[i]);
        p[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
}

uint32_t TypeNameBytes(const CRPCParam& param)
{
    return 2 * uint32_t(param.GetTypeName().GetLength()) + 2;
}

} // namespace

int EncodeCallBlock(const wchar_t* method, const TArray<CRPCParam>& params, CWipedBuffer<unsigned char>& block,
                    TArray<uint32_t>& dataOffsets)
{
    uint64_t total = RPC_HEADER_SIZE;
    for (const CRPCParam& p : params)
        total += RPC_ARGUMENT_HEADER_SIZE + uint64_t(TypeNameBytes(p)) + p.GetSize();
    if (total > RPC_MAX_BLOCK_SIZE)
        return RESULT_PARAMETER_TOOLONG;
    if (!block.Reset(size_t(total)))
        return RESULT_MEMORY_ERROR;
    dataOffsets.RemoveAll();
    unsigned char* out = block.Get();
    WriteLE32(out + RPC_OFFSET_TOTAL, uint32_t(total));
    TStrW name = CutMethodName(method);
    WriteText(out + RPC_OFFSET_NAME, name, uint32_t(name.GetLength()));
    WriteLE32(out + RPC_OFFSET_COUNT, uint32_t(params.GetCount()));
    uint32_t at = RPC_HEADER_SIZE;
    for (const CRPCParam& p : params) {
        uint32_t nameBytes = TypeNameBytes(p);
        WriteLE32(out + at, p.GetFlags());
        WriteLE32(out + at + 4, p.GetSize());
        WriteLE32(out + at + 8, nameBytes);
        WriteText(out + at + RPC_ARGUMENT_HEADER_SIZE, p.GetTypeName(), nameBytes / 2 - 1);
        at += RPC_ARGUMENT_HEADER_SIZE + nameBytes;
        if (dataOffsets.Add(at) < 0)
            return RESULT_MEMORY_ERROR;
        if (p.GetSize())
            memcpy(out + at, p.GetData(), p.GetSize());
        at += p.GetSize();
    }
    return RESULT_SUCCESS;
}

int DecodeCallBlock(const unsigned char* block, size_t size, CRPCBlockLayout& layout)
{
    layout.m_arguments.RemoveAll();
    if (!block || size < RPC_HEADER_SIZE)
        return RESULT_FORMAT_INVALID;
    uint32_t total = ReadLE32(block + RPC_OFFSET_TOTAL);
    if (total < RPC_HEADER_SIZE || total > size)
        return RESULT_FORMAT_INVALID;
    layout.m_method = ReadText(block + RPC_OFFSET_NAME, RPC_NAME_UNITS - 1);
    uint32_t count = ReadLE32(block + RPC_OFFSET_COUNT);
    // each argument takes at least its header and a type-name terminator
    if (count > (total - RPC_HEADER_SIZE) / (RPC_ARGUMENT_HEADER_SIZE + 2))
        return RESULT_FORMAT_INVALID;
    uint32_t at = RPC_HEADER_SIZE;
    for (uint32_t i = 0; i < count; ++i) {
        if (total - at < RPC_ARGUMENT_HEADER_SIZE)
            return RESULT_FORMAT_INVALID;
        CRPCBlockArgument argument = {ReadLE32(block + at), ReadLE32(block + at + 4), 0, TStrW()};
        uint32_t nameBytes = ReadLE32(block + at + 8);
        uint64_t end = uint64_t(at) + RPC_ARGUMENT_HEADER_SIZE + nameBytes + argument.m_dataSize;
        if (nameBytes < 2 || nameBytes % 2 || end > total)
            return RESULT_FORMAT_INVALID;
        const unsigned char* name = block + at + RPC_ARGUMENT_HEADER_SIZE;
        // the terminator must be where the size says
        if (name[nameBytes - 2] || name[nameBytes - 1])
            return RESULT_FORMAT_INVALID;
        argument.m_typeName = ReadText(name, nameBytes / 2 - 1);
        argument.m_dataOffset = at + RPC_ARGUMENT_HEADER_SIZE + nameBytes;
        if (layout.m_arguments.Add(argument) < 0)
            return RESULT_MEMORY_ERROR;
        at = static_cast<uint32_t>(end);
    }
    return at == total ? RESULT_SUCCESS : RESULT_FORMAT_INVALID;
}

} // namespace Velmorak
