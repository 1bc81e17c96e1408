// Tests of the progress dispatcher: nested levels to one percentage, the abort state, and the
// reporters of this library feeding it.
#include "crypto/base/ProgressDispatcher.h"
#include "crypto/base/ProgressScope.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Records what the hooks hear.
class CRecordingDispatcher : public CCBFXProcessDispatcher {
public:
    std::vector<int> m_percents;
    std::vector<std::wstring> m_texts;
    std::vector<std::wstring> m_statuses;

protected:
    void SetPercent(int percent) override { m_percents.push_back(percent); }
    void SetText(const wchar_t* text) override { m_texts.push_back(text); }
    void SetStatus(const wchar_t* text) override { m_statuses.push_back(text); }
};

CBFXARG Value(double value)
{
    CBFXARG argument = {};
    argument.value = value;
    return argument;
}

CBFXARG Text(const wchar_t* text)
{
    CBFXARG argument = {};
    argument.text = text;
    return argument;
}

struct CReport {
    int code;
    double value;
    int percent;   // what SetPercent hears after the report
};

} // namespace

// Each row is a run of reports from a fresh dispatcher; every report answers 0.
TEST(ProgressDispatcher, LevelsAndStepsMakeOnePercentage)
{
    const struct {
        const char* name;
        std::vector<CReport> reports;
    } rows[] = {
        {"an inner level fills the step it runs in",
         {{100, 100, 0}, {101, 50, 0}, {100, 10, 0}, {102, 5, 25}, {105, 0, 25}, {101, 50, 50}, {102, 100, 100}}},
        {"a total of 0 is a total of 100", {{100, 0, 0}, {102, 40, 40}, {102, 100, 100}}},
        {"a fraction past a whole total is the end", {{100, 50, 0}, {102, 50.5, 100}, {102, 25, 50}}},
        {"a position far past the end is limited to 100", {{100, 50, 0}, {102, 80, 100}}},
        {"200 and 201 are levels too", {{200, 10, 0}, {102, 5, 50}, {201, 0, 50}}},
        {"after the last level ends the saved total counts", {{100, 200, 0}, {102, 150, 75}, {105, 0, 75}}},
        {"a step start ends the step before", {{100, 100, 0}, {101, 30, 0}, {102, 10, 10}, {101, 20, 30}, {104, 0, 30}}},
        {"reports before any level show 0", {{102, 40, 0}, {101, 10, 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordingDispatcher dispatcher;
        std::vector<int> expected;
        for (const CReport& report : row.reports) {
            EXPECT_EQ(dispatcher.Dispatch(report.code, Value(report.value)), 0);
            expected.push_back(report.percent);
        }
        EXPECT_EQ(dispatcher.m_percents, expected);
    }
}

// Texts go to their hooks; a status text (106) leaves the percentage alone; an unknown code is
// answered with 55 and only sends the percentage again.
TEST(ProgressDispatcher, TextsAndUnknownCodes)
{
    CRecordingDispatcher dispatcher;
    EXPECT_EQ(dispatcher.Dispatch(CBFX_BEGIN_RANGE, Value(100)), 0);
    EXPECT_EQ(dispatcher.Dispatch(CBFX_POSITION, Value(20)), 0);
    EXPECT_EQ(dispatcher.Dispatch(CBFX_STATUS_TEXT, Text(L"Copying")), 0);
    EXPECT_EQ(dispatcher.Dispatch(CBFX_PHASE_NAME, Text(L"Phase")), 0);
    EXPECT_EQ(dispatcher.Dispatch(CBFX_EVENT, Value(0)), 0);
    EXPECT_EQ(dispatcher.Dispatch(999, Value(70)), RESULT_NOT_IMPLEMENTED);
    EXPECT_EQ(dispatcher.m_percents, (std::vector<int>{0, 20, 20, 20, 20}));
    EXPECT_EQ(dispatcher.m_texts, (std::vector<std::wstring>{L"Copying"}));
    EXPECT_EQ(dispatcher.m_statuses, (std::vector<std::wstring>{L"Phase"}));
    EXPECT_DOUBLE_EQ(dispatcher.GetModel().GetPosition(), 20.0);
}

// A cancel is the answer to every later report, and no hook hears of them: the reporter stops
// without the window being touched again.
TEST(ProgressDispatcher, AbortStateAnswersWithoutHooks)
{
    CRecordingDispatcher dispatcher;
    EXPECT_EQ(dispatcher.Dispatch(CBFX_BEGIN_RANGE, Value(100)), 0);
    dispatcher.SetAbortState(RESULT_USER_CANCELED);
    for (int code : {100, 101, 102, 103, 104, 105, 106, 200, 201, 300, 999}) {
        SCOPED_TRACE(code);
        CBFXARG argument = code == 103 || code == 106 ? Text(L"x") : Value(50);
        EXPECT_EQ(dispatcher.Dispatch(code, argument), RESULT_USER_CANCELED);
    }
    EXPECT_EQ(dispatcher.m_percents, (std::vector<int>{0}));
    EXPECT_TRUE(dispatcher.m_texts.empty());
    EXPECT_TRUE(dispatcher.m_statuses.empty());
    EXPECT_EQ(dispatcher.GetModel().GetDepth(), 1);
    // going on after a cancel the caller chose to ignore
    dispatcher.SetAbortState(0);
    EXPECT_EQ(dispatcher.Dispatch(CBFX_POSITION, Value(60)), 0);
    EXPECT_EQ(dispatcher.m_percents.back(), 60);
}

// The reporters of this library reach the dispatcher held as a sink and through a copy of its
// context fields, and a cancel comes back to them as their answer.
TEST(ProgressDispatcher, ReportersFeedIt)
{
    CRecordingDispatcher dispatcher;
    CBFXCONTEXT copy;
    copy.CopyFrom(dispatcher);
    {
        ProgressScope scope(&dispatcher);
        {
            ProgressStep step(&copy, 10.0);
            ProgressScope inner(&copy);
            EXPECT_EQ(inner.SetPosition(50.0), 0);
        }
        EXPECT_EQ(scope.SetPosition(10.0), 0);
        ProgressStep step(&dispatcher, 90.0);
        ProgressScope inner(&dispatcher);
        EXPECT_EQ(inner.SetPosition(50.0), 0);
        EXPECT_EQ(dispatcher.m_percents.back(), 55);
        dispatcher.SetAbortState(RESULT_USER_CANCELED);
        EXPECT_EQ(inner.SetPosition(60.0), RESULT_USER_CANCELED);
        EXPECT_EQ(NotifyCBFX(&copy, CBFX_POSITION, 70.0), RESULT_USER_CANCELED);
    }
    EXPECT_EQ(dispatcher.m_percents, (std::vector<int>{0, 0, 0, 5, 5, 5, 10, 10, 10, 55}));
}
