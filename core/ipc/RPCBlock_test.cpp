// Tests of the remote-call block: its layout, and a decoder that refuses every malformed block
// (hand-made ones and 100,000 random mutations) without reading outside it.
#include "core/ipc/RPC.h"
#include "core/ipc/RPCBlock.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Velmorak;

namespace {

using Bytes = std::vector<unsigned char>;

void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A well-formed block: "M" with a text argument "ab" ("unsigned short*") and an output
// "unsigned long&" holding 7.
Bytes ValidBlock()
{
    CIPCMessage call(L"M");
    call.AddText(L"ab");
    unsigned long out = 7;
    call.AddOut(out);
    CWipedBuffer<unsigned char> block(0);
    TArray<uint32_t> offsets;
    EXPECT_EQ(EncodeCallBlock(call.GetMethodName(), call.GetParams(), block, offsets), RESULT_SUCCESS);
    return Bytes(block.Get(), block.Get() + block.Size());
}

constexpr size_t kFirstArg = RPC_HEADER_SIZE;                          // flags, size, name size
constexpr size_t kFirstName = kFirstArg + 12;                          // "unsigned short*" = 32 bytes
constexpr size_t kSecondArg = kFirstName + 32 + 6;                     // after the 6 text bytes

// A page followed by an inaccessible one: bytes copied to the end of the first page make any
// read past them fault at once instead of reading whatever follows on the heap.
class CGuardedBytes {
public:
    CGuardedBytes()
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * m_page, MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &old);
    }
    ~CGuardedBytes() { VirtualFree(m_base, 0, MEM_RELEASE); }
    unsigned char* Place(const Bytes& b)
    {
        unsigned char* at = m_base + m_page - b.size();
        if (!b.empty())
            memcpy(at, b.data(), b.size());
        return at;
    }

private:
    size_t m_page;
    unsigned char* m_base;
};

} // namespace

TEST(RPCBlock, CallWithoutArgumentsIs136Bytes)
{
    CWipedBuffer<unsigned char> block(0);
    TArray<uint32_t> offsets;
    TArray<CRPCParam> none;
    ASSERT_EQ(EncodeCallBlock(L"Safe.CloseAllDrives", none, block, offsets), RESULT_SUCCESS);
    ASSERT_EQ(block.Size(), 136u);
    Bytes b(block.Get(), block.Get() + 136);
    EXPECT_EQ(b[0], 136);
    EXPECT_EQ(b[4], 'S');
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(b[132] | b[133] | b[134] | b[135], 0);
    CRPCBlockLayout layout;
    ASSERT_EQ(DecodeCallBlock(b.data(), b.size(), layout), RESULT_SUCCESS);
    EXPECT_EQ(layout.m_method, L"Safe.CloseAllDrives");
    EXPECT_EQ(layout.m_arguments.GetCount(), 0);
}

TEST(RPCBlock, ArgumentsRoundTripWithTheirLayout)
{
    Bytes b = ValidBlock();
    // 136 + (12 + 32 + 6) + (12 + 30 + 4)
    ASSERT_EQ(b.size(), 232u);
    CRPCBlockLayout layout;
    ASSERT_EQ(DecodeCallBlock(b.data(), b.size(), layout), RESULT_SUCCESS);
    ASSERT_EQ(layout.m_arguments.GetCount(), 2);
    const CRPCBlockArgument& text = layout.m_arguments[0];
    EXPECT_EQ(text.m_flags, 0u);
    EXPECT_EQ(text.m_typeName, L"unsigned short*");
    EXPECT_EQ(text.m_dataSize, 6u);
    EXPECT_EQ(text.m_dataOffset, kFirstName + 32);
    const CRPCBlockArgument& out = layout.m_arguments[1];
    EXPECT_EQ(out.m_flags, 1u);
    EXPECT_EQ(out.m_typeName, L"unsigned long&");
    EXPECT_EQ(b[out.m_dataOffset], 7);
}

TEST(RPCBlock, LongMethodNamesAreCutTo63Characters)
{
    TStrW name;
    name.AssignChars(L'x', 80);
    CIPCMessage call(name);
    EXPECT_EQ(call.GetMethodName().GetLength(), 63);
    CWipedBuffer<unsigned char> block(0);
    TArray<uint32_t> offsets;
    ASSERT_EQ(EncodeCallBlock(call.GetMethodName(), call.GetParams(), block, offsets), RESULT_SUCCESS);
    EXPECT_EQ(block.Get()[4 + 126] | block.Get()[4 + 127], 0);
}

TEST(RPCBlock, CraftedBlocksAreRefused)
{
    const Bytes valid = ValidBlock();
    const struct {
        const char* name;
        size_t truncateTo;        // 0: keep the size
        size_t at;                // where to write value (SIZE_MAX: nowhere)
        uint32_t value;
    } rows[] = {
        {"shorter than the header", 135, SIZE_MAX, 0},
        {"total below the header size", 0, 0, 100},
        {"total beyond the bytes received", 0, 0, 233},
        {"total cut short of the arguments", 0, 0, 200},
        {"huge argument count", 0, RPC_OFFSET_COUNT, 0xFFFFFFFFu},
        {"one argument more than present", 0, RPC_OFFSET_COUNT, 3},
        {"one argument less than present", 0, RPC_OFFSET_COUNT, 1},
        {"data size past the block", 0, kFirstArg + 4, 0x7FFFFFF0u},
        {"data size wrapping 32 bits", 0, kFirstArg + 4, 0xFFFFFFFFu},
        {"type-name size zero", 0, kFirstArg + 8, 0},
        {"type-name size odd", 0, kFirstArg + 8, 31},
        {"type-name size past the block", 0, kFirstArg + 8, 0xFFFFFFFEu},
        {"type-name terminator missing", 0, kFirstName + 28, 0x00410041u},
        {"second argument header cut", 0, kSecondArg + 8, 64},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes b = valid;
        if (row.at != SIZE_MAX)
            PutU32(b, row.at, row.value);
        if (row.truncateTo)
            b.resize(row.truncateTo);
        CRPCBlockLayout layout;
        EXPECT_EQ(DecodeCallBlock(b.data(), b.size(), layout), RESULT_FORMAT_INVALID);
    }
    CRPCBlockLayout layout;
    EXPECT_EQ(DecodeCallBlock(nullptr, 500, layout), RESULT_FORMAT_INVALID);
    // bytes after the block that the mapping happens to hold are not part of it
    Bytes longer = valid;
    longer.resize(valid.size() + 20, 0xEE);
    EXPECT_EQ(DecodeCallBlock(longer.data(), longer.size(), layout), RESULT_SUCCESS);
}

namespace {
// A server with typed methods of every parameter kind, under the signatures the mutations hit.
class CMutationServer {
public:
    int Serve(const wchar_t* text, unsigned long& out)
    {
        m_seen += int(wcslen(text)) + 1;
        out = 1;
        return 0;
    }
    int Fill(unsigned long index, CRPCTextBuffer buffer)
    {
        buffer.Write(L"written");
        return int(index & 1);
    }
    int m_seen = 0;
};
} // namespace

TEST(RPCBlock, RandomMutationsNeverReadOutsideTheBlock)
{
    const Bytes valid = ValidBlock();
    CRPC table;
    CMutationServer server;
    table.RegisterMethod(L"M", &server, &CMutationServer::Serve);
    table.RegisterMethod(L"M", &server, &CMutationServer::Fill);
    std::mt19937 random(20240917);
    const uint32_t edges[] = {0, 1, 2, 11, 12, 13, 135, 136, 137, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    CGuardedBytes guarded;
    int accepted = 0;
    for (int round = 0; round < 100000; ++round) {
        Bytes b = valid;
        int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
            case 0: // flip a byte
                if (!b.empty())
                    b[random() % b.size()] ^= static_cast<unsigned char>(1 + random() % 255);
                break;
            case 1: // an edge value into a 32-bit field
                if (b.size() >= 4)
                    PutU32(b, random() % (b.size() - 3), edges[random() % (sizeof(edges) / sizeof(edges[0]))]);
                break;
            case 2: // cut the block
                b.resize(random() % (b.size() + 1));
                break;
            default: // grow it with random bytes
                b.resize(b.size() + random() % 64, static_cast<unsigned char>(random()));
                break;
            }
        }
        // the bytes end right before an inaccessible page: a read past them crashes the test
        unsigned char* block = guarded.Place(b);
        CRPCBlockLayout layout;
        if (DecodeCallBlock(block, b.size(), layout) == RESULT_SUCCESS) {
            ++accepted;
            for (const CRPCBlockArgument& a : layout.m_arguments)
                ASSERT_LE(uint64_t(a.m_dataOffset) + a.m_dataSize, b.size());
        }
        (void)table.Dispatch(block, b.size());
    }
    // the loop must also have exercised the accepting path
    EXPECT_GT(accepted, 0);
}
