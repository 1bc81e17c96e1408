// Tests of reading and searching parsed XML through node handles.
#include "core/xml/XmlParser.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak::XML;

namespace {

struct Doc {
    explicit Doc(const wchar_t* text) : buffer(text, text + wcslen(text) + 1)
    {
        parser.Parse(buffer.data(), parse_keep_options);
    }
    xml_node Root() const { return parser.GetDocument(); }
    std::vector<wchar_t> buffer;
    xml_parser parser;
};

// A path through the tree as names joined by '/', with the position among siblings where a
// name repeats: "a/b#1/c".
std::wstring Where(const xml_node& node)
{
    if (node.IsEmpty())
        return L"(empty)";
    std::wstring path;
    for (xml_node_record* r = node.GetRecord(); r->type != node_document; r = r->parent) {
        std::wstring step = r->name ? r->name : L"?";
        uint32_t index = 0;
        while (r->parent->children[index] != r)
            ++index;
        if (index && r->parent->children[index - 1]->name && r->name &&
            wcscmp(r->parent->children[index - 1]->name, r->name) == 0)
            step += L"#" + std::to_wstring(index);
        path = path.empty() ? step : step + L"/" + path;
    }
    return path;
}

} // namespace

TEST(XmlNode, EmptyHandlesAnswerHarmlessly)
{
    xml_node empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.GetName(), L"");
    EXPECT_EQ(empty.GetChildCount(), 0u);
    EXPECT_TRUE(empty.GetChild(0).IsEmpty());
    EXPECT_EQ(empty.FindAttribute(L"*"), -1);
    EXPECT_FALSE(empty.MoveToRoot());
    EXPECT_FALSE(empty.MoveToSibling(0));
    EXPECT_TRUE(empty.FindElementByPath(L"/a", L"/").IsEmpty());
    EXPECT_TRUE(empty.GetOrAddAttribute(L"x").IsEmpty());
    EXPECT_STREQ(xml_attribute().GetValue(), L"");
    // A copy of an empty handle points at its own private record, not at the source's.
    xml_node* source = new xml_node();
    xml_node copy(*source);
    delete source;
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(XmlNode, AttributesByPattern)
{
    Doc d(L"<a first=\"1\" name=\"n\" flag/>");
    xml_node a = d.Root().GetChild(0);
    const struct { const wchar_t* pattern; int index; } rows[] = {
        {L"na*", 1}, {L"n?me", 1}, {L"[mn]ame", 1}, {L"[!n]ame", -1}, {L"*", 0}, {L"flag", 2}, {L"Name", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "pattern " << row.pattern);
        EXPECT_EQ(a.FindAttribute(row.pattern), row.index);
    }
    EXPECT_EQ(a.FindAttribute(nullptr), -1);
    EXPECT_TRUE(a.HasAttribute(L"first"));
    EXPECT_EQ(a.GetAttribute(2).GetValue(), nullptr);   // written without a value
    EXPECT_TRUE(a.GetAttribute(-1).IsEmpty());
}

TEST(XmlNode, GetOrAddAttributeAddsAMissingOne)
{
    Doc d(L"<a x=\"1\"/>");
    xml_node a = d.Root().GetChild(0);
    EXPECT_STREQ(a.GetOrAddAttribute(L"x").GetValue(), L"1");
    EXPECT_EQ(a.GetAttributeCount(), 1u);
    xml_attribute added = a.GetOrAddAttribute(L"y");
    EXPECT_STREQ(added.GetValue(), L"");
    EXPECT_EQ(a.GetAttributeCount(), 2u);
    EXPECT_EQ(a.FindAttribute(L"y"), 1);
    EXPECT_TRUE(a.GetOrAddAttribute(nullptr).IsEmpty());
}

TEST(XmlNode, FindElementByPath)
{
    Doc d(L"<productframework><channel/><product id=\"p\"><feature/></product></productframework>"
          L"<a><b/><b><c/></b></a>"
          L"<e><f/><g/></e>");
    xml_node doc = d.Root();
    xml_node top = doc.GetChild(0);
    const struct { const char* name; xml_node from; const wchar_t* path; const wchar_t* found; } rows[] = {
        {"absolute path", doc, L"/productframework/product", L"productframework/product"},
        {"absolute from anywhere", top.GetChild(0), L"/productframework/product", L"productframework/product"},
        {"relative with '.'", doc, L"productframework/./product", L"productframework/product"},
        {"runs of delimiters count as one", doc, L"//productframework///product/", L"productframework/product"},
        {"wildcards in segments", doc, L"/product*/pro?uct/f*", L"productframework/product/feature"},
        {"'..' goes up", top.GetChild(1), L"../channel", L"productframework/channel"},
        {"'..' from a top-level element fails", top, L"..", L"(empty)"},
        {"a missing last segment fails", doc, L"/productframework/missing", L"(empty)"},
        {"a missing first segment fails", doc, L"/missing", L"(empty)"},
        {"retried on a later sibling of the same name", doc, L"/a/b/c", L"a/b#1/c"},
        {"the last segment is retried one level up", doc, L"/e/f/g", L"e/g"},
        {"no segment at all", doc, L"/", L"(empty)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Where(row.from.FindElementByPath(row.path, L"/")), row.found);
    }
    EXPECT_TRUE(doc.FindElementByPath(nullptr, L"/").IsEmpty());
    // Any character of the delimiter text separates.
    EXPECT_EQ(Where(doc.FindElementByPath(L"\\productframework/product", L"\\/")), L"productframework/product");
}

TEST(XmlNode, MovesBetweenSiblings)
{
    Doc d(L"<r><a/><t/>text<a n=\"2\"/></r>");
    xml_node a = d.Root().GetChild(0).GetChild(0);
    xml_node node(a);
    EXPECT_TRUE(node.MoveToNextSibling(L"a"));
    EXPECT_EQ(node.FindAttribute(L"n"), 0);
    EXPECT_FALSE(node.MoveToNextSibling(L"a"));   // the last one has no later siblings
    EXPECT_EQ(node.FindAttribute(L"n"), 0);       // and stays where it was
    EXPECT_TRUE(node.MoveToSibling(1));
    EXPECT_STREQ(node.GetName(), L"t");
    EXPECT_FALSE(node.MoveToSibling(4));
    EXPECT_FALSE(node.MoveToSibling(-1));
    EXPECT_TRUE(node.MoveToRoot());
    EXPECT_EQ(node.GetType(), uint32_t(node_document));
    EXPECT_FALSE(node.MoveToSibling(0));          // the document has no siblings
    EXPECT_FALSE(node.MoveToNextSibling(L"*"));
}

TEST(XmlNode, IteratesChildrenAndAttributes)
{
    Doc d(L"<r x=\"1\" y=\"2\">t<a/><!--c--></r>");
    xml_node r = d.Root().GetChild(0);
    std::wstring seen;
    for (auto it = r.ChildrenBegin(); it != r.ChildrenEnd(); ++it)
        seen += std::to_wstring(it->GetType()) + L":" + (*it).GetName() + L" ";
    EXPECT_EQ(seen, L"3: 2:a 5: ");
    std::wstring attributes;
    for (auto it = r.AttributesBegin(); it < r.AttributesEnd(); ++it)
        attributes += std::wstring(it->GetName()) + L"=" + it->GetValue() + L" ";
    EXPECT_EQ(attributes, L"x=1 y=2 ");
    auto past = r.ChildrenEnd();
    EXPECT_TRUE(past.IsOutOfRange());
    EXPECT_TRUE((*past).IsEmpty());
    auto leaf = r.GetChild(1).ChildrenBegin();
    EXPECT_FALSE(leaf.IsValid());
}

TEST(XmlNode, FindsDescendantsDepthFirst)
{
    Doc d(L"<r><a><adm n=\"deep\"/></a><adm n=\"shallow\"/><?adm?></r>");
    xml_node doc = d.Root();
    xml_node found = doc.FindDescendant(L"adm");
    EXPECT_STREQ(found.GetAttribute(0).GetValue(), L"deep");
    EXPECT_TRUE(doc.FindDescendant(L"none").IsEmpty());
    EXPECT_TRUE(doc.FindDescendant(nullptr).IsEmpty());
    EXPECT_TRUE(found.FindDescendant(L"*").IsEmpty());   // only below the node itself
}

TEST(XmlNode, FindsAnElementByAttribute)
{
    // A matching name whose attribute does not match is skipped with its subtree; other
    // elements are searched into, depth first.
    Doc d(L"<Velmorak version=\"8\"><Passwords>"
          L"<Password PasswordID=\"a\"><Password PasswordID=\"hidden\"/></Password>"
          L"<Group><Password PasswordID=\"b\" Password=\"x\"/></Group>"
          L"</Passwords></Velmorak>");
    xml_node doc = d.Root();
    EXPECT_FALSE(doc.FindElementWithAttribute(L"Velmorak", L"version", L"8").IsEmpty());
    EXPECT_TRUE(doc.FindElementWithAttribute(L"Velmorak", L"version", L"7").IsEmpty());
    EXPECT_EQ(doc.FindElementWithAttribute(L"Password", L"PasswordID", L"b").FindAttribute(L"Password"), 1);
    EXPECT_TRUE(doc.FindElementWithAttribute(L"Password", L"PasswordID", L"hidden").IsEmpty());
    EXPECT_TRUE(doc.FindElementWithAttribute(L"Password", L"PasswordID", nullptr).IsEmpty());
}

// Removal keeps the order of the remaining siblings and refuses what is no direct child.
TEST(XmlNode, RemovesADirectChildWithItsSubtree)
{
    Doc doc(L"<r><a/><b><c/></b><d/></r>");
    xml_node r = doc.Root().GetChild(0);
    xml_node b = r.GetChild(1);
    EXPECT_FALSE(doc.Root().RemoveChild(b));
    EXPECT_FALSE(r.RemoveChild(b.GetChild(0)));
    EXPECT_TRUE(r.RemoveChild(b));
    ASSERT_EQ(r.GetChildCount(), 2u);
    EXPECT_STREQ(r.GetChild(0).GetName(), L"a");
    EXPECT_STREQ(r.GetChild(1).GetName(), L"d");
    EXPECT_FALSE(r.RemoveChild(xml_node()));
}
