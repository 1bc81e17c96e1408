// The safe window's arithmetic: sizes at other dialog base units, the slot colours, the slot
// texts and the sort comparisons.
#include "features/safe/window/SafeListCtrl.h"
#include "features/safe/window/SlotColors.h"
#include "features/safe/window/WindowGeometry.h"
#include "ui/units/DialogUnits.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Safe;

TEST(SafeWindowGeometry, SizesFollowTheHorizontalBaseUnitTruncatedTowardZero)
{
    // the row height of the slot list is (0, 64) scaled this way
    const struct { const char* name; int unit; SIZE in; SIZE out; } rows[] = {
        {"unit 8 keeps every size", 8, {-7, 64}, {-7, 64}},
        {"unit 9: 63 / 8 truncates to 7", 9, {7, 7}, {7, 7}},
        {"unit 9: -63 / 8 truncates to -7, not -8", 9, {-7, -7}, {-7, -7}},
        {"unit 10 makes a slot 80 pixels high", 10, {0, 64}, {0, 80}},
        {"unit 12, both fields by the horizontal unit", 12, {150, 64}, {225, 96}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLayoutBaseUnitScope unit(row.unit);
        SIZE size = row.in;
        ScaleSizeByDialogBaseUnits(&size);
        EXPECT_EQ(size.cx, row.out.cx);
        EXPECT_EQ(size.cy, row.out.cy);
    }
}

TEST(SafeSlotColors, TheValueIsClampedSoThatEveryColourShowsAGradient)
{
    const struct { const char* name; COLORREF color; uint32_t top; uint32_t bottom; double value; } rows[] = {
        // value 1.0 is clamped to 0.9: the gradient runs from 1.0 to 0.8
        {"white", RGB(255, 255, 255), 0xFFFFFFFF, 0xFFCCCCCC, 0.9},
        // value 0 is clamped to 0.1: from 0.2 to 0.0
        {"black", RGB(0, 0, 0), 0xFF333333, 0xFF000000, 0.1},
        // pure red at full value: from (255, 0, 0) to 0.8 of it
        {"red", RGB(255, 0, 0), 0xFFFF0000, 0xFFCC0000, 0.9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        uint32_t top = 0, bottom = 0;
        CHsvColor hsv;
        MakeSlotGradient(row.color, &top, &bottom, &hsv);
        EXPECT_EQ(top, row.top);
        EXPECT_EQ(bottom, row.bottom);
        EXPECT_DOUBLE_EQ(hsv.value, row.value);
    }
}

TEST(SafeSlotColors, HuesOrderTheColours)
{
    // the sort by colour puts the safes in ascending hue: red, yellow, green, blue
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    double previous = -1;
    for (COLORREF colour : colours) {
        const double hue = ColorRefToHsv(colour).hue;
        EXPECT_GT(hue, previous);
        EXPECT_LT(hue, 1.0);
        previous = hue;
    }
    EXPECT_EQ(ColorRefToHsv(RGB(128, 128, 128)).saturation, 0.0);
}

TEST(SafeSlotText, LongNamesAreShortenedBeforeTheLetter)
{
    const struct { const wchar_t* name; const wchar_t* device; const wchar_t* text; } rows[] = {
        {L"Tax", L"X:", L"Tax (X:)"},
        {L"Twelve chars", L"Y:", L"Twelve chars (Y:)"},
        {L"Thirteen char", L"Y:", L"Thirteen ... (Y:)"},
        {L"A name without a letter", L"", L"A name without a letter"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MakeSlotItemText(row.name, row.device), row.text);
    }
}
