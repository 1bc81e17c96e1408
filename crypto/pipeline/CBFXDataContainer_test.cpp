// Tests of the progress stage: its reports and how a sink's answer stops the transfer.
#include "crypto/pipeline/CBFXDataContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestMemoryContainer.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

struct Recorder {
    std::vector<int> codes;
    std::vector<double> positions;
    int cancelAtPosition = 0; // answer 40 from this position report on (1-based), 0 never
};

int Record(int code, CBFXARG argument, uintptr_t user, uintptr_t)
{
    Recorder* recorder = reinterpret_cast<Recorder*>(user);
    recorder->codes.push_back(code);
    if (code == CBFX_BEGIN_RANGE) {
        EXPECT_EQ(argument.value, 100.0);
    }
    if (code != CBFX_POSITION)
        return 0;
    recorder->positions.push_back(argument.value);
    bool cancel = recorder->cancelAtPosition && int(recorder->positions.size()) >= recorder->cancelAtPosition;
    return cancel ? RESULT_USER_CANCELED : 0;
}

} // namespace

TEST(CBFXDataContainer, ReportsBeginPositionsAndEnd)
{
    Recorder recorder;
    CBFXCONTEXT sink(Record, reinterpret_cast<uintptr_t>(&recorder), 0);
    CONTAINERCONTEXT context;
    context.progress = &sink;
    context.total = 400;
    CTestMemoryContainer target;
    ASSERT_EQ(target.OpenWrite(&context), 0);
    CProcessCBFXDataContainer stage;
    ASSERT_EQ(stage.Open(&target), 0);
    std::vector<unsigned char> bytes(100, 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stage.Write(bytes.data(), 100), 0);
    EXPECT_EQ(stage.Close(), 0);
    EXPECT_EQ(target.bytes.size(), 500u);
    EXPECT_EQ(recorder.codes, (std::vector<int>{100, 102, 102, 102, 102, 102, 105}));
    // Capped at 100 once more than the expected total went through.
    EXPECT_EQ(recorder.positions, (std::vector<double>{25, 50, 75, 100, 100}));
}

TEST(CBFXDataContainer, SinkAnsweringCancelStopsTheTransfer)
{
    Recorder recorder;
    recorder.cancelAtPosition = 1;
    CBFXCONTEXT sink(Record, reinterpret_cast<uintptr_t>(&recorder), 0);
    CONTAINERCONTEXT context;
    context.progress = &sink;
    CTestMemoryContainer target;
    ASSERT_EQ(target.OpenWrite(&context), 0);
    CProcessCBFXDataContainer stage;
    ASSERT_EQ(stage.Open(&target), 0);
    char byte = 1;
    EXPECT_EQ(stage.Write(&byte, 1), RESULT_USER_CANCELED);
    EXPECT_EQ(stage.Write(&byte, 1), RESULT_USER_CANCELED); // and every later one
    EXPECT_EQ(target.bytes.size(), 1u);
    EXPECT_EQ(stage.Close(), RESULT_USER_CANCELED);
}

TEST(CBFXDataContainer, PercentOfTotal)
{
    const struct {
        uint32_t done, total, percent;
    } rows[] = {
        {0, 0, 0},         {50, 0, 50},      {100, 0, 100},        {1, 3, 33},
        {3, 3, 100},       {5, 3, 100},      {20000, 40000, 50},   {4000000000u, 4100000000u, 97},
        {10001, 10002, 100}, // both are divided by 100 first, which reaches 100 a little early
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.done << " of " << row.total);
        EXPECT_EQ(CProcessCBFXDataContainer::Percent(row.done, row.total), row.percent);
    }
}

TEST(CBFXDataContainer, ForwardsReadsAndFailures)
{
    CTestMemoryContainer source;
    source.bytes = {1, 2, 3};
    ASSERT_EQ(source.OpenRead(), 0);
    CProcessCBFXDataContainer stage;
    EXPECT_EQ(stage.Open(nullptr), RESULT_PARAMETER_INVALID);
    ASSERT_EQ(stage.Open(&source), 0); // no sink: nothing reported, nothing stops
    unsigned char bytes[3] = {};
    EXPECT_EQ(stage.Read(bytes, 3), 0);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(stage.Read(bytes, 1), RESULT_FILE_UNEXPECTEDEOF);
    EXPECT_EQ(stage.Close(), 0);
    CTestMemoryContainer closed;
    EXPECT_EQ(stage.Open(&closed), RESULT_OBJECT_INIT_FAILED);
}
