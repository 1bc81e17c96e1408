// Tests of editing XML trees and writing them back as text.
#include "core/xml/XmlParser.h"
#include "core/xml/XmlWriter.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak::XML;

namespace {

std::vector<wchar_t> Writable(const wchar_t* text) { return std::vector<wchar_t>(text, text + wcslen(text) + 1); }

std::wstring Written(const xml_node& node, wchar_t indent = L'\t', bool lineBreaks = true)
{
    CXmlTextStream out;
    node.WriteTree(out, indent, lineBreaks);
    return out.GetText();
}

} // namespace

TEST(XmlWriter, WritesAnEditedDocument)
{
    // The key-device password file is built this way from an empty document.
    xml_parser parser;
    std::vector<wchar_t> empty = Writable(L"");
    parser.Parse(empty.data(), parse_keep_options);
    xml_node doc = parser.GetDocument();
    xml_node pi = doc.AppendChild(node_pi);
    ASSERT_TRUE(pi.SetName(L"xml"));
    pi.GetOrAddAttribute(L"version").SetValue(L"1.0");
    pi.GetOrAddAttribute(L"encoding").SetValue(L"UTF-8");
    xml_node root = doc.AppendChild(node_element);
    root.SetName(L"Velmorak");
    root.GetOrAddAttribute(L"version").SetValue(L"8");
    xml_node list = root.AppendChild(node_element);
    list.SetName(L"Passwords");
    xml_node entry = list.AppendChild(node_element);
    entry.SetName(L"Password");
    entry.GetOrAddAttribute(L"PasswordID").SetValue(L"id");
    entry.GetOrAddAttribute(L"Password").SetValue(L"secret");
    xml_node note = root.AppendChild(node_element);
    note.SetName(L"Note");
    note.AppendChild(node_pcdata).GetRecord()->value = XmlStrDup(L"one line");
    root.AppendChild(node_element).AppendAttribute(L"k", L"v");

    EXPECT_EQ(Written(doc), L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            L"<Velmorak version=\"8\">\n"
                            L"\t<Passwords>\n"
                            L"\t\t<Password PasswordID=\"id\" Password=\"secret\"/>\n"
                            L"\t</Passwords>\n"
                            L"\t<Note>one line</Note>\n"
                            L"\t<anonymous k=\"v\"/>\n"
                            L"</Velmorak>\n");
    // Without line breaks the indentation is still written.
    EXPECT_EQ(Written(list, L' ', false), L"<Passwords> <Password PasswordID=\"id\" Password=\"secret\"/></Passwords>");
}

TEST(XmlWriter, EditingIsRefusedWhereItMakesNoSense)
{
    std::vector<wchar_t> text = Writable(L"<a>t<!--c--></a>");
    xml_parser parser;
    parser.Parse(text.data(), parse_keep_options);
    xml_node a = parser.GetDocument().GetChild(0);
    xml_node t = a.GetChild(0);
    EXPECT_TRUE(t.AppendChild(node_element).IsEmpty());
    EXPECT_FALSE(t.SetName(L"x"));
    EXPECT_FALSE(a.GetChild(1).SetName(L"x"));
    EXPECT_FALSE(a.SetName(nullptr));
    EXPECT_FALSE(xml_attribute().SetValue(L"x"));
    EXPECT_FALSE(a.GetOrAddAttribute(L"v").SetValue(nullptr));
    EXPECT_TRUE(a.AppendAttribute(L"n", nullptr).IsEmpty());
    EXPECT_EQ(a.AppendChild(node_comment).GetType(), uint32_t(node_comment));
    EXPECT_EQ(a.GetChildCount(), 3u);
}

TEST(XmlWriter, SetValueFitsInPlaceOrMovesToTheHeap)
{
    std::vector<wchar_t> text = Writable(L"<a v=\"secret value\" n=\"x\"/>");
    xml_parser parser;
    parser.Parse(text.data(), parse_keep_options);
    xml_node a = parser.GetDocument().GetChild(0);
    xml_attribute v = a.GetAttribute(0);
    const wchar_t* inText = v.GetValue();
    ASSERT_TRUE(v.SetValue(L"short"));
    EXPECT_EQ(v.GetValue(), inText);
    EXPECT_STREQ(v.GetValue(), L"short");
    // The rest of the old value is gone from the caller's text, not just cut off.
    EXPECT_EQ(std::wstring(inText + 6, inText + 12), std::wstring(6, L'\0'));
    ASSERT_TRUE(v.SetValue(L"a value longer than the first"));
    EXPECT_NE(v.GetValue(), inText);
    EXPECT_STREQ(v.GetValue(), L"a value longer than the first");
    EXPECT_FALSE(v.GetRecord()->value_insitu);
    ASSERT_TRUE(a.SetName(L"renamed-element"));
    EXPECT_STREQ(a.GetName(), L"renamed-element");
    // The tree is freed with heap and in-place texts mixed; neither may be freed wrongly.
}

TEST(XmlWriter, RoundTripsDeclarationsAndSections)
{
    std::vector<wchar_t> text = Writable(
        L"<!DOCTYPE r SYSTEM \"r.dtd\" [<!ELEMENT r ANY><!ENTITY e \"v\"><!-- skipped on write -->]>");
    xml_parser parser;
    parser.Parse(text.data(), parse_keep_options);
    EXPECT_EQ(Written(parser.GetDocument()), L"<!DOCTYPE r SYSTEM \"r.dtd\"\n[\n\t<!ELEMENT r ANY>\n\t<!ENTITY e \"v\">\n]>\n");
    EXPECT_EQ(Written(parser.GetDocument(), L'\t', false),
              L"<!DOCTYPE r SYSTEM \"r.dtd\" [ \t<!ELEMENT r ANY>\t<!ENTITY e \"v\">]>");

    std::vector<wchar_t> body = Writable(L"<a><![CDATA[c]]><!--m--><![INCLUDE[i]]><?p q=\"1\"?>x<b/></a>");
    parser.Parse(body.data(), parse_keep_options);
    EXPECT_EQ(Written(parser.GetDocument(), L'\t', true),
              L"<a>\n\t<![CDATA[c]]>\n\t<!--m-->\n\t<![INCLUDE[i]]>\n\t<?p q=\"1\"?>\n\tx\n\t<b/>\n</a>\n");
}

// Attribute values go between double quotes as they stand; one without a value has no '='.
TEST(XmlWriter, NothingIsEscaped)
{
    std::vector<wchar_t> text = Writable(L"<a v=\"&amp;<\" flag>1 &lt; 2</a>");
    xml_parser parser;
    parser.Parse(text.data(), parse_keep_options);
    EXPECT_EQ(Written(parser.GetDocument(), L' ', false), L"<a v=\"&amp;<\" flag>1 &lt; 2</a>");
}

TEST(XmlWriter, WritesADeepTreeWithoutRecursion)
{
    const int depth = 200000;
    std::wstring source;
    for (int i = 0; i < depth; ++i)
        source += L"<a>";
    std::vector<wchar_t> text = Writable(source.c_str());
    xml_parser parser;
    parser.Parse(text.data(), parse_keep_options);
    CXmlTextStream out;
    // A zero indent character adds nothing per level, which keeps the output linear in size.
    parser.GetDocument().WriteTree(out, 0, false);
    ASSERT_FALSE(out.Failed());
    EXPECT_EQ(out.GetLength(), size_t(depth) * 7 - 3);   // "<a>" ... "<a/>" ... "</a>"
}
