// The automatic erase the main dialog starts after the user confirmed the detected adult sites,
// in the throw-away prefix of the tests that erase (tests/ground/private-prefix.sh): it erases
// the browser cache and nothing else, however many traces the user ticked. The timer is
// started on the open dialog as the detection starts it.
#include "features/tracedestructor/maindlg/TraceDestructorMainDlg.h"
#include "core/base/Result.h"
#include "features/tracedestructor/testing/StepDriver.h"
#include "features/tracedestructor/testing/TestTraceDestructor.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "core/testing/LanguageScope.h"
#include "tests/ground/Ground.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Velmorak;

namespace {

const wchar_t kConfig[] = L"Software/GroundTraceMainDlg/";

std::wstring Fixture(const wchar_t* name)
{
    return Ground::Root() + L"maindlg/" + name;
}

CTestTrace* FileTrace(const wchar_t* name, const wchar_t* file)
{
    const std::wstring path = Fixture(file);
    return new CTestTrace(name, TRUE, [path](CTestTrace& trace) { return trace.EraseFile(path.c_str()); });
}

class CDialogController : public CScriptedTraceDestructor {
public:
    using CScriptedTraceDestructor::CScriptedTraceDestructor;

protected:
    int RunMainDialog(int detect) override { return RunTraceDestructorMainDialog(*this, detect); }
};

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root() + L"maindlg/"));
    ASSERT_TRUE(Ground::WriteFile(Fixture(L"cache.dat"), "cache"));
    ASSERT_TRUE(Ground::WriteFile(Fixture(L"temp.tmp"), "temp"));
    Ground::CDeclaration declaration;
    // the temp file is not declared: its erase would show as an undeclared change
    declaration.Path(L"ground/maindlg/cache.dat");
    declaration.Key(L"HKCU\\Software\\GroundTraceMainDlg");
    ASSERT_TRUE(declaration.Write());
}

TEST(GroundMainDialog, DetectedSitesEraseTheBrowserCacheAlone)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CLanguageScope language(L"EN");
    TestWindows::CGdiplusSession gdiplus;
    CDialogController controller([](CAllTraceApplicationGroups& groups) {
        groups.AddGroup(new CTestGroup(L"Windows", {[] { return FileTrace(L"TempFiles", L"temp.tmp"); }}));
        groups.AddGroup(new CTestGroup(L"IExplorer", {[] { return FileTrace(L"Cache", L"cache.dat"); }}));
    });
    ASSERT_EQ(controller.InitGroups(CConfig(kConfig)), RESULT_SUCCESS);
    // the scan at opening would create the browser's cache files in the prefix; the detection
    // has tests of its own
    struct CNoSites {
        static void Scan(PornDetection::CDetectionArgs& args) { *args.result = RESULT_FILE_NOTFOUND; }
    };
    const CTraceDestructorMainDlg::DetectionScan previous = CTraceDestructorMainDlg::SetDetectionScan(&CNoSites::Scan);
    // the user's own choice: the temp files, not the cache
    controller.GetAllTraces()[0]->SetChecked(TRUE);
    controller.GetAllTraces()[1]->SetChecked(FALSE);
    TStepDriver<CTraceDestructorMainDlg> driver({
        [](CTraceDestructorMainDlg& dialog) {
            (void)dialog.SetNamedTimer(L"DestroyPorn", 100, 1); // the steps after it check what it did
            return true;
        },
        [](CTraceDestructorMainDlg&) { return !Ground::Exists(Fixture(L"cache.dat")); },
        [](CTraceDestructorMainDlg& dialog) {
            // the erase run has closed by itself: only the main dialog is left
            if (CEraseDialogDriver::FindDialog())
                return false;
            PostMessageW(dialog.GetHandle(), WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    EXPECT_EQ(controller.ShowMainDialog(1), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done()) << "steps done: " << driver.StepsDone();
    EXPECT_FALSE(Ground::Exists(Fixture(L"cache.dat")));
    EXPECT_EQ(Ground::ReadFile(Fixture(L"temp.tmp")), "temp");
    EXPECT_TRUE(controller.m_questions.empty());
    EXPECT_TRUE(controller.GetAllTraces()[0]->IsChecked());
    // the previous scan is put back; its own predecessor is not needed
    (void)CTraceDestructorMainDlg::SetDetectionScan(previous);
}
