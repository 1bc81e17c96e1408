// Tests of the window and font helpers, the GDI holders and the system colour table.
#include "core/system/GdiObjects.h"
#include "core/system/SystemColors.h"
#include "core/system/WindowHelpers.h"
#include <gtest/gtest.h>
#include <uxtheme.h>
#include <string>

using namespace Velmorak;

namespace {

bool IsGdiObject(HGDIOBJ object)
{
    return GetObjectType(object) != 0;
}

} // namespace

TEST(WindowHelpers, ClientSizeIsWhatWasAskedWhateverTheFrame)
{
    const struct { const char* name; DWORD style; DWORD exStyle; } rows[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 0},
        {"thin border", WS_POPUP | WS_BORDER, 0},
        {"tool window", WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HWND window = CreateWindowExW(row.exStyle, L"STATIC", L"x", row.style, 10, 20, 300, 300,
                                      nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(SetClientSize(window, 240, 130));
        RECT client, outer;
        GetClientRect(window, &client);
        GetWindowRect(window, &outer);
        EXPECT_EQ(client.right - client.left, 240);
        EXPECT_EQ(client.bottom - client.top, 130);
        EXPECT_EQ(outer.left, 10) << "the position stays";
        EXPECT_EQ(outer.top, 20);
        DestroyWindow(window);
    }
}

TEST(WindowHelpers, SimpleFontCarriesItsAttributes)
{
    HFONT font = CreateSimpleFont(L"Tahoma", -13, FW_BOLD, TRUE, FALSE);
    ASSERT_NE(font, nullptr);
    LOGFONTW lf;
    ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_FALSE(lf.lfUnderline);
    EXPECT_FALSE(lf.lfStrikeOut);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
    DeleteObject(font);
}

TEST(GdiHolders, BrushHolderOwnsOneBrushAtATime)
{
    HBRUSH first;
    {
        CBrushHolder holder;
        ASSERT_TRUE(holder.CreateSolidBrushHandle(RGB(1, 2, 3)));
        first = holder.GetHandle();
        LOGBRUSH lb;
        ASSERT_EQ(GetObjectW(first, sizeof(lb), &lb), int(sizeof(lb)));
        EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));

        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
        ASSERT_TRUE(holder.CreatePatternBrushHandle(bitmap));
        EXPECT_FALSE(IsGdiObject(first)) << "the replaced brush was deleted";
        HBRUSH pattern = holder.GetHandle();
        EXPECT_TRUE(IsGdiObject(pattern));
        EXPECT_TRUE(holder.DeleteGdiObject());
        EXPECT_EQ(holder.GetHandle(), nullptr);
        EXPECT_FALSE(IsGdiObject(pattern));
        DeleteObject(bitmap);
        ASSERT_TRUE(holder.CreateSolidBrushHandle(RGB(9, 9, 9)));
        first = holder.GetHandle();
    }
    EXPECT_FALSE(IsGdiObject(first)) << "the destructor deletes the brush";
}

TEST(GdiHolders, DeviceContextHoldersRelease)
{
    HDC memory = CreateCompatibleDC(nullptr);
    ASSERT_NE(memory, nullptr);
    {
        CMemoryDC holder;
        holder.Attach(memory);
        EXPECT_EQ(holder.Get(), memory);
        holder.Delete();
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_FALSE(IsGdiObject(memory));
        holder.Delete();   // nothing held: nothing happens
    }
    HWND window = CreateWindowW(L"STATIC", L"x", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        CWindowDC dc(window);
        EXPECT_NE(dc.Get(), nullptr);
        dc.Release();
        EXPECT_EQ(dc.Get(), nullptr);
    }
    DestroyWindow(window);
}

TEST(GdiHolders, OwnersFreeAndBorrowersLeaveTheirObjects)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HICON icon = CreateIcon(nullptr, 1, 1, 1, 1, (const BYTE*)"\xff", (const BYTE*)"\x00");
    ASSERT_NE(icon, nullptr);
    {
        CGdiPenRef borrowed(pen);
        CGdiIconRef borrowedIcon(icon);
    }
    EXPECT_TRUE(IsGdiObject(pen)) << "a borrower frees nothing";
    ICONINFO info = {};
    EXPECT_TRUE(GetIconInfo(icon, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    {
        CGdiPen owner(pen);
        CGdiPen taken(static_cast<CGdiPen&&>(owner));
        EXPECT_EQ(owner.Get(), nullptr);
        EXPECT_EQ(taken.Get(), pen);
        CGdiIcon ownedIcon(icon);
    }
    EXPECT_FALSE(IsGdiObject(pen)) << "the owner deletes the pen";
    EXPECT_FALSE(DestroyIcon(icon)) << "the owner destroyed the icon";

    // a selected object is put back, and a selected bitmap cannot be deleted until then
    CMemoryDC dc(nullptr);
    ASSERT_TRUE(dc);
    CGdiBitmap bitmap(CreateCompatibleBitmap(dc, 4, 4));
    HGDIOBJ before = GetCurrentObject(dc, OBJ_BITMAP);
    {
        CSelectObject select(dc, bitmap);
        EXPECT_TRUE(select.IsSelected());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), before);
    EXPECT_TRUE(bitmap.Free());
}

TEST(SystemColors, FaceBrushPaintsTheFaceColour)
{
    SystemColors colours;
    LOGBRUSH lb;
    ASSERT_EQ(GetObjectW(colours.m_faceBrush, sizeof(lb), &lb), int(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, colours.m_face);
    EXPECT_EQ(colours.m_grayText, GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(GetSystemColors().m_face, colours.m_face) << "the process-wide table is filled";
    EXPECT_EQ(GetSystemColors().m_faceBrush, colours.m_faceBrush);
    EXPECT_EQ(QueryAppThemed(), IsAppThemed() != FALSE);
}
