// The system's open and save-as dialogues, shown for real and answered through their controls:
// each hands back the name typed into it.
#include "product/ui/OpenFileDialog.h"
#include "product/ui/SaveFileDialog.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <commdlg.h>
#include <dlgs.h>
#include <objbase.h>
#include <shlobj.h>
#include <string>

using namespace Velmorak;

namespace {

std::wstring g_typedName;
bool g_pressed = false;
int g_ticks = 0;

BOOL CALLBACK AnswerDialog(HWND window, LPARAM)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    // the Explorer-style dialog names its file box cmb13 (an editable combo box) or edt1
    for (int box : {cmb13, edt1})
        if (GetDlgItem(window, box))
            SetDlgItemTextW(window, box, g_typedName.c_str());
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
    if (g_pressed || ++g_ticks > 300) {
        KillTimer(nullptr, timer);
        if (!g_pressed) // no dialog came up: end whatever modal loop runs
            EnumThreadWindows(GetCurrentThreadId(), CloseWindowOf, 0);
    }
}

// What the product handed the system's open dialog, on its way to the real dialog.
CImportPatch* g_openPatch = nullptr;
DWORD g_openFlags = 0;
BOOL WINAPI WatchedGetOpenFileNameW(OPENFILENAMEW* ofn)
{
    g_openFlags = ofn ? ofn->Flags : 0;
    return g_openPatch->Original<decltype(&GetOpenFileNameW)>()(ofn);
}

void TypeInto(const TStrW& path)
{
    g_typedName = MakeBackslashPath(path).GetBuffer();
    g_pressed = false;
    g_ticks = 0;
}

} // namespace

TEST(FileDialogs, SaveDialogReturnsTheTypedName)
{
    CTestFolder folder;
    TypeInto(folder / L"mail.cab");
    TArray<TStrW> filters;
    filters.Add(TStrW(L"Cabinets"));
    filters.Add(TStrW(L"*.cab"));
    TStrW start = folder.Path(), extension = L"cab", name = folder / L"offer.cab";
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, OnTimer);
    ASSERT_NE(timer, 0u);
    const int result = ShowSaveFileDialog(nullptr, L"Save", &filters, &start, &extension, &name);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_pressed);
    EXPECT_EQ(result, RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(name.GetBuffer()), std::wstring((folder / L"mail.cab").GetBuffer()));
}

TEST(FileDialogs, OpenDialogReturnsTheTypedName)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"offer.pdf", "pdf", 3));
    TypeInto(folder / L"offer.pdf");
    TArray<TStrW> files;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, OnTimer);
    ASSERT_NE(timer, 0u);
    const int result = ShowOpenFileDialog(nullptr, L"All files\0*.*\0", 1, files);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_pressed);
    EXPECT_EQ(result, RESULT_SUCCESS);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(std::wstring(MakeBackslashPath(files[0]).GetBuffer()), g_typedName);
}

// A chosen shortcut comes back as the shortcut itself, not as the file it points to: what the
// dialog picks is shredded, encrypted or moved. Wine never hands back a shortcut's target, so
// the options the real dialog was opened with are read on the way: Windows keeps the shortcut
// only with OFN_NODEREFERENCELINKS.
TEST(FileDialogs, OpenDialogKeepsAChosenShortcut)
{
    CImportPatch patch("GetOpenFileNameW", reinterpret_cast<void*>(&WatchedGetOpenFileNameW));
    ASSERT_TRUE(patch.IsActive());
    g_openPatch = &patch;
    g_openFlags = 0;
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"target.txt", "target", 6));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))));
    (void)link->SetPath(MakeBackslashPath(folder / L"target.txt"));
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    const HRESULT saved = file->Save(MakeBackslashPath(folder / L"shortcut.lnk"), TRUE);
    file->Release();
    link->Release();
    ASSERT_TRUE(SUCCEEDED(saved));
    TypeInto(folder / L"shortcut.lnk");
    TArray<TStrW> files;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, OnTimer);
    ASSERT_NE(timer, 0u);
    const int result = ShowOpenFileDialog(nullptr, L"All files\0*.*\0", 1, files);
    KillTimer(nullptr, timer);
    CoUninitialize();
    EXPECT_TRUE(g_pressed);
    EXPECT_EQ(result, RESULT_SUCCESS);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(std::wstring(MakeBackslashPath(files[0]).GetBuffer()), g_typedName);
    g_openPatch = nullptr;
    EXPECT_EQ(g_openFlags & OFN_NODEREFERENCELINKS, DWORD(OFN_NODEREFERENCELINKS)) << std::hex << g_openFlags;
    EXPECT_EQ(g_openFlags & OFN_ALLOWMULTISELECT, DWORD(OFN_ALLOWMULTISELECT)) << "the dialog seen is the product's";
}
