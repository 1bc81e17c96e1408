// Paths compacted to a window's width, measured in the window's font.
#include "features/filemanager/items/ShellPaths.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

int TextWidth(HWND window, const TStrW& text)
{
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

} // namespace

// The status line of the carrier search shows the folder being searched: a long one is cut
// with an ellipsis to the line, in the line's own font, and a short one stays whole.
TEST(FileManCompactPath, LongPathsFitTheWindowShortOnesStay)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 160, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT client;
    GetClientRect(window, &client);

    const TStrW longPath = L"C:/Documents and Settings/Someone/My Documents/Letters of the year/to the bank.txt";
    const TStrW compact = CompactPathForWindow(longPath, window);
    EXPECT_NE(-1, compact.Find(L"..."));
    EXPECT_EQ(-1, compact.Find(L"/"));
    EXPECT_LE(TextWidth(window, compact), client.right);
    EXPECT_GT(TextWidth(window, L"C:\\Documents and Settings\\Someone"), client.right) << "the case needs a long path";

    EXPECT_EQ(TStrW(L"C:\\a\\b.txt"), CompactPathForWindow(L"C:/a/b.txt", window));
    EXPECT_EQ(TStrW(L"C:\\a\\b.txt"), CompactPathForWindow(L"C:/a/b.txt", nullptr));

    DestroyWindow(window);
    DeleteObject(font);
}
