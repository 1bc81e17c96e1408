// The temp-files details dialog over its shipped description, opened as the trace opens it:
// what it shows for stored values, how it clamps what is typed, and what OK and Cancel leave in
// the trace's registry state. Every change is a real message to a control of the open dialog.
#include "features/tracecatalogue/windows/DlgITDDetailsTempFiles.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracecatalogue/testing/TempFilesDetailsDriver.h"
#include "features/tracecatalogue/windows/TraceWindows.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

using Dialog = CDlgITDDetailsTempFiles;

// The trace as its group creates it, on a configuration of its own.
struct CTempFilesTrace {
    explicit CTempFilesTrace(const CTestRegistryKey& key) : owner(key.Path())
    {
        group.Init(&owner);
        trace = static_cast<CTraceWindowsTempFiles*>((*group.GetTraces())[0]);
        state = trace->GetStateKeyPath();
    }
    DWORD Stored(const wchar_t* name, DWORD missing = 99) const
    {
        DWORD value = missing;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, state, name, value); // missing keeps the marker
        return value;
    }
    CTestTraceDestructor owner;
    CTraceGroupWindows group;
    CTraceWindowsTempFiles* trace = nullptr;
    TStrW state;
};

void Type(Dialog& dialog, const wchar_t* text)
{
    // WM_SETTEXT raises EN_CHANGE as typing does
    SendMessageW(dialog.GetControlWindow(Dialog::ID_EDIT_ALLOWED_AGE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// What a click on the check box does: it turns the state over and tells the dialog. (The
// dialog's drawn check box ignores synthetic mouse messages under Wine.)
void Click(HWND box)
{
    const LRESULT state = SendMessageW(box, BM_GETCHECK, 0, 0);
    SendMessageW(box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

std::wstring Shown(Dialog& dialog)
{
    return CTempFilesDetailsDriver::Text(dialog.GetControlWindow(Dialog::ID_EDIT_ALLOWED_AGE));
}

} // namespace

TEST(TempFilesDetails, StoredZeroShowsOneAndOKStoresIt)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CTempFilesTrace fixture(key);
    ASSERT_EQ(fixture.trace->GetMaxTempFileAge(), 0);
    std::wstring shown;
    BOOL enabled = TRUE;
    CTempFilesDetailsDriver driver([&](Dialog& dialog) {
        shown = Shown(dialog);
        enabled = IsWindowEnabled(dialog.GetControlWindow(Dialog::ID_EDIT_ALLOWED_AGE));
    }, IDOK);
    EXPECT_EQ(fixture.trace->ShowDetails(), RESULT_SUCCESS);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(shown, L"1");
    EXPECT_FALSE(enabled); // the filter is off
    EXPECT_EQ(fixture.Stored(L"MaxTempFileAge"), 1u);
    EXPECT_EQ(fixture.Stored(L"UseAge", 99), 99u); // 0 is the default and is not written
    EXPECT_EQ(fixture.trace->GetUseAge(), FALSE);
}

TEST(TempFilesDetails, TypedAgesAreClampedAndAClearedBoxDisablesTheEdit)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CTempFilesTrace fixture(key);
    fixture.trace->SetAgeFilter(TRUE, 5);
    fixture.trace->SaveState();
    std::wstring after45, afterLetters, after7;
    BOOL enabledBefore = FALSE, enabledAfter = TRUE;
    CTempFilesDetailsDriver driver([&](Dialog& dialog) {
        enabledBefore = IsWindowEnabled(dialog.GetControlWindow(Dialog::ID_EDIT_ALLOWED_AGE));
        Type(dialog, L"45");
        after45 = Shown(dialog);
        Type(dialog, L"abc");
        afterLetters = Shown(dialog);
        Type(dialog, L"7");
        after7 = Shown(dialog);
        Click(dialog.GetControlWindow(Dialog::ID_CHECK_USE_AGE));
        enabledAfter = IsWindowEnabled(dialog.GetControlWindow(Dialog::ID_EDIT_ALLOWED_AGE));
    }, IDOK);
    EXPECT_EQ(fixture.trace->ShowDetails(), RESULT_SUCCESS);
    ASSERT_TRUE(driver.Ran());
    EXPECT_TRUE(enabledBefore);
    EXPECT_EQ(after45, L"30");
    EXPECT_EQ(afterLetters, L"1");
    EXPECT_EQ(after7, L"7");
    EXPECT_FALSE(enabledAfter);
    // OK stores the filter off together with the limit shown
    EXPECT_EQ(fixture.Stored(L"UseAge"), 0u);
    EXPECT_EQ(fixture.Stored(L"MaxTempFileAge"), 7u);
}

TEST(TempFilesDetails, CancelReturnsCanceledAndLeavesTheRegistry)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CTempFilesTrace fixture(key);
    fixture.trace->SetAgeFilter(TRUE, 12);
    fixture.trace->SaveState();
    int maxAge = 12;
    BOOL useAge = TRUE;
    {
        CTempFilesDetailsDriver driver([&](Dialog& dialog) {
            Type(dialog, L"3");
            Click(dialog.GetControlWindow(Dialog::ID_CHECK_USE_AGE));
        }, IDCANCEL);
        EXPECT_EQ(Dialog::Show(nullptr, &maxAge, &useAge), RESULT_USER_CANCELED);
        ASSERT_TRUE(driver.Ran());
    }
    EXPECT_EQ(maxAge, 12);
    EXPECT_EQ(useAge, TRUE);
    {
        CTempFilesDetailsDriver driver([&](Dialog& dialog) { Type(dialog, L"3"); }, IDCANCEL);
        EXPECT_EQ(fixture.trace->ShowDetails(), RESULT_SUCCESS);
        ASSERT_TRUE(driver.Ran());
    }
    EXPECT_EQ(fixture.Stored(L"MaxTempFileAge"), 12u);
    EXPECT_EQ(fixture.Stored(L"UseAge"), 1u);
    EXPECT_EQ(fixture.trace->GetMaxTempFileAge(), 12);
}
