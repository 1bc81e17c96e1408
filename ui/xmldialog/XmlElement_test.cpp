// Tests of reading and completing description elements: names, classes, condition branches.
#include "ui/xmldialog/XmlElement.h"
#include "core/placeholders/TagMap.h"
#include "core/xml/XmlParser.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using XML::xml_node;

namespace {

// A parsed description; the parser works in place, so the text lives as long as the tree.
class CParsed {
public:
    explicit CParsed(const wchar_t* text) : m_text(text) { m_parser.Parse(&m_text[0]); }
    xml_node Find(const wchar_t* name) const { return m_parser.GetDocument().FindDescendant(name); }

private:
    std::wstring m_text;
    XML::xml_parser m_parser;
};

std::wstring Attr(const xml_node& element, const wchar_t* name)
{
    return GetAttributeText(element, name);
}

} // namespace

TEST(XmlElement, AttributesAndTexts)
{
    CParsed doc(L"<dialog><label name=\"a\" width=\"50%\">IDS_X</label><br/></dialog>");
    xml_node label = doc.Find(L"label");
    EXPECT_TRUE(IsElementNamed(label, L"label"));
    EXPECT_FALSE(IsElementNamed(label, L"Label"));
    EXPECT_EQ(L"50%", Attr(label, L"width"));
    EXPECT_EQ(L"", Attr(label, L"height"));
    EXPECT_EQ(L"", Attr(label, L"Width"));
    EXPECT_FALSE(HasAttributeNamed(label, L"height"));
    EXPECT_EQ(2u, label.GetAttributeCount());   // reading added nothing
    EXPECT_STREQ(L"IDS_X", GetElementText(label));
    EXPECT_STREQ(L"", GetElementText(doc.Find(L"br")));
}

TEST(XmlElement, GeneratedNamesStayWithTheElement)
{
    CParsed doc(L"<body><label>A</label><edit name=\"\"/><button name=\"OK\"/></body>");
    xml_node label = doc.Find(L"label");
    TStrW first = EnsureElementName(label);
    EXPECT_EQ(38, first.GetLength());
    EXPECT_EQ(L'{', first[0]);
    // A later pass over the same document sees the written name.
    xml_node again = doc.Find(L"label");
    EXPECT_EQ(std::wstring(first), std::wstring(EnsureElementName(again)));
    EXPECT_EQ(1u, again.GetAttributeCount());

    xml_node edit = doc.Find(L"edit");
    TStrW editName = EnsureElementName(edit);
    EXPECT_FALSE(editName.IsEmpty());
    EXPECT_NE(std::wstring(first), std::wstring(editName));
    EXPECT_EQ(1u, edit.GetAttributeCount());   // the empty name was filled, not doubled

    xml_node button = doc.Find(L"button");
    EXPECT_EQ(L"OK", std::wstring(EnsureElementName(button)));
}

TEST(XmlElement, TheElementsOwnAttributesWinOverTheClass)
{
    CParsed doc(L"<dialog><class name=\"big\" fontsize=\"large\" color=\"#FF0000\" bold=\"true\"/>"
                L"<label name=\"l\" class=\"big\" color=\"#00FF00\"/></dialog>");
    xml_node label = doc.Find(L"label");
    ApplyClassAttributes(label, doc.Find(L"class"));
    EXPECT_EQ(L"l", Attr(label, L"name"));
    EXPECT_EQ(L"#00FF00", Attr(label, L"color"));
    EXPECT_EQ(L"large", Attr(label, L"fontsize"));
    EXPECT_EQ(L"true", Attr(label, L"bold"));
    // Applying again (a second pass) adds nothing.
    ApplyClassAttributes(label, doc.Find(L"class"));
    EXPECT_EQ(5u, label.GetAttributeCount());
}

TEST(XmlElement, ConditionsChooseTheirBranch)
{
    CParsed doc(L"<body>"
                L"<if name=\"lang\" item=\"language\" is=\"in\" with=\"de|en\"><then><label name=\"t\"/></then>"
                L"<else><label name=\"e\"/></else></if>"
                L"<if name=\"bare\" item=\"<Mode/>\" with=\"expert\"><label name=\"own\"/></if>"
                L"<if name=\"lone\" item=\"debug\" with=\"true\"><then><label name=\"never\"/></then></if>"
                L"</body>");
    xml_node lang = doc.Find(L"if");
    struct Case {
        const wchar_t* language;
        const wchar_t* built;
    } cases[] = {{L"DE", L"t"}, {L"EN", L"t"}, {L"FR", L"e"}};
    CTagMap none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        xml_node branch = SelectConditionBranch(lang, IsConditionMet(lang, none, c.language));
        EXPECT_EQ(std::wstring(c.built), Attr(branch.GetChild(0), L"name"));
    }

    xml_node bare = doc.Find(L"then").GetParent().GetParent().GetChild(1);
    ASSERT_EQ(L"bare", Attr(bare, L"name"));
    CTagMap expert(L"Mode", L"expert");
    EXPECT_TRUE(IsConditionMet(bare, expert, L"EN"));
    EXPECT_FALSE(IsConditionMet(bare, CTagMap(L"Mode", L"basic"), L"EN"));
    // Without a 'then' the 'if' builds its own children.
    EXPECT_EQ(L"own", Attr(SelectConditionBranch(bare, true).GetChild(0), L"name"));

    xml_node lone = bare.GetParent().GetChild(2);
    ASSERT_EQ(L"lone", Attr(lone, L"name"));
    EXPECT_FALSE(IsConditionMet(lone, none, L"EN"));
    EXPECT_TRUE(SelectConditionBranch(lone, false).IsEmpty());
}
