// Tests of the flow placement of described controls.
#include "ui/xmldialog/XmlFlow.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

RECT Rect(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

void ExpectRect(const RECT& expected, const RECT& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

} // namespace

TEST(XmlFlow, LengthsAreTakenAgainstTheArea)
{
    struct Case {
        int version;
        int cursorOffset;
        const wchar_t* width;
        int expected;
    } cases[] = {
        {0, 0, L"50%", 150}, {0, 0, L"-20", 280}, {0, 100, L"50%", 150},
        {2, 100, L"50%", 100}, {2, 100, L"-20", 180}, {1, 0, L"", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.cursorOffset << " " << c.width);
        CXmlFlow flow(c.version);
        flow.Reset(Rect(10, 20, 310, 220));
        flow.State().cursor.right += c.cursorOffset;
        RECT rect = Rect(0, 0, 7, 5);
        flow.ApplySize(rect, c.width, L"10%");
        EXPECT_EQ(c.expected, rect.right - rect.left);
        EXPECT_EQ(20, rect.bottom - rect.top);
    }
}

TEST(XmlFlow, ControlsFlowAndWrap)
{
    CXmlFlow flow;
    flow.Reset(Rect(0, 0, 100, 200));
    flow.State().spacing = 5;
    flow.State().vspacing = 3;
    RECT a = Rect(50, 50, 90, 60);   // 40 x 10
    flow.Place(a, true);
    ExpectRect(Rect(0, 0, 40, 10), a);
    RECT b = Rect(0, 0, 30, 20);
    flow.Place(b, true);
    ExpectRect(Rect(45, 0, 75, 20), b);
    RECT c = Rect(0, 0, 30, 8);      // 80 + 30 > 100: next line
    flow.Place(c, true);
    ExpectRect(Rect(0, 23, 30, 31), c);
    ExpectRect(Rect(0, 23, 35, 31), flow.State().cursor);
}

TEST(XmlFlow, AControlWiderThanTheAreaFirstAddsAnEmptyLine)
{
    CXmlFlow flow;
    flow.Reset(Rect(0, 0, 100, 200));
    flow.State().vspacing = 4;
    RECT wide = Rect(0, 0, 150, 10);
    flow.Place(wide, true);
    ExpectRect(Rect(0, 4, 150, 14), wide);
}

TEST(XmlFlow, UnmovedControlsStillCountForTheLine)
{
    CXmlFlow flow;
    flow.Reset(Rect(0, 0, 100, 200));
    RECT spin = Rect(60, 0, 70, 25);
    flow.Place(spin, false);
    ExpectRect(Rect(60, 0, 70, 25), spin);
    ExpectRect(Rect(0, 0, 70, 25), flow.State().cursor);
}

TEST(XmlFlow, BreaksAndSeparatorsStartLines)
{
    CXmlFlow flow;
    flow.Reset(Rect(0, 0, 100, 200));
    flow.State().vspacing = 2;
    RECT a = Rect(0, 0, 10, 10);
    flow.Place(a, true);
    flow.Break(L"5%");               // 10 + 2 below the line
    ExpectRect(Rect(0, 22, 0, 22), flow.State().cursor);
    flow.Break(nullptr);
    ExpectRect(Rect(0, 24, 0, 24), flow.State().cursor);
    RECT rule = Rect(0, 0, 50, 4);
    flow.Place(rule, true, true);
    ExpectRect(Rect(0, 24, 50, 28), rule);
    ExpectRect(Rect(0, 30, 0, 30), flow.State().cursor);
}
