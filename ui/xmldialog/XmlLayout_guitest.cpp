// Tests of the flow layout of described controls and its structural elements, in a 300 x 200
// form where a layout unit is a pixel. Buttons with a given width and height stand for any
// control: their size is exactly what the description says.
#include "core/resources/Language.h"
#include "ui/form/FormCore.h"
#include "ui/testing/XmlTestHost.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::TestXml;

namespace {

class XmlLayout : public testing::Test {
protected:
    CXmlTestEnvironment m_environment;
};

struct CPlacement {
    const wchar_t* name;
    const char* rect;  // "left,top,right,bottom", or "none" for a control that is not built
};

struct CLayoutCase {
    const char* what;
    const wchar_t* body;
    CPlacement placements[6];
};

#define BOX(name, w, h) L"<button name=\"" name L"\" width=\"" w L"\" height=\"" h L"\"/>"

const CLayoutCase kCases[] = {
    {"a control that does not fit starts a new line below the tallest one",
     BOX("A", "200", "20") BOX("B", "90", "10") BOX("C", "150", "30"),
     {{L"A", "0,0,200,20"}, {L"B", "200,0,290,10"}, {L"C", "0,20,150,50"}}},
    {"spacing after each control, vspacing between lines",
     L"<layout spacing=\"10\" vspacing=\"5\">" BOX("A", "100", "20") BOX("B", "100", "10") BOX("C", "100", "10") L"</layout>",
     {{L"A", "0,0,100,20"}, {L"B", "110,0,210,10"}, {L"C", "0,25,100,35"}}},
    {"a control wider than the area first adds an empty line",
     L"<layout vspacing=\"5\">" BOX("A", "400", "10") L"</layout>",
     {{L"A", "0,5,400,15"}}},
    {"percent and negative lengths against the area",
     BOX("A", "50%", "10%") L"<br/>" BOX("B", "-20", "-190"),
     {{L"A", "0,0,150,20"}, {L"B", "0,20,280,30"}}},
    {"a break adds its size against the area height",
     BOX("A", "100", "10") L"<br size=\"10%\"/>" BOX("B", "100", "10"),
     {{L"A", "0,0,100,10"}, {L"B", "0,30,100,40"}}},
    {"a separator ends its line",
     L"<separator name=\"S\" width=\"100\" height=\"10\"/>" BOX("A", "10", "10"),
     {{L"S", "0,0,100,10"}, {L"A", "0,10,10,20"}}},
    {"a frame on its own line; what follows shares its top line until a break",
     BOX("A", "50", "10")
     L"<frame left=\"10\" width=\"-20\" border=\"5\">" BOX("B", "100", "20") L"<br/>" BOX("C", "50%", "20") L"</frame>"
     BOX("D", "30", "10") L"<br/>" BOX("E", "30", "10"),
     {{L"A", "0,0,50,10"}, {L"B", "15,15,115,35"}, {L"C", "15,35,150,55"}, {L"D", "0,10,30,20"}, {L"E", "0,55,30,65"}}},
    {"a frame's top is an offset from the area's top: below its line, the frame goes there",
     BOX("A", "50", "10") L"<frame top=\"25%\">" BOX("B", "100", "20") L"</frame>" BOX("C", "30", "10") L"<br/>"
     BOX("D", "30", "10"),
     {{L"A", "0,0,50,10"}, {L"B", "0,50,100,70"}, {L"C", "0,10,30,20"}, {L"D", "0,70,30,80"}}},
    {"a frame whose top would lie over the controls before it starts at its own line",
     BOX("A", "50", "30") L"<frame top=\"5\" height=\"40\" border=\"2\">" BOX("B", "100", "20") L"</frame><br/>"
     BOX("C", "30", "10"),
     {{L"A", "0,0,50,30"}, {L"B", "2,32,102,52"}, {L"C", "0,52,30,62"}}},
    {"a measured column keeps its width for the later rows",
     L"<table><tr><td width=\"100\">" BOX("A", "50", "10") L"</td><td>" BOX("B", "60", "20") L"</td></tr>"
     L"<tr><td>" BOX("C", "40", "10") L"</td><td>" BOX("D", "30", "10") L"</td><td width=\"20\">" BOX("F", "5", "5")
     L"</td></tr></table>" BOX("E", "10", "10"),
     {{L"A", "0,0,50,10"}, {L"B", "100,0,160,20"}, {L"C", "0,20,40,30"}, {L"D", "100,20,130,30"}, {L"F", "160,20,165,25"},
      {L"E", "0,30,10,40"}}},
    {"a cell of no width is skipped and the next cell takes its column",
     L"<table><tr><td width=\"100%\">" BOX("A", "50", "10") L"</td><td>" BOX("B", "5", "5") L"</td><td width=\"10\">"
     BOX("C", "5", "5") L"</td></tr></table>",
     {{L"A", "0,0,50,10"}, {L"B", "none"}, {L"C", "300,0,305,5"}}},
    {"cells centred and bottom-aligned in their row",
     L"<table><tr valign=\"center\"><td width=\"100\">" BOX("A", "50", "30") L"</td><td width=\"100\">" BOX("B", "50", "10")
     L"</td></tr><tr valign=\"bottom\"><td>" BOX("C", "50", "30") L"</td><td>" BOX("D", "50", "10") L"</td></tr></table>",
     {{L"A", "0,0,50,30"}, {L"B", "100,10,150,20"}, {L"C", "0,30,50,60"}, {L"D", "100,50,150,60"}}},
    {"center and vcenter on their block's middle",
     L"<center>" BOX("A", "100", "10") L"<br/>" BOX("B", "40", "10") L"</center><br/>"
     L"<vcenter>" BOX("C", "50", "30") BOX("D", "50", "10") L"</vcenter>",
     {{L"A", "0,0,100,10"}, {L"B", "30,10,70,20"}, {L"C", "0,20,50,50"}, {L"D", "50,30,100,40"}}},
    {"a layout block aligned right and at the bottom of the area",
     L"<layout align=\"right\" valign=\"bottom\">" BOX("A", "100", "10") BOX("B", "50", "20") L"</layout>",
     {{L"A", "150,180,250,190"}, {L"B", "250,180,300,200"}}},
    {"alignment and spacing end with their layout",
     L"<layout align=\"center\" spacing=\"20\">" BOX("A", "100", "10") L"</layout>" BOX("B", "10", "10") BOX("C", "10", "10"),
     {{L"A", "100,0,200,10"}, {L"B", "120,0,130,10"}, {L"C", "130,0,140,10"}}},
    {"a failed condition without else builds nothing and leaves the layout alone",
     L"<if item=\"a\" with=\"b\">" BOX("A", "10", "10") L"</if>" BOX("B", "10", "10"),
     {{L"A", "none"}, {L"B", "0,0,10,10"}}},
    {"a held condition without then builds its own children in the same flow",
     BOX("A", "10", "10") L"<if item=\"debug\" is=\"==\" with=\"false\">" BOX("B", "10", "10") L"</if>",
     {{L"A", "0,0,10,10"}, {L"B", "10,0,20,10"}}},
};

TEST_F(XmlLayout, ControlsFlowThroughTheStructuralElements)
{
    for (const CLayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CTestHost host(InDialogBody(c.body).c_str());
        ASSERT_TRUE(host.Open(300, 200));
        host.LoadAndBuild(host);
        for (const CPlacement& placement : c.placements) {
            if (!placement.name)
                break;
            SCOPED_TRACE(testing::Message() << placement.name);
            int id = host.GetControlId(placement.name, true);
            std::string actual = id != -1 && host.HasControl(id) ? RectText(host.GetControlRect(id)) : "none";
            EXPECT_EQ(placement.rect, actual);
        }
        // A relayout over an unchanged form puts everything where it was.
        std::vector<std::string> before;
        for (const CPlacement& placement : c.placements) {
            if (placement.name)
                before.push_back(RectText(host.RectOf(placement.name)));
        }
        host.Relayout(host);
        size_t i = 0;
        for (const CPlacement& placement : c.placements) {
            if (placement.name) {
                EXPECT_EQ(before[i], RectText(host.RectOf(placement.name))) << "relayout of " << i;
                ++i;
            }
        }
    }
}

// From version 2 on, lengths are taken against what is left of the line.
TEST_F(XmlLayout, VersionTwoMeasuresWhatIsLeftOfTheLine)
{
    CTestHost host(L"<dialog version=\"2\"><body>" BOX("A", "100", "10") BOX("B", "50%", "50%") L"</body></dialog>");
    ASSERT_TRUE(host.Open(300, 200));
    host.LoadAndBuild(host);
    EXPECT_EQ("100,0,200,100", RectText(host.RectOf(L"B")));
}

TEST_F(XmlLayout, PanelsLayTheirChildrenOutInsideThemselves)
{
    CTestHost host(L"<dialog><body>" BOX("A", "10", "10") L"<panel name=\"P\" width=\"100\" height=\"50\">"
                   BOX("B", "50%", "10") BOX("C", "60", "10") L"</panel>" BOX("D", "10", "10") L"</body></dialog>");
    ASSERT_TRUE(host.Open(300, 200));
    host.LoadAndBuild(host);
    EXPECT_EQ("10,0,110,50", RectText(host.RectOf(L"P")));
    EXPECT_EQ("0,0,50,10", RectText(host.RectOf(L"B")));
    EXPECT_EQ("0,10,60,20", RectText(host.RectOf(L"C")));
    EXPECT_EQ(host.WindowOf(L"P"), GetParent(host.WindowOf(L"B")));
    EXPECT_EQ("110,0,120,10", RectText(host.RectOf(L"D")));
    EXPECT_EQ(host.GetHandle(), GetParent(host.WindowOf(L"D")));
    EXPECT_EQ(-1, host.GetActivePanel());
}

TEST_F(XmlLayout, GroupsListTheirControlsAndHideThemWhenInvisible)
{
    CTestHost host(L"<dialog><body><group name=\"G\" visible=\"no\">" BOX("A", "10", "10") BOX("B", "10", "10")
                   L"</group><group name=\"H\" visible=\"yes\">" BOX("C", "10", "10") L"</group></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    EXPECT_EQ(2, host.GetGroup(L"G").GetCount());
    EXPECT_FALSE(IsWindowVisible(host.WindowOf(L"A")));
    EXPECT_FALSE(IsWindowVisible(host.WindowOf(L"B")));
    EXPECT_TRUE(IsWindowVisible(host.WindowOf(L"C")));
}

// The language branch of the sample descriptions: built only for German and English.
TEST_F(XmlLayout, ConditionsOnTheLanguageChooseTheirBranch)
{
    TStrW saved = GetCurrentLanguage();
    struct Case {
        const wchar_t* language;
        bool german_or_english;
    } cases[] = {{L"DE", true}, {L"EN", true}, {L"FR", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language);
        (void)SetCurrentLanguage(c.language);  // the locale of the thread does not matter here
        CTestHost host(L"<dialog><body><if item=\"language\" is=\"in\" with=\"de|en\"><then>" BOX("Yes", "10", "10")
                       L"</then><else>" BOX("No", "10", "10") L"</else></if></body></dialog>");
        ASSERT_TRUE(host.Open());
        host.LoadAndBuild(host);
        EXPECT_EQ(c.german_or_english, host.GetControlId(L"Yes", true) != -1);
        EXPECT_EQ(!c.german_or_english, host.GetControlId(L"No", true) != -1);
    }
    (void)SetCurrentLanguage(saved);
}

} // namespace

// A titled separator is two windows, its title and a line without an id; the line keeps its
// place beside the title wherever a layout moves the title.
TEST_F(XmlLayout, SeparatorLineMovesWithItsTitle)
{
    CTestHost host(L"<dialog><body>" BOX("A", "100", "30")
                   L"<layout align=\"right\" valign=\"bottom\"><separator name=\"S\">Title</separator></layout>"
                   L"</body></dialog>");
    ASSERT_TRUE(host.Open(300, 200));
    host.LoadAndBuild(host);
    HWND title = host.WindowOf(L"S");
    auto line = static_cast<HWND>(GetPropW(title, Zuli::PROP_SEPARATORLINE));
    ASSERT_NE(line, nullptr);
    RECT t, l;
    GetWindowRect(title, &t);
    GetWindowRect(line, &l);
    EXPECT_GE(l.left, t.right);
    EXPECT_GE(l.top, t.top);
    EXPECT_LE(l.bottom, t.bottom);
}

// A layout that moves its block moves a panel's controls with the panel, not once more inside it;
// the block's size is the panel's (the suite's start window stacks its panels on one place so).
TEST_F(XmlLayout, CentredPanelsKeepTheirControlsInPlace)
{
    CTestHost host(L"<dialog><body><layout valign=\"center\"><panel name=\"P\" width=\"100\" height=\"50\">"
                   BOX("B", "50", "10") L"</panel></layout>"
                   L"<center><panel name=\"Q\" width=\"100\" height=\"20\">" BOX("C", "10", "10") L"</panel></center>"
                   L"</body></dialog>");
    ASSERT_TRUE(host.Open(300, 200));
    host.LoadAndBuild(host);
    EXPECT_EQ("0,75,100,125", RectText(host.RectOf(L"P")));
    EXPECT_EQ("0,0,50,10", RectText(host.RectOf(L"B")));
    EXPECT_EQ("0,0,10,10", RectText(host.RectOf(L"C")));
}
