// Tests of layout units and of placing layout rectangles relative to a reference.
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const RECT& actual, const RECT& expected)
{
    if (Same(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << "} instead of {" << expected.left << "," << expected.top
                                         << "," << expected.right << "," << expected.bottom << "}";
}

} // namespace

TEST(DialogUnits, ScaleTruncatesOriginAndExtentSeparately)
{
    const struct {
        const char* name;
        int baseUnit;
        RECT layout;
        RECT pixels;
    } rows[] = {
        // at 8 layout units are pixels
        {"base 8", 8, {3, 7, 103, 57}, {3, 7, 103, 57}},
        {"base 10: 100 units are 125 pixels", 10, {0, 0, 100, 100}, {0, 0, 125, 125}},
        // 3 * 1.25 = 3.75 -> 3, width 4 * 1.25 = 5: right is 3 + 5, not trunc(7 * 1.25) = 8 by luck
        {"base 10, fractions", 10, {3, 3, 7, 9}, {3, 3, 8, 10}},
        {"base 10, negative origin truncates toward zero", 10, {-3, -5, 1, 3}, {-3, -6, 2, 4}},
        {"base 12", 12, {5, 5, 15, 25}, {7, 7, 22, 37}},
        {"base 6 (smaller than layout)", 6, {5, 5, 15, 25}, {3, 3, 10, 18}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLayoutBaseUnitScope scope(row.baseUnit);
        RECT r = row.layout;
        ScaleRectByDialogBaseUnits(nullptr, r);
        EXPECT_TRUE(RectIs(r, row.pixels));
    }
}

TEST(DialogUnits, UnscaleComesBackWithinOneUnit)
{
    for (int baseUnit : {6, 8, 10, 12, 13}) {
        SCOPED_TRACE(baseUnit);
        CLayoutBaseUnitScope scope(baseUnit);
        for (int v = -40; v <= 400; v += 7) {
            RECT start = {v, v / 2, v + 93, v / 2 + 17};
            RECT r = start;
            ScaleRectByDialogBaseUnits(nullptr, r);
            UnscaleRectByDialogBaseUnits(nullptr, r);
            EXPECT_LE(abs(r.left - start.left), 1);
            EXPECT_LE(abs(r.top - start.top), 1);
            EXPECT_LE(abs((r.right - r.left) - (start.right - start.left)), 1);
            EXPECT_LE(abs((r.bottom - r.top) - (start.bottom - start.top)), 1);
        }
        // exact multiples come back exactly: the way back divides, it does not multiply by an
        // inexact inverse
        RECT exact = {0, 0, 100, 200};
        ScaleRectByDialogBaseUnits(nullptr, exact);
        UnscaleRectByDialogBaseUnits(nullptr, exact);
        if (baseUnit == 10 || baseUnit == 8) {
            EXPECT_TRUE(RectIs(exact, {0, 0, 100, 200}));
        }
    }
}

TEST(DialogUnits, ScopeEndsWithItsObject)
{
    int system = GetLayoutBaseUnit();
    {
        CLayoutBaseUnitScope outer(10);
        {
            CLayoutBaseUnitScope inner(12);
            EXPECT_EQ(GetLayoutBaseUnit(), 12);
        }
        EXPECT_EQ(GetLayoutBaseUnit(), 10);
    }
    EXPECT_EQ(GetLayoutBaseUnit(), system);
}

TEST(DlgRect, PlacingRelativeToTheReference)
{
    // the rectangle {10, 20, 40, 30} (30 x 10) against the reference {100, 200, 160, 260}
    const struct {
        const char* name;
        void (*place)(CDlgRect&);
        RECT expected;
    } rows[] = {
        {"below", [](CDlgRect& r) { r.MoveBelow(4); }, {10, 264, 40, 274}},
        {"right of", [](CDlgRect& r) { r.MoveRightOf(5); }, {165, 20, 195, 30}},
        {"left of", [](CDlgRect& r) { r.MoveLeftOf(5); }, {65, 20, 95, 30}},
        {"align left keeping width", [](CDlgRect& r) { r.AlignLeft(true); }, {100, 20, 130, 30}},
        {"align left", [](CDlgRect& r) { r.AlignLeft(false); }, {100, 20, 40, 30}},
        {"align right keeping width", [](CDlgRect& r) { r.AlignRight(true); }, {130, 20, 160, 30}},
        {"align right", [](CDlgRect& r) { r.AlignRight(false); }, {10, 20, 160, 30}},
        {"align top keeping height", [](CDlgRect& r) { r.AlignTop(true); }, {10, 200, 40, 210}},
        {"align top", [](CDlgRect& r) { r.AlignTop(false); }, {10, 200, 40, 30}},
        {"align bottom keeping height", [](CDlgRect& r) { r.AlignBottom(true); }, {10, 250, 40, 260}},
        {"align bottom", [](CDlgRect& r) { r.AlignBottom(false); }, {10, 20, 40, 260}},
        {"centred vertically", [](CDlgRect& r) { r.CenterVertically(); }, {10, 225, 40, 235}},
        {"deflated", [](CDlgRect& r) { r.DeflateRect(1, 2, 3, 4); }, {11, 22, 37, 26}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CDlgRect r(10, 20, 40, 30);
        r.SetReference({100, 200, 160, 260});
        row.place(r);
        EXPECT_TRUE(RectIs(r, row.expected));
    }
}

TEST(DlgRect, CentringHalvesEachValueTowardZero)
{
    // an odd height and a reference above the origin: (-7 + 2) / 2 = -2 and 5 / 2 = 2
    CDlgRect r(0, 0, 10, 5);
    r.SetReference({0, -7, 10, 2});
    r.CenterVertically();
    EXPECT_TRUE(RectIs(r, {0, -4, 10, 1}));
}

TEST(DlgRect, AssignmentCopiesTheRectangleOnly)
{
    CDlgRect cursor(1, 2, 3, 4);
    cursor.Attach(reinterpret_cast<HWND>(0x1234));
    cursor.SetReference({5, 6, 7, 8});
    CDlgRect other(10, 20, 30, 40);
    cursor = other;
    EXPECT_TRUE(RectIs(cursor, {10, 20, 30, 40}));
    EXPECT_EQ(cursor.GetWindow(), reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(RectIs(cursor.GetReference(), {5, 6, 7, 8}));
    // without a window the reference becomes the rectangle itself
    cursor.UpdateFromWindow(nullptr);
    EXPECT_TRUE(RectIs(cursor.GetReference(), {10, 20, 30, 40}));
}
