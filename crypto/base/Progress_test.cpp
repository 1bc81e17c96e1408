// Tests of the progress sinks, scopes and steps.
#include "crypto/base/Progress.h"
#include "crypto/base/ProgressScope.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

struct Report {
    int code;
    double value;
};

struct Recorder {
    std::vector<Report> reports;
    std::wstring lastText;
    int answer = 0;
};

int Record(int code, CBFXARG argument, uintptr_t userA, uintptr_t userB)
{
    Recorder* recorder = reinterpret_cast<Recorder*>(userA);
    EXPECT_EQ(userB, 77u);
    EXPECT_EQ(argument.word1, 0u);
    EXPECT_EQ(argument.word2, 0u);
    if (code == CBFX_STATUS_TEXT)
        recorder->lastText = argument.text;
    recorder->reports.push_back({code, code == CBFX_STATUS_TEXT ? 0.0 : argument.value});
    return recorder->answer;
}

std::vector<int> Codes(const Recorder& recorder)
{
    std::vector<int> codes;
    for (const Report& report : recorder.reports)
        codes.push_back(report.code);
    return codes;
}

} // namespace

TEST(Progress, ContextForwardsToCallback)
{
    Recorder recorder;
    recorder.answer = RESULT_USER_CANCELED;
    CBFXCONTEXT sink(Record, reinterpret_cast<uintptr_t>(&recorder), 77);
    EXPECT_EQ(NotifyCBFX(&sink, CBFX_POSITION, 42.5), RESULT_USER_CANCELED);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].value, 42.5);
    EXPECT_EQ(ReportLine(&sink, CBFX_STATUS_TEXT, L"Please wait"), RESULT_USER_CANCELED);
    EXPECT_EQ(recorder.lastText, L"Please wait");
    // No callback, no sink: every report is answered with 0.
    CBFXCONTEXT silent;
    EXPECT_EQ(NotifyCBFX(&silent, CBFX_BEGIN_RANGE, 100.0), 0);
    EXPECT_EQ(NotifyCBFX(nullptr, CBFX_BEGIN_RANGE, 100.0), 0);
    EXPECT_EQ(ReportLine(nullptr, CBFX_STATUS_TEXT, L"x"), 0);
}

TEST(Progress, ScopesPairEveryBeginWithItsEnd)
{
    Recorder recorder;
    CBFXCONTEXT sink(Record, reinterpret_cast<uintptr_t>(&recorder), 77);
    {
        ProgressScope scope(&sink);
        {
            ProgressStep step(&sink, 10.0);
            EXPECT_EQ(step.BeginResult(), 0);
        }
        EXPECT_EQ(scope.SetPosition(10.0), 0);
        EXPECT_EQ(scope.Begin(100.0), 0); // a second begin ends the first range
    }
    EXPECT_EQ(Codes(recorder), (std::vector<int>{100, 101, 104, 102, 105, 100, 105}));
    EXPECT_EQ(recorder.reports[1].value, 10.0);
    EXPECT_EQ(recorder.reports[0].value, 100.0);
}

TEST(Progress, ScopeWithoutSinkIsSilent)
{
    ProgressScope scope(nullptr);
    EXPECT_TRUE(scope.IsRunning());
    EXPECT_EQ(scope.SetPosition(50.0), 0);
    EXPECT_EQ(scope.Begin(100.0), 0);
    EXPECT_EQ(scope.End(), 0);
    EXPECT_EQ(scope.End(), 0);
    ProgressStep step(nullptr, 50.0);
    EXPECT_EQ(step.BeginResult(), 0);
}
