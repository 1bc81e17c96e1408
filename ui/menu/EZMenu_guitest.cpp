// Tests of the owner-drawn menu's rows: texts without "&", the row kinds the menu inserts, the
// measured sizes for each icon mode, and icons destroyed once.
#include "ui/menu/EZMenu.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

std::vector<HICON> g_destroyed;
BOOL WINAPI RecordDestroy(HICON icon)
{
    g_destroyed.push_back(icon);
    return DestroyIcon(icon);
}

int TextHeight()
{
    HDC dc = GetDC(GetDesktopWindow());
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, L"Open", 4, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(GetDesktopWindow(), dc);
    return size.cy;
}

} // namespace

TEST(EZMenu, RowsHaveNoMnemonicsAndTheirKinds)
{
    CEZMenu menu;
    menu.Attach(CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(1000, L"&Open && close", nullptr));
    ASSERT_TRUE(menu.AppendSeparator());
    ASSERT_TRUE(menu.AppendItem(0, L"A &row without id", nullptr));
    ASSERT_EQ(menu.GetRecordCount(), 3);
    EXPECT_EQ(TStrW(menu.GetRecord(0).m_text), TStrW(L"Open  close"));
    EXPECT_EQ(TStrW(menu.GetRecord(2).m_text), TStrW(L"A row without id"));
    const struct {
        int position;
        UINT id;
        bool separator;
    } rows[] = {{0, 1000, false}, {1, 0, true}, {2, 0, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STATE;
        ASSERT_TRUE(GetMenuItemInfoW(menu.GetHandle(), UINT(row.position), TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, row.separator);
        EXPECT_EQ(info.wID, row.id);
        EXPECT_EQ(info.dwItemData, ULONG_PTR(row.position));   // the record's index
    }
}

TEST(EZMenu, MeasuresRowsForTheIconMode)
{
    int text = TextHeight();
    const struct {
        const char* name;
        bool large;
        UINT height;
    } rows[] = {
        {"large icons", true, UINT(std::max(text, 32) + 3)},
        {"small icons", false, UINT(std::max(text, 16) + 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CEZMenu menu;
        menu.Attach(CreatePopupMenu());
        menu.SetLargeIcons(row.large);
        menu.AppendItem(1000, L"Open", nullptr);
        menu.AppendSeparator();
        MEASUREITEMSTRUCT item = {ODT_MENU, 0, 1000, 0, 0, 0};
        menu.MeasureItem(&item);
        EXPECT_EQ(item.itemHeight, row.height);
        EXPECT_GE(item.itemHeight, row.large ? 35u : 19u);
        EXPECT_EQ(menu.GetMenuHeight(), int(row.height) * 2);
        MEASUREITEMSTRUCT separator = {ODT_MENU, 0, 0, 0, 0, 1};
        separator.itemHeight = 99;
        menu.MeasureItem(&separator);
        EXPECT_EQ(separator.itemHeight, 5u);
    }
    // the text starts 16 pixels further left with small icons: the rows are 16 narrower
    CEZMenu large, small;
    for (CEZMenu* menu : {&large, &small}) {
        menu->Attach(CreatePopupMenu());
        menu->AppendItem(1000, L"Open", nullptr);
    }
    small.SetLargeIcons(false);
    MEASUREITEMSTRUCT a = {ODT_MENU, 0, 1000, 0, 0, 0}, b = a;
    large.MeasureItem(&a);
    small.MeasureItem(&b);
    EXPECT_EQ(a.itemWidth - b.itemWidth, 16u);
}

// One icon in both fields of a row, and the same icon on two rows: each handle destroyed once,
// also when the menu is destroyed afterwards.
TEST(EZMenu, DestroysEachIconOnce)
{
    g_destroyed.clear();
    DestroyIconFunc previous = SetDestroyIconFunction(&RecordDestroy);
    HICON first = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    HICON second = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    {
        CEZMenu menu;
        menu.Attach(CreatePopupMenu());
        menu.AppendItem(1000, L"one", first);
        menu.AppendItem(1001, L"two", first);
        menu.AppendItem(1002, L"three", second);
        menu.DestroyItemIcons();
    }
    SetDestroyIconFunction(previous);
    std::sort(g_destroyed.begin(), g_destroyed.end());
    std::vector<HICON> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(g_destroyed, expected);
}
