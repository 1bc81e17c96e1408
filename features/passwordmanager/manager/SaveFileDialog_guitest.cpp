// The save dialog of backup and relocation, shown for real and answered through its controls.
#include "features/passwordmanager/manager/SaveFileDialog.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <commdlg.h>
#include <dlgs.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

const wchar_t* g_typedName = nullptr;
bool g_pressed = false;
int g_ticks = 0;

BOOL CALLBACK AnswerDialog(HWND window, LPARAM)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    // the Explorer-style dialog names its file box cmb13 (an editable combo box) or edt1
    if (GetDlgItem(window, cmb13))
        SetDlgItemTextW(window, cmb13, g_typedName);
    if (GetDlgItem(window, edt1))
        SetDlgItemTextW(window, edt1, g_typedName);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(window, IDOK)));
    g_pressed = true;
    return FALSE;
}

BOOL CALLBACK CloseWindowOf(HWND window, LPARAM)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Runs in the dialog's own message loop on this thread.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!g_pressed)
        EnumThreadWindows(GetCurrentThreadId(), AnswerDialog, 0);
    if (g_pressed || ++g_ticks > 200) {
        KillTimer(nullptr, timer);
        if (!g_pressed) // no dialog came up: end whatever modal loop runs
            EnumThreadWindows(GetCurrentThreadId(), CloseWindowOf, 0);
    }
}

} // namespace

// The dialog comes up and hands back the typed name in '/' form. A hook flag without a hook
// procedure makes the system refuse the dialog, which read as a cancel.
TEST(SaveFileDialog, ReturnsTheTypedName)
{
    CTestFolder folder;
    TStrW typed = folder.Path() + L"backup.zub";
    TStrW native = typed;
    native = native.Replace(L'/', L'\\');
    g_typedName = native;
    g_pressed = false;
    g_ticks = 0;
    TArray<TStrW> filters;
    filters.Add(TStrW(L"Databases"));
    filters.Add(TStrW(L"*.zub"));
    TStrW name(L"password.zub");
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, OnTimer);
    ASSERT_NE(timer, 0u);
    const int result = ShowSaveFileDialog(nullptr, L"Backup", filters, folder.Path(), L"zub", name);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_pressed);
    EXPECT_EQ(result, RESULT_SUCCESS);
    EXPECT_EQ(name, typed);
    EXPECT_EQ(GetSaveFileDialogFlags() & OFN_ENABLEHOOK, 0u);
}
