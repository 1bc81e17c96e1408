// Tests of CMemoryMapping: a new mapping starts zero-filled, a second creator keeps the bytes,
// also one that comes while the first is still being made.
#include "core/system/MemoryMapping.h"
#include "core/testing/TestChildProcess.h"
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

std::wstring UniqueName(const wchar_t* what)
{
    wchar_t name[128];
    swprintf(name, 128, L"Velmorak.Test.%s.%lu.%lu", what, GetCurrentProcessId(), GetTickCount());
    return name;
}

} // namespace

TEST(MemoryMapping, NewStartsZeroAndExistingKeepsBytes)
{
    std::wstring name = UniqueName(L"Mapping");
    CMemoryMapping first;
    ASSERT_EQ(first.Create(name.c_str(), 64), 0);
    EXPECT_FALSE(first.Existed());
    const unsigned char* bytes = static_cast<const unsigned char*>(first.Data());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    memcpy(first.Data(), "shared", 7);

    CMemoryMapping second;
    ASSERT_EQ(second.Create(name.c_str(), 64), 0);
    EXPECT_TRUE(second.Existed());
    EXPECT_STREQ(static_cast<const char*>(second.Data()), "shared");
    EXPECT_NE(second.Close(), 0);
    EXPECT_EQ(second.Data(), nullptr);
    EXPECT_EQ(second.Close(), 0); // nothing held any more
}

TEST(MemoryMapping, FailureLeavesNothing)
{
    CMemoryMapping mapping;
    // A size of 0 without a file cannot be mapped.
    EXPECT_EQ(mapping.Create(UniqueName(L"Empty").c_str(), 0), 1);
    EXPECT_EQ(mapping.Handle(), nullptr);
    EXPECT_EQ(mapping.Data(), nullptr);
}

// A single-instance word as the form-fill agent keeps it: the agent creates the mapping and sets
// the word, while another process polls it by creating and closing the mapping again and again
// (MemoryMappingPoller below). A poll that made the section anew an instant before the agent
// opened it must not clear the word the agent has written since: the agent would run on while
// every reader sees none. Each round sets the word and reads it back once the poller has ended
// two more polls, so that any poll that overlapped the set is over.
TEST(MemoryMapping, APollThatMadeTheSectionKeepsWhatAnotherCreatorWrote)
{
    const std::wstring word = UniqueName(L"Word"), count = word + L".Polls";
    CMemoryMapping polls;
    ASSERT_EQ(polls.Create(count.c_str(), 4), 0);
    const volatile LONG* done = static_cast<const volatile LONG*>(polls.Data());
    CTestSignal stop(L"MappingPollerStop");
    CTestChild poller("MemoryMappingPoller.DISABLED_PollsUntilStopped",
                      {{L"VELMORAK_TEST_WORD", word}, {L"VELMORAK_TEST_POLLS", count}, {L"VELMORAK_TEST_STOP", stop.Name()}});
    ASSERT_TRUE(poller.Started());
    ASSERT_TRUE(PumpUntil([&] { return *done > 0; }, 60000)) << "the poller never polled";
    int lost = 0;
    for (int round = 1; round <= 300 && lost == 0; ++round) {
        CMemoryMapping agent;
        ASSERT_EQ(agent.Create(word.c_str(), 4), 0);
        const uint32_t one = 1;
        memcpy(agent.Data(), &one, 4);
        const LONG seen = *done;
        ASSERT_TRUE(PumpUntil([&] { return *done >= seen + 2; }, 60000)) << "the poller stopped polling";
        uint32_t now = 0;
        memcpy(&now, agent.Data(), 4);
        if (now != 1)
            lost = round;
    }
    stop.Set();
    EXPECT_TRUE(poller.Passed());
    EXPECT_EQ(lost, 0) << "a poll cleared the word written in round " << lost;
}

// The poller of the case above: creates and closes the word's mapping as the form-fill server's
// poll does, counting its polls in the mapping the parent holds, until the parent says stop.
TEST(MemoryMappingPoller, DISABLED_PollsUntilStopped)
{
    const std::wstring word = TestChildValue(L"VELMORAK_TEST_WORD");
    const std::wstring count = TestChildValue(L"VELMORAK_TEST_POLLS");
    CTestSignal stop(TestChildValue(L"VELMORAK_TEST_STOP"));
    ASSERT_TRUE(stop.IsOpen());
    CMemoryMapping polls;
    ASSERT_EQ(polls.Create(count.c_str(), 4), 0);
    ASSERT_TRUE(polls.Existed()) << "the parent holds the count";
    volatile LONG* done = static_cast<volatile LONG*>(polls.Data());
    while (!stop.Wait(nullptr, 0)) {
        CMemoryMapping mapping;
        if (mapping.Create(word.c_str(), 4) == 0)
            (void)mapping.Close(); // read and dropped, as the server's poll does
        InterlockedIncrement(done);
    }
}
