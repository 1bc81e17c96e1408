// The stub's window functions on real windows, its dialogs shown for real and answered through
// their controls, and the clipboard.
#include "sfx/common/SfxWindow.h"
#include "sfx/testing/SfxTesting.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>
#include <cstring>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Sfx;

namespace {

// The answer the next dialog of this thread gets as soon as it is activated: a typed file name
// and OK, OK alone, or Cancel.
struct DialogAnswer {
    const char* typed = nullptr;
    bool ok = false;
    int shown = 0;
    HWND dialog = nullptr;
};
DialogAnswer g_answer;

// Runs from the dialog's own message loop, once the dialog has finished its set-up: a window
// can be activated while it is still being made.
void CALLBACK AnswerNow(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    HWND window = g_answer.dialog;
    // the Explorer-style dialog names its file box cmb13 (an editable combo box) or edt1
    for (int box : {cmb13, edt1})
        if (g_answer.typed && GetDlgItem(window, box))
            SetDlgItemTextA(window, box, g_answer.typed);
    const int button = g_answer.ok ? IDOK : IDCANCEL;
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(window, button)));
}

LRESULT CALLBACK AnswerOnActivate(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    // A dialog is activated again when another program's window took the focus meanwhile, as
    // other tests' windows do: it counts once.
    if (code == HCBT_ACTIVATE && window != g_answer.dialog && GetClassNameA(window, name, sizeof(name)) &&
        !strcmp(name, "#32770") && !g_answer.shown++) {
        g_answer.dialog = window;
        SetTimer(nullptr, 0, USER_TIMER_MINIMUM, AnswerNow);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Answers the dialogs this thread opens while it lives.
class CDialogAnswerer {
public:
    CDialogAnswerer(const char* typed, bool ok)
    {
        g_answer = DialogAnswer();
        g_answer.typed = typed;
        g_answer.ok = ok;
        m_hook = SetWindowsHookExA(WH_CBT, AnswerOnActivate, nullptr, GetCurrentThreadId());
        EXPECT_NE(m_hook, nullptr);
    }
    ~CDialogAnswerer() { UnhookWindowsHookEx(m_hook); }
    int Shown() const { return g_answer.shown; }

private:
    HHOOK m_hook;
};

// A framed top-level window with an edit box (id 7) and a static child at 10,20 of 30 x 40.
struct TestWindows {
    HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 100, 20, frame,
                                HMENU(7), nullptr, nullptr);
    HWND label = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, frame, HMENU(8), nullptr,
                                 nullptr);
    ~TestWindows() { DestroyWindow(frame); }
};

} // namespace

TEST(SfxWindow, TextsRectanglesAndFonts)
{
    TestWindows windows;
    ASSERT_TRUE(windows.frame && windows.edit && windows.label);

    // longer than the 256 or 1,024 bytes of the usual fixed buffers
    const std::string longText(5000, 'k');
    SendMessageA(windows.edit, EM_LIMITTEXT, 0, 0);
    ASSERT_TRUE(SetWindowTextA(windows.edit, longText.c_str()));
    EXPECT_EQ(std::string(GetDlgItemString(windows.frame, 7).c_str()), longText);
    EXPECT_STREQ(GetDlgItemString(windows.frame, 99), "");

    // "Café €": a character is cut whole or not at all
    ASSERT_TRUE(SetWindowTextW(windows.label, L"Caf\u00e9 \u20ac"));
    const struct {
        int size;
        const char* text;
    } cuts[] = {
        {64, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {10, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {9, "Caf\xC3\xA9 "},
        {6, "Caf\xC3\xA9"},
        {5, "Caf"},
        {1, ""},
    };
    for (const auto& row : cuts) {
        SCOPED_TRACE(row.size);
        char buffer[64];
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(GetWindowTextUtf8(windows.label, buffer, row.size), int(strlen(row.text)));
        EXPECT_STREQ(buffer, row.text);
    }

    // the parent's client area, not its frame, is the origin
    const RECT child = GetChildRect(windows.label);
    EXPECT_EQ(child.left, 10);
    EXPECT_EQ(child.top, 20);
    EXPECT_EQ(child.right, 40);
    EXPECT_EQ(child.bottom, 60);
    RECT screen = {};
    GetWindowRect(windows.frame, &screen);
    const RECT top = GetChildRect(windows.frame);
    EXPECT_TRUE(EqualRect(&top, &screen)) << "a window without parent keeps screen coordinates";

    HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_NE(font, nullptr);
    SetFontOnChildren(windows.frame, font);
    for (HWND control : {windows.edit, windows.label})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), font);
    DestroyWindow(windows.frame);
    windows.frame = nullptr;
    DeleteObject(font);
}

TEST(SfxWindow, StringResources)
{
    // sfx/testing/SfxTesting.rc
    EXPECT_STREQ(LoadResString(101, GetModuleHandleA(nullptr)), "Self-extractor test text");
    EXPECT_EQ(LoadResString(102, GetModuleHandleA(nullptr)).GetLength(), 3000);
    EXPECT_STREQ(LoadResString(4321, GetModuleHandleA(nullptr)), "");
}

TEST(SfxWindow, ClipboardTakesTheText)
{
    const UINT other = RegisterClipboardFormatA("Velmorak sfx test format");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(SetClipboardData(other, block), nullptr);
    CloseClipboard();

    ASSERT_EQ(CopyTextToClipboard("copied by the stub"), RESULT_SUCCESS);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_TEXT);
    const char* data = text ? static_cast<const char*>(GlobalLock(text)) : nullptr;
    EXPECT_STREQ(data ? data : "<none>", "copied by the stub");
    if (data)
        GlobalUnlock(text);
    EXPECT_FALSE(IsClipboardFormatAvailable(other)) << "the old content is replaced";
    CloseClipboard();
}

TEST(SfxWindow, SaveDialog)
{
    CSfxScratch scratch;
    CSfxStringArray filters;
    for (const char* filter : {"Programs", "*.exe", "All files", "*.*"})
        ASSERT_GE(filters.Add(filter), 0);
    const CSfxString typed = ToWindowsPath(scratch.Path() + "chosen name.exe");
    {
        CDialogAnswerer answer(typed, true);
        CSfxString file("suggested.exe");
        EXPECT_EQ(BrowseSaveFile(nullptr, "Save as", filters, scratch.Path(), "exe", file), RESULT_SUCCESS);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_STREQ(file, scratch.Path() + "chosen name.exe") << "the path in '/' form";
    }
    {
        CDialogAnswerer answer(nullptr, false);
        CSfxString file;
        EXPECT_EQ(BrowseSaveFile(nullptr, "Save as", filters, scratch.Path(), "exe", file), RESULT_USER_CANCELED);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_STREQ(file, "");
    }
}

TEST(SfxWindow, FolderDialog)
{
    CSfxScratch scratch;
    ASSERT_EQ(CreateFolder(scratch.Path() + "picked/"), RESULT_SUCCESS);
    {
        // OK takes the folder the browser shows: a file-system folder in '/' form with a final
        // '/' (Wine's browser does not always show the start folder yet when OK is pressed)
        CDialogAnswerer answer(nullptr, true);
        CSfxString folder = scratch.Path() + "picked/";
        EXPECT_EQ(BrowseFolder(nullptr, "Unpack to", folder), RESULT_SUCCESS);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_TRUE(DirectoryExists(folder)) << folder.c_str();
        EXPECT_EQ(folder.Find('\\'), -1) << folder.c_str();
    }
    {
        CDialogAnswerer answer(nullptr, false);
        CSfxString folder = scratch.Path();
        EXPECT_EQ(BrowseFolder(nullptr, "Unpack to", folder), RESULT_ERROR);
        EXPECT_EQ(answer.Shown(), 1);
    }
}
