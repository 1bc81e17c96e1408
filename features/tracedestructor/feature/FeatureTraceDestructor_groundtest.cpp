// The one-click erase through the feature's command-line entry, in the throw-away prefix of the
// tests that erase: a ticked fixture trace is erased without a question and without the main
// window; the rest of the fixture stays.
#include "core/base/Result.h"
#include "features/tracedestructor/testing/TestTraceDestructorProduct.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "product/testing/LanguageScope.h"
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

TEST(GroundFeatureOneClick, EntryErasesTheTickedTraceWithoutQuestionOrMainWindow)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CLanguageScope language(L"EN");
    TestWindows::CGdiplusSession gdiplus;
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
    CConfig configuration(L"Software/GroundTraceFeature/");
    CTraceTestProduct product(configuration);
    CTestFeatureTraceDestructor feature([&](CAllTraceApplicationGroups& groups) {
        groups.AddGroup(new CTestGroup(L"Windows", {makeTrace(L"Ticked", kFolder + L"ticked.txt"),
                                                    makeTrace(L"Unticked", kFolder + L"unticked.txt")}));
    });
    feature.SetProduct(&product);
    CScriptedMainDlgTraceDestructor& controller = feature.Controller();
    // the run's window stays hidden, so the run ends by itself
    controller.GetSettings().SetShowProgressWindowOnAutomaticDestruction(FALSE);
    controller.GetAllTraces()[0]->SetChecked(TRUE);
    controller.GetAllTraces()[0]->SaveState();
    controller.GetAllTraces()[1]->SetChecked(FALSE);
    controller.GetAllTraces()[1]->SaveState();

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
    EXPECT_TRUE(controller.m_mainDialogs.empty()) << "a successful one-click run opens no main window";
}
