// Tests of the overwrite schemes, the pass writers, the generator and the progress report.
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredScheme.h"
#include "shredding/ShredState.h"
#include "shredding/ShredWriters.h"
#include "shredding/testing/FakeShredSystem.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using namespace Velmorak;

namespace {

// The writers on an open temporary file, inside an initialised run.
class CWriterRun {
public:
    CWriterRun(uint8_t mode, uint64_t byteCount, uint32_t sectorSize = 512)
    {
        EXPECT_EQ(kwz_Init(0x1), RESULT_SUCCESS);
        KWZ_STATE& state = kwz_GetState();
        state.scheme = *kwz_FindMode(mode);
        state.schemePointer = &state.scheme;
        state.volume.sectorSize = sectorSize;
        state.target = CreateFileW(MakeBackslashPath(m_folder / L"target.bin"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, CREATE_ALWAYS, 0, nullptr);
        state.start = 0;
        state.byteCount = byteCount;
        kwz_ResetCounters();
        state.progressSize = byteCount;
    }
    ~CWriterRun()
    {
        KWZ_STATE& state = kwz_GetState();
        CloseHandle(state.target);
        state.target = INVALID_HANDLE_VALUE;
        state.abort = 0;
        kwz_Free();
    }
    bool Write() { return kwz_GetState().scheme.writer(); }
    std::string Bytes() const { return FileBytes(m_folder / L"target.bin"); }

private:
    CTestFolder m_folder;
};

// What a pass wrote: its byte for a one-byte pattern, its three bytes for a three-byte one,
// "R" for data with no period of 1 or 3.
std::string PassKind(const std::string& data)
{
    for (size_t period : {size_t(1), size_t(3)}) {
        bool periodic = true;
        for (size_t i = period; i < data.size() && periodic; ++i)
            periodic = data[i] == data[i - period];
        if (periodic)
            return data.substr(0, period == 1 ? 1 : 3);
    }
    return "R";
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += char(value);
    return text;
}

} // namespace

// Writes go out in sector-aligned chunks, each flushed at once; 0x20400 bytes on 512-byte
// sectors, 122,880 (a multiple of 3 and of 4,096) where sectors are 4,096 bytes: unbuffered
// writes of any other size fail there.
TEST(ShredWriters, ChunksAreFlushedAndSectorAligned)
{
    struct Row {
        uint32_t sector;
        uint64_t bytes;
        std::vector<std::string> calls;
    } rows[] = {
        {512, 200000, {"W132096", "F", "W67904", "F"}},
        {4096, 200000, {"W122880", "F", "W77120", "F"}},
        {512, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sector);
        CFakeShredSystem fake;
        CWriterRun run(KWZ_MODE_RANDOM, row.bytes, row.sector);
        EXPECT_TRUE(run.Write());
        EXPECT_EQ(fake.calls, row.calls);
        EXPECT_EQ(run.Bytes().size(), row.bytes);
    }
}

// Every chunk begins with the pattern's first byte, so a three-byte pattern runs on unbroken
// into the second chunk.
TEST(ShredWriters, ThreeBytePatternRunsOnAcrossChunks)
{
    CFakeShredSystem fake;
    CWriterRun run(KWZ_MODE_ZEROS, 132106);
    KWZ_STATE& state = kwz_GetState();
    state.scheme.patterns[0] = KWZ_PATTERN{3, {0x92, 0x49, 0x24}};
    ASSERT_TRUE(run.Write());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"W132096", "F", "W10", "F"}));
    const std::string bytes = run.Bytes();
    ASSERT_EQ(bytes.size(), 132106u);
    EXPECT_EQ(PassKind(bytes), Bytes({0x92, 0x49, 0x24}));
}

// A cancel sets the abort flag: the next write is not made, the writer flushes and fails.
TEST(ShredWriters, AbortFlagFailsAfterTheFlush)
{
    CFakeShredSystem fake;
    CWriterRun run(KWZ_MODE_RANDOM, 1000);
    kwz_GetState().abort = 1;
    EXPECT_FALSE(run.Write());
    EXPECT_EQ(fake.calls, std::vector<std::string>{"F"});
    EXPECT_EQ(run.Bytes().size(), 0u);
}

// The passes each scheme writes, as the writes show them.
TEST(ShredWriters, SchemesWriteTheirPasses)
{
    const std::string random = "R";
    struct Row {
        uint8_t mode;
        std::vector<std::string> passes;
    } rows[] = {
        {KWZ_MODE_DOD, {Bytes({0x00}), Bytes({0xFF}), random}},
        {KWZ_MODE_RANDOM, {random}},
        {KWZ_MODE_ZEROS, {Bytes({0x00})}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.mode));
        CFakeShredSystem fake;
        fake.keepWrites = true;
        CWriterRun run(row.mode, 3000);
        ASSERT_TRUE(run.Write());
        std::vector<std::string> kinds;
        for (const std::string& write : fake.writes)
            kinds.push_back(PassKind(write));
        EXPECT_EQ(kinds, row.passes);
    }
}

// Gutmann: 35 passes, four random ones first and last, the 27 fixed patterns each once between
// them, in another order for the next range.
TEST(ShredWriters, GutmannShufflesItsFixedPatternsPerRange)
{
    std::vector<std::string> fixed = {
        Bytes({0x55}), Bytes({0xAA}), Bytes({0x92, 0x49, 0x24}), Bytes({0x49, 0x24, 0x92}), Bytes({0x24, 0x92, 0x49})};
    for (int value = 0; value <= 0xFF; value += 0x11)
        fixed.push_back(Bytes({value}));
    for (auto three : {Bytes({0x92, 0x49, 0x24}), Bytes({0x49, 0x24, 0x92}), Bytes({0x24, 0x92, 0x49}),
                       Bytes({0x6D, 0xB6, 0xDB}), Bytes({0xB6, 0xDB, 0x6D}), Bytes({0xDB, 0x6D, 0xB6})})
        fixed.push_back(three);
    std::sort(fixed.begin(), fixed.end());
    ASSERT_EQ(fixed.size(), 27u);

    CFakeShredSystem fake;
    fake.keepWrites = true;
    CWriterRun run(KWZ_MODE_GUTMANN, 1500);
    std::vector<std::vector<std::string>> orders;
    for (int range = 0; range < 2; ++range) {
        fake.writes.clear();
        ASSERT_TRUE(run.Write());
        ASSERT_EQ(fake.writes.size(), 35u);
        std::vector<std::string> kinds;
        for (const std::string& write : fake.writes)
            kinds.push_back(PassKind(write));
        for (int pass : {0, 1, 2, 3, 31, 32, 33, 34})
            EXPECT_EQ(kinds[pass], "R") << pass + 1;
        std::vector<std::string> middle(kinds.begin() + 4, kinds.begin() + 31);
        orders.push_back(middle);
        std::sort(middle.begin(), middle.end());
        EXPECT_EQ(middle, fixed);
        // no two random passes alike: the generator does not restart within a second
        std::set<std::string> randoms = {fake.writes[0], fake.writes[1], fake.writes[2], fake.writes[3]};
        EXPECT_EQ(randoms.size(), 4u);
    }
    EXPECT_NE(orders[0], orders[1]);
}

// Random data take all 256 byte values (a generator of rand() % 255 never gives 0xFF), and no
// two fills repeat.
TEST(ShredRandom, EveryByteValueAndNoRepeats)
{
    std::string first(65536, 0), second(65536, 0);
    ASSERT_TRUE(kwz_FillRandomBytes(&first[0], first.size()));
    ASSERT_TRUE(kwz_FillRandomBytes(&second[0], second.size()));
    EXPECT_EQ(std::set<char>(first.begin(), first.end()).size(), 256u);
    EXPECT_NE(first, second);
    EXPECT_FALSE(kwz_FillRandomBytes(nullptr, 10));
}

TEST(ShredScheme, NormaliseWeights)
{
    struct Row {
        std::vector<int> in, out;
    } rows[] = {
        {{80, 0, 5, 5, 0}, {90, 0, 5, 5, 0}},
        {{1, 1, 1}, {33, 33, 34}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 85, 5, 5, 5}, {0, 85, 5, 5, 5}},
    };
    for (Row& row : rows) {
        std::vector<int> weights = row.in;
        kwz_NormaliseWeights(weights.data(), int(weights.size()));
        EXPECT_EQ(weights, row.out);
    }
}

namespace {

// A window of the class of the system's balloon tips.
LRESULT CALLBACK TipProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcW(window, message, w, l);
}

} // namespace

// Filling a volume provokes the system's low-disk balloon; closing every "tooltips_class32"
// window on each chunk closed other programs' tips too. The report leaves them alone.
TEST(ShredWriters, ReportLeavesOtherTooltipsAlone)
{
    WNDCLASSW type = {};
    type.lpfnWndProc = TipProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"tooltips_class32";
    RegisterClassW(&type);
    HWND tip = CreateWindowExW(0, L"tooltips_class32", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               type.hInstance, nullptr);
    ASSERT_TRUE(tip);
    {
        CWriterRun run(KWZ_MODE_RANDOM, 1000);
        KWZ_STATE& state = kwz_GetState();
        state.isPath = 0; // a bare drive: a free-space run
        state.path = L"C:";
        EXPECT_EQ(kwz_ReportPassProgress(), 0);
    }
    EXPECT_TRUE(IsWindow(tip));
    DestroyWindow(tip);
}
