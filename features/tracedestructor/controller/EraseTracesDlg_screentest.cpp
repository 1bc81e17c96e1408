// Pictures of the erase dialog while it runs and after a run over fake traces with several
// outcomes, in English and in German, saved for people to look at, the dialog's layout checked
// in both. The fake traces only count steps and write log lines: nothing is erased.
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/TestTraceDestructor.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

CTestTrace* Fake(const wchar_t* name, int steps, int result, const wchar_t* line = nullptr)
{
    return new CTestTrace(name, TRUE, [=](CTestTrace& trace) {
        for (int i = 0; i < steps; ++i)
            trace.Step(1);
        if (line)
            (void)trace.Log(line, 0, 0);
        return result;
    });
}

// The first trace holds the run until the picture of the running dialog is taken.
HANDLE g_started = nullptr;
HANDLE g_release = nullptr;

CTestTrace* Holding(const wchar_t* name)
{
    return new CTestTrace(name, TRUE, [](CTestTrace& trace) {
        trace.Step(1);
        if (!trace.IsSimulation()) {
            trace.TraceProgress(37);
            SetEvent(g_started);
            while (!trace.IsCanceled() && WaitForSingleObject(g_release, 20) == WAIT_TIMEOUT) {
            }
        }
        return 0;
    });
}

// The picture, named for the language, and the layout check of the dialog as it shows now.
bool Shoot(CTraceDestructorEraseTracesDlg& dialog, const wchar_t* name, const wchar_t* language)
{
    SetWindowPos(dialog.GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dialog.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    // the German table has no text of its own for the button of a finished run yet: its key
    // stands there, which is no text to fit
    CLayoutAllowance allowance = ExtendedLayout();
    const std::wstring button = dialog.GetControlText(CTraceDestructorEraseTracesDlg::ID_BUTTON).GetBuffer();
    if (std::wstring(language) == L"DE" && button.rfind(L"IDS_", 0) == 0)
        allowance.m_cutText.push_back(GetDlgCtrlID(dialog.GetControlWindow(CTraceDestructorEraseTracesDlg::ID_BUTTON)));
    ExpectLayoutFits(dialog.GetHandle(), allowance);
    return SavePng(CaptureWindow(dialog.GetHandle()), (std::wstring(name) + L"_" + language).c_str());
}

// In English and in German; the fakes carry names of catalogue traces, so that every row has
// its text, and no row or control shows a key instead of one.
void RunOverTracesWithSeveralOutcomes(const wchar_t* languageName)
{
    CLanguageScope language(languageName);
    CGdiplusSession gdiplus;
    CTestRegistryKey key;
    CScriptedTraceDestructor controller([](CAllTraceApplicationGroups& groups) {
        groups.AddGroup(new CTestGroup(
            L"Windows", {[] { return Holding(L"AdCache"); },
                         [] { return Fake(L"TempFiles", 3, 0, L"12 files in the temporary folder were erased."); },
                         [] { return Fake(L"Recycler", 1, 212); }, [] { return Fake(L"Prefetch", 1, 5); },
                         [] { return Fake(L"SwapFile", 2, RESULT_NEED_REBOOT); }}));
    });
    ASSERT_EQ(controller.InitGroups(CConfig(key.Path())), RESULT_SUCCESS);
    for (int i = 0; i < controller.GetAllTraces().GetCount(); ++i)
        controller.GetAllTraces()[i]->SetChecked(TRUE);
    controller.m_answers.push_back(TRUE);

    const std::wstring redo = LoadStringTableText(L"IDS_BUTTON_REDESTROY").GetBuffer();
    g_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool saved = false, running = false;
    const std::wstring cancel = LoadStringTableText(L"IDS_DLG_CANCEL").GetBuffer();
    DWORD style = 0;
    std::vector<std::wstring> rawKeys;
    int controls = 0;
    CEraseDialogDriver driver({
        [&](CTraceDestructorEraseTracesDlg& dialog) {
            // running: the label, the shutdown box and the progress bar are up
            if (WaitForSingleObject(g_started, 0) != WAIT_OBJECT_0 ||
                std::wstring(dialog.GetControlText(CTraceDestructorEraseTracesDlg::ID_BUTTON).GetBuffer()) != cancel)
                return false;
            running = IsWindowVisible(dialog.GetControlWindow(CTraceDestructorEraseTracesDlg::ID_LABEL)) &&
                      IsWindowVisible(dialog.GetControlWindow(CTraceDestructorEraseTracesDlg::ID_SHUTDOWN));
            (void)Shoot(dialog, L"tracedestructor_erase_dialog_running", languageName);
            rawKeys = RawKeysShown(dialog.GetHandle());
            SetEvent(g_release);
            return true;
        },
        [&](CTraceDestructorEraseTracesDlg& dialog) {
            return std::wstring(dialog.GetControlText(CTraceDestructorEraseTracesDlg::ID_BUTTON).GetBuffer()) == redo;
        },
        [&](CTraceDestructorEraseTracesDlg& dialog) {
            style = DWORD(GetWindowLongW(dialog.GetHandle(), GWL_STYLE));
            for (int id = 771; id <= 777; ++id)
                controls += dialog.HasControl(id) && (id != 775) ? 1 : 0;
            saved = Shoot(dialog, L"tracedestructor_erase_dialog", languageName);
            for (const std::wstring& shown : RawKeysShown(dialog.GetHandle()))
                rawKeys.push_back(shown);
            SendMessageW(dialog.GetControlWindow(CTraceDestructorEraseTracesDlg::ID_BUTTON), BM_CLICK, 0, 0);
            return true;
        },
    });
    EXPECT_EQ(controller.DestroySelected(nullptr, FALSE), RESULT_SUCCESS);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(running);
    CloseHandle(g_started);
    CloseHandle(g_release);
    // the dialog manager adds DS_3DLOOK to every dialog
    EXPECT_EQ(style & ~DWORD(WS_VISIBLE | WS_DISABLED | DS_3DLOOK), 0x86CA08C0u);
    EXPECT_EQ(controls, 6) << "771 to 777 but 775, which automatic runs have";
    EXPECT_EQ(rawKeys, std::vector<std::wstring>{});
}

} // namespace

TEST(EraseTracesDlgScreen, RunOverTracesWithSeveralOutcomes)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        RunOverTracesWithSeveralOutcomes(language);
    }
}
