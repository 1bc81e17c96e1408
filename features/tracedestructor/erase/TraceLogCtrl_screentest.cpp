// A picture of the log list in the middle of a trace (its progress at 37 %) and after a failed
// one, in English and in German, saved for people to look at: the texts must read left to right;
// the list's layout is checked in each language.
#include "features/tracedestructor/erase/TraceLogCtrl.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

void TraceAtThirtySevenPercentAfterAFailedOne(const wchar_t* shown)
{
    CLanguageScope language(shown);
    CGdiplusSession gdiplus;
    CTestRegistryKey key;
    CTestTraceDestructor owner(key.Sub(L"Product"));
    CTestGroup group(L"Windows", {[] { return new CTestTrace(L"TempFiles", TRUE); },
                                  [] { return new CTestTrace(L"Recent", TRUE); }});
    group.Init(&owner);
    CColouredParent parent(RGB(255, 255, 255), {40, 40, 560, 240}, WS_POPUP | WS_VISIBLE);
    CTraceLogCtrl log;
    RECT r = {0, 0, 520, 200};
    ASSERT_TRUE(log.CreateInDialog(nullptr, 0, r, parent, 771));
    log.SetupColumns();
    log.FillTraces(*group.GetTraces());
    ITrace* first = (*group.GetTraces())[0];
    ITrace* second = (*group.GetTraces())[1];
    log.OnBeginTrace(nullptr, first);
    log.OnLog(nullptr, L"Is the folder C:\\Temp in use ?", TRACELOG_KIND_ARROW, 0);
    log.OnEndTrace(nullptr, first, 212);
    log.OnBeginTrace(nullptr, second);
    log.OnTraceProgress(nullptr, 37);
    SetWindowPos(parent.GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    PumpPending();
    RedrawWindow(parent.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(SavePng(CaptureWindow(log.GetHandle()), (std::wstring(L"tracedestructor_trace_log_") + shown).c_str()));
    ExpectLayoutFits(parent.GetHandle(), ExtendedLayout());
}

} // namespace

TEST(TraceLogScreen, TraceAtThirtySevenPercentAfterAFailedOne)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        TraceAtThirtySevenPercentAfterAFailedOne(language);
    }
}
