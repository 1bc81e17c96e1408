// The progress record: nested ranges and weighted steps become one percentage for the owner.
#include "core/base/Result.h"
#include "crypto/base/ProgressScope.h"
#include "features/filemanager/core/FileManCore.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

class CRecordingCore : public CFileManCoreImpl {
public:
    int OnProgress(int, int percentage, int) override
    {
        seen.push_back(percentage);
        return answer;
    }
    std::vector<int> seen;
    int answer = RESULT_SUCCESS;
};

struct CRawReports {
    std::vector<int> codes;
    static int Record(int code, CBFXARG, uintptr_t self, uintptr_t)
    {
        reinterpret_cast<CRawReports*>(self)->codes.push_back(code);
        return 0;
    }
};

} // namespace

// Two steps of 30 and 70 with a reporter of its own inside each: the owner hears where the
// whole operation stands, and its answer goes back to the reporter.
TEST(FileManProgress, WeightedStepsBecomeOneOverallPercentage)
{
    CRecordingCore core;
    CFileManProgress& progress = core.GetProgress();
    {
        CFileManProgress::Scope scope(progress, 0);
        {
            CFileManProgress::Step step(progress, 30);
            ProgressScope inner(progress.GetSink());
            EXPECT_EQ(RESULT_SUCCESS, inner.SetPosition(50.0));
            EXPECT_EQ(RESULT_SUCCESS, inner.SetPosition(100.0));
        }
        CFileManProgress::Step step(progress, 70);
        ProgressScope inner(progress.GetSink());
        EXPECT_EQ(RESULT_SUCCESS, inner.SetPosition(50.0));
        core.answer = RESULT_USER_CANCELED;
        EXPECT_EQ(RESULT_USER_CANCELED, inner.SetPosition(100.0));
    }
    EXPECT_EQ(std::vector<int>({15, 30, 65, 100}), core.seen);
    EXPECT_EQ(100, progress.GetPercentage());
}

// A tree of many files reports a position per file: the owner hears every new percentage, the
// same one again only now and then, and a cancel flagged meanwhile stops the reporter at once.
TEST(FileManProgress, RepeatsOfOnePercentageSpareTheOwner)
{
    CRecordingCore core;
    CFileManProgress& progress = core.GetProgress();
    const int files = 4000;
    {
        CFileManProgress::Scope scope(progress, 0);
        CFileManProgress::Step step(progress, 0);
        ProgressScope inner(progress.GetSink());
        ASSERT_EQ(RESULT_SUCCESS, inner.Begin(double(files)));
        for (int file = 1; file <= files; ++file)
            ASSERT_EQ(RESULT_SUCCESS, inner.SetPosition(double(file)));
        core.SetCancel();
        EXPECT_EQ(RESULT_USER_CANCELED, inner.SetPosition(double(files)));
    }
    std::vector<int> distinct;
    for (int percentage : core.seen)
        if (distinct.empty() || distinct.back() != percentage)
            distinct.push_back(percentage);
    ASSERT_FALSE(distinct.empty());
    EXPECT_LE(distinct.front(), 1);
    for (size_t i = 1; i < distinct.size(); ++i)   // each heard, in order
        EXPECT_EQ(distinct[i - 1] + 1, distinct[i]);
    EXPECT_EQ(100, distinct.back());
    EXPECT_LT(core.seen.size(), size_t(files / 4));
}

// With the relay off, the reports go to the bound callback as they come and the owner hears
// nothing; without a callback there is no sink, and the operations run without reports.
TEST(FileManProgress, WithoutTheRelayTheBindingGetsTheReports)
{
    CRecordingCore core;
    CFileManProgress& progress = core.GetProgress();
    CRawReports raw;
    progress.Attach(CBFXCONTEXT(&CRawReports::Record, reinterpret_cast<uintptr_t>(&raw), 0));
    progress.SetRelay(0);
    {
        CFileManProgress::Scope scope(progress, 0);
        CFileManProgress::Step step(progress, 0);
        EXPECT_EQ(0, NotifyCBFX(progress.GetSink(), CBFX_POSITION, 40.0));
    }
    EXPECT_EQ(std::vector<int>({CBFX_BEGIN_RANGE, CBFX_BEGIN_STEP, CBFX_POSITION, CBFX_END_STEP, CBFX_END_RANGE}),
              raw.codes);
    EXPECT_TRUE(core.seen.empty());

    progress.Attach(CBFXCONTEXT());
    EXPECT_EQ(nullptr, progress.GetSink());
    progress.SetRelay(1);
    EXPECT_NE(nullptr, progress.GetSink());
}
