// The self-drawn list in a real window: keyboard moves that skip rows which cannot be
// selected, the rows a heading brings, the disabled box, and the messages to the parent, all
// through the messages the list gets from the system.
#include "ui/xplist/XPListCtrl.h"
#include "core/testing/TestPaths.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

// The parent records what the list posts to it.
class CParentWnd : public CWnd {
public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CXPListCtrl::WM_XPLIST_TOGGLED || message == CXPListCtrl::WM_XPLIST_LINK)
            m_posted.push_back({message, lParam});
        if (message == WM_NOTIFY)
            m_notices.push_back(int(reinterpret_cast<NMHDR*>(lParam)->code));
        return CWnd::OnMessage(message, wParam, lParam);
    }
    int Notices(int code) const { return int(std::count(m_notices.begin(), m_notices.end(), code)); }
    struct CPosted {
        UINT message;
        LPARAM lParam;
    };
    std::vector<CPosted> m_posted;
    std::vector<int> m_notices; // the codes of the notifications the list sent
};

class XPListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RECT frame = {0, 0, 400, 300};
        ASSERT_NE(m_parent.Create(nullptr, &frame, L"list", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN),
                  nullptr);
        RECT rect = {10, 10, 390, 290};
        // tagged as the dialogs make it, so that its parent hands it its drawing notices
        ASSERT_NE(m_list.CreateAndTag(m_parent.GetHandle(), &rect, nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_NOCOLUMNHEADER | LVS_REPORT),
                  nullptr);
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = 360;
        column.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(m_list.GetHandle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        SendMessageW(m_list.GetHandle(), WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    }
    void TearDown() override
    {
        if (m_parent.GetHandle())
            DestroyWindow(m_parent.GetHandle());
    }
    void Key(UINT key)
    {
        SendMessageW(m_list.GetHandle(), WM_KEYDOWN, key, 0);
        Pump();
    }
    void Click(POINT point)
    {
        SendMessageW(m_list.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        SendMessageW(m_list.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
    }
    // Delivers what the list posted to its parent.
    void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    void Focus(int row)
    {
        LVITEMW item = {};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(m_list.GetHandle(), LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    }
    POINT CheckBoxCentre(int row)
    {
        RECT cell = m_list.GetCellRect(row, 0);
        // the box starts one row height in and is about a text height wide
        return POINT{cell.left + m_list.GetRowHeight() + 4, (cell.top + cell.bottom) / 2};
    }

    CParentWnd m_parent;
    CXPListCtrl m_list;
};

} // namespace

TEST_F(XPListCtrlTest, KeyboardSkipsRowsThatCannotBeSelected)
{
    // 0 heading(+line 1), 2 check, 3 link, 4 spacer, 5 icon, 6 line, 7 check, 8 link
    EXPECT_EQ(m_list.AddItem(CXPListCtrl::KIND_HEADING_BOTTOM, L"Heading"), 1);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"first"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_LINK, L"www.example.com"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_SPACER, nullptr), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"icon row"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_LINE, nullptr), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECKED, L"last"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_LINK, L"www.example.org"), 0);
    const struct {
        const char* name;
        int from;
        UINT key;
        int to;
    } rows[] = {
        {"down over link and spacer", 2, VK_DOWN, 5},
        {"down over line", 5, VK_DOWN, 7},
        {"down on the last selectable row stays", 7, VK_DOWN, 7},
        {"up over line", 7, VK_UP, 5},
        {"up over spacer and link", 5, VK_UP, 2},
        {"up on the first selectable row stays", 2, VK_UP, 2},
        {"home is not a heading", 7, VK_HOME, 2},
        {"end is not a link", 2, VK_END, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Focus(row.from);
        Key(row.key);
        EXPECT_EQ(m_list.GetFocusedRow(), row.to);
    }
    for (int row : {0, 1, 3, 4, 6, 8})
        EXPECT_FALSE(m_list.IsSelectable(row)) << row;
    Focus(3);
    EXPECT_NE(m_list.GetFocusedRow(), 3) << "the list refuses to focus a link";
}

TEST_F(XPListCtrlTest, HeadingWithSpacerBringsSpacerHeadingAndLine)
{
    EXPECT_EQ(m_list.AddItem(CXPListCtrl::KIND_HEADING_BOTTOM, L"first", -1, nullptr, false, false, true), 1)
        << "an empty list gets no spacer";
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"row"), 0);
    EXPECT_EQ(m_list.AddItem(CXPListCtrl::KIND_HEADING_BOTTOM, L"second", -1, nullptr, false, false, true), 5);
    EXPECT_EQ(m_list.GetKind(3), CXPListCtrl::KIND_SPACER);
    EXPECT_EQ(m_list.GetKind(4), CXPListCtrl::KIND_HEADING_BOTTOM);
    EXPECT_EQ(m_list.GetKind(5), CXPListCtrl::KIND_LINE);
    EXPECT_EQ(m_list.AddItem(CXPListCtrl::KIND_HEADING, L"third", -1, nullptr, false, false, true), 7);
    EXPECT_EQ(m_list.GetKind(6), CXPListCtrl::KIND_SPACER);
}

// Clearing the list lets go of all it keeps for its rows (their icons) at once: the parent hears
// that all rows go, not of each row, which for a long list is one notice instead of thousands.
// A single row deleted is still told.
TEST_F(XPListCtrlTest, ClearingTellsTheParentOnceNotForEachRow)
{
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    for (int row = 0; row < 5; ++row)
        EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"row", -1, icon, true), 0);
    m_parent.m_notices.clear();
    EXPECT_TRUE(SendMessageW(m_list.GetHandle(), LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(m_list.GetHandle(), LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(m_parent.Notices(LVN_DELETEALLITEMS), 1);
    EXPECT_EQ(m_parent.Notices(LVN_DELETEITEM), 0);

    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"again", -1, icon, true), 0);
    EXPECT_TRUE(SendMessageW(m_list.GetHandle(), LVM_DELETEITEM, 0, 0));
    EXPECT_EQ(m_parent.Notices(LVN_DELETEITEM), 1);
}

TEST_F(XPListCtrlTest, BoxesToggleByClickAndSpaceUnlessDisabled)
{
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"enabled"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECKED, L"disabled", -1, nullptr, false, true), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_LINK, L"www.example.com"), 0);

    Click(CheckBoxCentre(0));
    EXPECT_EQ(m_list.GetKind(0), CXPListCtrl::KIND_CHECKED);
    Focus(0);
    Key(VK_SPACE);
    EXPECT_EQ(m_list.GetKind(0), CXPListCtrl::KIND_CHECK);
    ASSERT_EQ(m_parent.m_posted.size(), 2u);
    EXPECT_EQ(m_parent.m_posted[0].message, CXPListCtrl::WM_XPLIST_TOGGLED);
    EXPECT_EQ(m_parent.m_posted[0].lParam, MAKELPARAM(0, 1));
    EXPECT_EQ(m_parent.m_posted[1].lParam, MAKELPARAM(0, 0));

    m_parent.m_posted.clear();
    Click(CheckBoxCentre(1));
    Focus(1);
    Key(VK_SPACE);
    EXPECT_EQ(m_list.GetKind(1), CXPListCtrl::KIND_CHECKED);
    EXPECT_TRUE(m_parent.m_posted.empty()) << "a disabled box never toggles";

    // a link posts its row when its text is hit, nothing beside the text
    RECT cell = m_list.GetCellRect(2, 0);
    Click(POINT{cell.left + m_list.GetRowHeight() + 3, (cell.top + cell.bottom) / 2});
    Click(POINT{cell.right - 5, (cell.top + cell.bottom) / 2});
    ASSERT_EQ(m_parent.m_posted.size(), 1u);
    EXPECT_EQ(m_parent.m_posted[0].message, CXPListCtrl::WM_XPLIST_LINK);
    EXPECT_EQ(m_parent.m_posted[0].lParam, MAKELPARAM(2, 0));
}

// A double click on a box row's text toggles it as a click on the box does; beside the text, or
// on a disabled row, it does nothing.
TEST_F(XPListCtrlTest, DoubleClickOnTheTextTogglesTheBox)
{
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"a box with its text"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECKED, L"disabled", -1, nullptr, false, true), 0);
    auto doubleClick = [&](POINT point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP), UINT(WM_LBUTTONDBLCLK), UINT(WM_LBUTTONUP)})
            SendMessageW(m_list.GetHandle(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        Pump();
    };
    const RECT text = m_list.GetTextRect(0, 0);
    ASSERT_GT(text.right - text.left, 10);
    doubleClick(POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2});
    EXPECT_EQ(m_list.GetKind(0), CXPListCtrl::KIND_CHECKED);
    ASSERT_EQ(m_parent.m_posted.size(), 1u);
    EXPECT_EQ(m_parent.m_posted[0].lParam, MAKELPARAM(0, 1));

    m_parent.m_posted.clear();
    const RECT cell = m_list.GetCellRect(0, 0);
    doubleClick(POINT{cell.right - 5, (cell.top + cell.bottom) / 2});
    const RECT disabled = m_list.GetTextRect(1, 0);
    doubleClick(POINT{(disabled.left + disabled.right) / 2, (disabled.top + disabled.bottom) / 2});
    EXPECT_EQ(m_list.GetKind(0), CXPListCtrl::KIND_CHECKED);
    EXPECT_EQ(m_list.GetKind(1), CXPListCtrl::KIND_CHECKED);
    EXPECT_TRUE(m_parent.m_posted.empty());
}

// A cell of a later column is drawn with the data set for it (here a link, in blue), otherwise
// as plain text; the data goes with its row.
TEST_F(XPListCtrlTest, CellsOfLaterColumnsDrawWithTheirOwnData)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 150;
    SendMessageW(m_list.GetHandle(), LVM_SETCOLUMNWIDTH, 0, 180);
    SendMessageW(m_list.GetHandle(), LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"plain row"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"row with a link"), 0);
    for (int row = 0; row < 2; ++row) {
        LVITEMW item = {};
        item.iSubItem = 1;
        item.pszText = const_cast<wchar_t*>(L"WWWWWWWW");
        SendMessageW(m_list.GetHandle(), LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    }
    m_list.SetSubItemData(1, 1, LPARAM(CXPListCtrl::KIND_LINK) << 16);
    LPARAM data = 0;
    EXPECT_FALSE(m_list.GetSubItemData(0, 1, data));
    ASSERT_TRUE(m_list.GetSubItemData(1, 1, data));
    EXPECT_EQ((data >> 16) & 0xFF, CXPListCtrl::KIND_LINK);

    InvalidateRect(m_list.GetHandle(), nullptr, TRUE);
    UpdateWindow(m_list.GetHandle());
    auto bluePixels = [&](int row) {
        const RECT cell = m_list.GetCellRect(row, 1);
        HDC dc = GetDC(m_list.GetHandle());
        int blue = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                blue += GetPixel(dc, x, y) == RGB(0, 0, 255) ? 1 : 0;
        ReleaseDC(m_list.GetHandle(), dc);
        return blue;
    };
    EXPECT_GT(bluePixels(1), 10) << "the link cell is drawn as a link";
    EXPECT_EQ(bluePixels(0), 0) << "a cell without data is plain text";

    // the data goes with the row: after the first row is deleted it is the first row's
    SendMessageW(m_list.GetHandle(), LVM_DELETEITEM, 0, 0);
    EXPECT_TRUE(m_list.GetSubItemData(0, 1, data));
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_CHECK, L"new row"), 0);
    EXPECT_FALSE(m_list.GetSubItemData(1, 1, data));
}

namespace {

// A solid image of the colour, for the image list.
HBITMAP SolidBitmap(int width, int height, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

// Icon rows show their image of the list's own image list, as wide as its images, before their
// text; a row added without image shows none. The picture is saved for people to look at.
TEST_F(XPListCtrlTest, IconRowsDrawTheirImageOfTheListsImageList)
{
    TestWindows::CGdiplusSession gdiplus;
    const int fallback = ((m_list.GetRowHeight() - 8) / 16 + 1) * 16;
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"before the images"), 0);
    EXPECT_EQ(m_list.GetIconWidth(), fallback) << "without images the width follows the row height";

    // 20 wide, so that the width cannot come from the row height
    const int width = 20, height = m_list.GetRowHeight() - 4;
    HIMAGELIST images = ImageList_Create(width, height, ILC_COLOR24, 2, 0);
    const COLORREF colours[] = {RGB(220, 0, 0), RGB(0, 160, 0)};
    for (COLORREF colour : colours) {
        HBITMAP bitmap = SolidBitmap(width, height, colour);
        ImageList_Add(images, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    SendMessageW(m_list.GetHandle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    EXPECT_EQ(m_list.GetIconWidth(), width);
    SendMessageW(m_list.GetHandle(), LVM_DELETEALLITEMS, 0, 0);

    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_HEADING, L"Icon rows"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"the second image", 1), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"no image"), 0);
    EXPECT_GE(m_list.AddItem(CXPListCtrl::KIND_ICON, L"the first image", 0), 0);
    InvalidateRect(m_list.GetHandle(), nullptr, TRUE);
    UpdateWindow(m_list.GetHandle());
    Pump();

    POINT origin = {0, 0};
    ClientToScreen(m_list.GetHandle(), &origin);
    // the list down to a little below its last row
    RECT list = {};
    GetWindowRect(m_list.GetHandle(), &list);
    list.bottom = origin.y + m_list.GetCellRect(3, 0).bottom + 6;
    const TestWindows::CPixels picture = TestWindows::CaptureScreen(list);
    CreateDirectoryW(TestPaths::Screenshots().c_str(), nullptr);
    EXPECT_TRUE(TestWindows::SavePngFile(picture, (TestPaths::Screenshots() + L"xplist_icon_rows.png").c_str()));

    // the pixels of the colour between the row's left edge and its text
    auto count = [&](int row, COLORREF colour) {
        const RECT cell = m_list.GetCellRect(row, 0);
        const RECT text = m_list.GetTextRect(row, 0);
        int found = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < text.left; ++x)
                found += picture.At(x + origin.x - list.left, y + origin.y - list.top) == TestWindows::Rgb(colour);
        return found;
    };
    const struct {
        const char* name;
        int row;
        int red;
        int green;
    } rows[] = {
        {"the second image is green", 1, 0, width * height},
        {"a row without image draws none", 2, 0, 0},
        {"the first image is red", 3, width * height, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(count(row.row, colours[0]), row.red);
        EXPECT_EQ(count(row.row, colours[1]), row.green);
        const RECT cell = m_list.GetCellRect(row.row, 0);
        EXPECT_EQ(m_list.GetTextRect(row.row, 0).left - cell.left, width + m_list.GetRowHeight() * 5 / 4)
            << "the text begins after an icon of the images' width";
    }
    SendMessageW(m_list.GetHandle(), LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
    ImageList_Destroy(images);
}

namespace {

// A copy of this program as "winhlp32.exe" in a folder of its own, with a cursor resource 106,
// as the help viewer of older systems carries its hand cursor: 32 x 32, one bit per pixel.
std::wstring WriteHelpViewerWithCursor(const std::wstring& folder)
{
    CreateDirectoryW(folder.c_str(), nullptr);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring viewer = folder + L"\\winhlp32.exe";
    if (!CopyFileW(self, viewer.c_str(), FALSE))
        return std::wstring();
    std::vector<uint8_t> cursor;
    auto word = [&](uint16_t value) {
        cursor.push_back(uint8_t(value));
        cursor.push_back(uint8_t(value >> 8));
    };
    auto dword = [&](uint32_t value) {
        word(uint16_t(value));
        word(uint16_t(value >> 16));
    };
    word(5); // hot spot
    word(0);
    dword(40); // BITMAPINFOHEADER, the height covering the colour and the mask rows
    dword(32);
    dword(64);
    word(1);
    word(1);
    for (int i = 0; i < 6; ++i)
        dword(0);
    dword(0x000000); // the two colours
    dword(0xFFFFFF);
    for (int i = 0; i < 32 * 4; ++i) // the colour rows: black
        cursor.push_back(0);
    for (int row = 0; row < 32; ++row) // the mask: a square of 16 pixels shows, the rest is clear
        for (int byte = 0; byte < 4; ++byte)
            cursor.push_back(row < 16 && byte < 2 ? 0x00 : 0xFF);
    std::vector<uint8_t> group;
    auto groupWord = [&](uint16_t value) {
        group.push_back(uint8_t(value));
        group.push_back(uint8_t(value >> 8));
    };
    for (uint16_t value : {0, 2, 1, 32, 64, 1, 1}) // header, then width, height, planes, bits
        groupWord(value);
    groupWord(uint16_t(cursor.size()));
    groupWord(uint16_t(cursor.size() >> 16));
    groupWord(1); // the cursor's id
    HANDLE update = BeginUpdateResourceW(viewer.c_str(), FALSE);
    if (!update)
        return std::wstring();
    const bool added = UpdateResourceW(update, RT_CURSOR, MAKEINTRESOURCEW(1), 0, cursor.data(), DWORD(cursor.size())) &&
                       UpdateResourceW(update, RT_GROUP_CURSOR, MAKEINTRESOURCEW(106), 0, group.data(),
                                       DWORD(group.size()));
    return EndUpdateResourceW(update, !added) && added ? viewer : std::wstring();
}

} // namespace

// Links show the system's hand; where the system has none, the help viewer's hand of the Windows
// folder, copied so that the viewer can be let go; where that is missing too, the arrow.
TEST(XPListCtrlCursor, LinksShowTheHandOrTheHelpViewersOrTheArrow)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring withViewer = std::wstring(temp) + L"xplist_cursor_viewer";
    const std::wstring withoutViewer = std::wstring(temp) + L"xplist_cursor_none";
    CreateDirectoryW(withoutViewer.c_str(), nullptr);
    ASSERT_FALSE(WriteHelpViewerWithCursor(withViewer).empty());
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);

    bool copied = true;
    EXPECT_EQ(CXPListCtrl::LoadLinkCursor(hand, withViewer.c_str(), copied), hand);
    EXPECT_FALSE(copied) << "the system's own hand is not copied";

    HCURSOR viewers = CXPListCtrl::LoadLinkCursor(nullptr, withViewer.c_str(), copied);
    EXPECT_TRUE(copied);
    EXPECT_NE(viewers, nullptr);
    EXPECT_NE(viewers, arrow);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(viewers, &info)) << "the copy outlives the viewer's module";
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (copied)
        DestroyCursor(viewers);

    EXPECT_EQ(CXPListCtrl::LoadLinkCursor(nullptr, withoutViewer.c_str(), copied), arrow);
    EXPECT_FALSE(copied);
    EXPECT_EQ(CXPListCtrl::LoadLinkCursor(nullptr, L"", copied), arrow);
    DeleteFileW((withViewer + L"\\winhlp32.exe").c_str());
    RemoveDirectoryW(withViewer.c_str());
    RemoveDirectoryW(withoutViewer.c_str());
}
