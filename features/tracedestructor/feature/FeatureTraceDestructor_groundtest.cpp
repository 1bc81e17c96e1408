// The one-click erase through the feature's command-line entry, in the throw-away prefix of the
// tests that erase: a ticked fixture trace is erased without a question and without the main
// window; the rest of the fixture stays.
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "features/tracedestructor/testing/TestTraceDestructorProduct.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

const std::wstring kFolder = Ground::Root() + L"oneclick/";

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    Ground::CDeclaration declaration;
    declaration.Path(L"ground/oneclick/");
    declaration.Key(L"HKCU\\Software\\GroundTraceFeature");
    ASSERT_TRUE(declaration.Write());
}

// A one-click run with the progress window off has no window to end it: it must end by itself
// whatever its traces answer, a trace that takes effect after a restart (85) as well as one that
// fails.
TEST(GroundFeatureOneClick, EntryErasesTheTickedTraceWithoutQuestionOrMainWindow)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CLanguageScope language(L"EN");
    TestWindows::CGdiplusSession gdiplus;
    const struct {
        const char* name;
        int otherResult; // of a second ticked trace
    } rows[] = {{"every trace succeeds", RESULT_SUCCESS},
                {"a trace needs a restart", RESULT_NEED_REBOOT},
                {"a trace fails", RESULT_FILE_DELETE_ERROR}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Ground::MakeFolder(kFolder));
        ASSERT_TRUE(Ground::WriteFile(kFolder + L"ticked.txt", "erase me"));
        ASSERT_TRUE(Ground::WriteFile(kFolder + L"unticked.txt", "keep me"));
        Ground::CSnapshot before;
        Ground::AddFolder(before, kFolder);

        auto makeTrace = [](const wchar_t* name, const std::wstring& file) {
            return [=]() -> CTrace* {
                return new CTestTrace(name, TRUE, [file](CTestTrace& trace) { return trace.EraseFileOrFolder(file.c_str()); });
            };
        };
        const int otherResult = row.otherResult;
        CConfig configuration(L"Software/GroundTraceFeature/");
        CTraceTestProduct product(configuration);
        CTestFeatureTraceDestructor feature([&](CAllTraceApplicationGroups& groups) {
            groups.AddGroup(new CTestGroup(
                L"Windows", {makeTrace(L"Ticked", kFolder + L"ticked.txt"), makeTrace(L"Unticked", kFolder + L"unticked.txt"),
                             [=]() -> CTrace* {
                                 return new CTestTrace(L"Other", TRUE, [=](CTestTrace& trace) {
                                     trace.Step(1);
                                     return otherResult;
                                 });
                             }}));
        });
        feature.SetProduct(&product);
        CScriptedMainDlgTraceDestructor& controller = feature.Controller();
        // the run's window stays hidden, so the run ends by itself
        controller.GetSettings().SetShowProgressWindowOnAutomaticDestruction(FALSE);
        for (int i = 0; i < 3; ++i) {
            controller.GetAllTraces()[i]->SetChecked(i != 1);
            controller.GetAllTraces()[i]->SaveState();
        }

        CEraseDialogDriver safetyNet({}, 600);
        EXPECT_EQ(feature.RunEntry(L"oneclickerase"), RESULT_SUCCESS);
        EXPECT_FALSE(safetyNet.TimedOut()) << "the one-click run never ended";

        Ground::CSnapshot after;
        Ground::AddFolder(after, kFolder);
        EXPECT_EQ(Ground::Differences(before, after), std::vector<std::wstring>{kFolder + L"ticked.txt"});
        EXPECT_FALSE(Ground::Exists(kFolder + L"ticked.txt"));
        EXPECT_EQ(Ground::ReadFile(kFolder + L"unticked.txt"), "keep me");
        EXPECT_TRUE(controller.m_questions.empty()) << "one click asks nothing";
        EXPECT_TRUE(controller.m_errors.empty());
        EXPECT_TRUE(controller.m_mainDialogs.empty()) << "a finished one-click run opens no main window";
    }
}
