// Tests of the XML scanner: the tree it builds from well-formed, odd and broken input.
#include "core/xml/XmlParser.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak::XML;

namespace {

// The tree in one line: E:name[attr='value',novalue]{children}, T'text', C'cdata', !'comment',
// ?name[...], D:[name token...]{declarations}, 9:name'value' (entity) and so on.
std::wstring Dump(const xml_node_record* r)
{
    static const wchar_t* const tags[] = {L"0", L"", L"E:", L"T", L"C", L"!", L"?", L"I", L"D:",
                                          L"9:", L"10:", L"11:", L"12:"};
    std::wstring s = tags[r->type];
    if (r->name)
        s += r->name;
    if (r->attribute_count) {
        s += L'[';
        for (uint32_t i = 0; i < r->attribute_count; ++i) {
            const xml_attribute_record* a = r->attributes[i];
            s += i ? L"," : L"";
            s += a->name ? a->name : L"";
            if (a->value)
                s += std::wstring(L"='") + a->value + L"'";
        }
        s += L']';
    }
    if (r->value && r->type != node_doctype)
        s += std::wstring(L"'") + r->value + L"'";
    if (r->child_count) {
        s += L'{';
        for (uint32_t i = 0; i < r->child_count; ++i)
            s += (i ? L"," : L"") + Dump(r->children[i]);
        s += L'}';
    }
    return s;
}

struct Parsed {
    explicit Parsed(const wchar_t* text) : buffer(text, text + wcslen(text) + 1)
    {
        stop = parser.Parse(buffer.data(), parse_keep_options);
    }
    std::wstring Tree() const { return Dump(parser.GetDocument().GetRecord()); }
    std::vector<wchar_t> buffer;
    xml_parser parser;
    wchar_t* stop;
};

} // namespace

TEST(XmlParser, BuildsTheTreeTheScannerReads)
{
    const struct { const char* name; const wchar_t* text; const wchar_t* tree; } rows[] = {
        {"empty text", L"", L""},
        {"text and a byte-order mark before the first tag are ignored", L"\xFEFFjunk<a/>", L"{E:a}"},
        {"mixed content: text after an empty element tag is dropped",
         L"<p>one<i>two</i>three<br/>four</p>", L"{E:p{T'one',E:i{T'two'},T'three',E:br}}"},
        {"attribute without value, then one with", L"<a b c=\"1\">", L"{E:a[b,c='1']}"},
        {"an unquoted value is no value but the next attribute", L"<a b=1>", L"{E:a[b,1]}"},
        {"spaces around '=' and single quotes", L"<a b = 'x' c=\"y\"/>", L"{E:a[b='x',c='y']}"},
        {"references are not decoded", L"<a b=\"&amp;\">&lt;</a>", L"{E:a[b='&amp;']{T'&lt;'}}"},
        {"attribute values are normalized", L"<a b=\"  a \t\n b  \"/>", L"{E:a[b='a b']}"},
        {"text values are normalized", L"<a>\n   Hello\n   World\n</a>", L"{E:a{T'Hello World'}}"},
        {"CDATA, comment and INCLUDE values are normalized",
         L"<a><![CDATA[ x  <y> ]]><!--  c \n d --><![INCLUDE[ i ]]></a>",
         L"{E:a{C'x <y>',!'c d',I'i'}}"},
        {"whitespace-only text is no node", L"<a>  \n <b/> </a>", L"{E:a{E:b}}"},
        {"an end tag closes whatever is open", L"<a></b><c/>", L"{E:a,E:c}"},
        {"an unclosed element keeps what was read", L"<a><b>text", L"{E:a{E:b{T'text'}}}"},
        {"text after an end tag that follows text joins the parent", L"<r><a>x</a>tail</r>",
         L"{E:r{E:a{T'x'},T'tail'}}"},
        {"text after nested end tags is dropped", L"<r><a><b/></a>lost</r>", L"{E:r{E:a{E:b}}}"},
        {"text kept after an empty tag that ends on a value", L"<r><a x=\"1\"/>tail</r>",
         L"{E:r{E:a[x='1'],T'tail'}}"},
        {"text dropped after a bare empty tag", L"<r><a/>tail</r>", L"{E:r{E:a}}"},
        {"text dropped after a blank before '/>'", L"<r><a x=\"1\" />tail</r>", L"{E:r{E:a[x='1']}}"},
        {"processing instruction", L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
         L"{?xml[version='1.0',encoding='UTF-8'],E:a}"},
        {"processing instruction with a bare attribute", L"<?pi flag?><a/>", L"{?pi[flag],E:a}"},
        {"'<?' without a name is skipped", L"<? x ?><a/>", L"{E:a}"},
        {"'<!-' without a second '-' skips to '-->'", L"<a><!-x--><b/></a>", L"{E:a{E:b}}"},
        {"a missing '-->' ends the scan", L"<a><!-- open <b/>", L"{E:a{!' open <b/>'}}"},
        {"a missing ']]>' ends the scan", L"<a><![CDATA[x<b/>", L"{E:a{C'x<b/>'}}"},
        {"an unknown section is skipped", L"<a><![FOO[x]]><b/></a>", L"{E:a{E:b}}"},
        {"document type without subset", L"<!DOCTYPE html PUBLIC \"-//x\"><a/>",
         L"{D:[html='html',PUBLIC='PUBLIC',='-//x'],E:a}"},
        {"document type with subset ends the scan",
         L"<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY e \"a>b\"><!ATTLIST r x CDATA #IMPLIED>"
         L"<!NOTATION n SYSTEM \"n\"><!ENTITY % p \"q\"><!-- c -->]><r/>",
         L"{D:[r='r']{11:r'(#PCDATA)',9:e'\"a>b\"',10:r'x CDATA #IMPLIED',12:n'SYSTEM \"n\"',"
         L"9:%p'\"q\"',!'c'}}"},
        {"a declaration outside a document type", L"<!FOO  bar   baz  qux ><a/>", L"{9:bar'baz qux',E:a}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Parsed p(row.text);
        EXPECT_EQ(p.Tree(), row.tree);
    }
}

TEST(XmlParser, CutsTheTextInPlace)
{
    // Names and values point into the caller's text: no copies are made while parsing.
    Parsed p(L"<?xml version=\"1.0\"?><root attr=\"v\">text</root>");
    xml_node root = p.parser.GetDocument().GetChild(1);
    const wchar_t* begin = p.buffer.data();
    const wchar_t* end = begin + p.buffer.size();
    EXPECT_TRUE(root.GetName() >= begin && root.GetName() < end);
    EXPECT_TRUE(root.GetAttribute(0).GetValue() >= begin && root.GetAttribute(0).GetValue() < end);
    // The closing '?' of the instruction was turned into '/'.
    EXPECT_EQ(p.buffer[19], L'/');
}

TEST(XmlParser, NullTextChangesNothing)
{
    Parsed p(L"<a/>");
    EXPECT_EQ(p.parser.Parse(nullptr, parse_keep_options), nullptr);
    EXPECT_EQ(p.Tree(), L"{E:a}");
}

TEST(XmlParser, ReparsingReplacesTheTree)
{
    Parsed p(L"<a><b/></a>");
    std::vector<wchar_t> second = {L'<', L'c', L'/', L'>', 0};
    p.parser.Parse(second.data(), parse_keep_options);
    EXPECT_EQ(p.Tree(), L"{E:c}");
}

TEST(XmlParser, OptionsSkipConstructs)
{
    std::vector<wchar_t> text;
    const wchar_t* source = L"<?pi?><a><!--c--><![CDATA[d]]> t </a>";
    text.assign(source, source + wcslen(source) + 1);
    xml_parser parser;
    parser.Parse(text.data(), parse_default & ~(parse_pi | parse_comments | parse_cdata | parse_normalize));
    EXPECT_EQ(Dump(parser.GetDocument().GetRecord()), L"{E:a{T't'}}");
}

TEST(XmlParser, FreesADeepTreeWithoutRecursion)
{
    // Two hundred thousand open elements: a recursive release would overflow the thread's stack.
    const int depth = 200000;
    std::vector<wchar_t> text;
    for (int i = 0; i < depth; ++i) {
        text.push_back(L'<');
        text.push_back(L'a');
        text.push_back(L'>');
    }
    text.push_back(0);
    {
        xml_parser parser;
        parser.Parse(text.data(), parse_keep_options);
        xml_node deepest = parser.GetDocument();
        int levels = 0;
        while (deepest.GetChildCount()) {
            deepest = deepest.GetChild(0);
            ++levels;
        }
        EXPECT_EQ(levels, depth);
        EXPECT_TRUE(parser.GetDocument().FindDescendant(L"b").IsEmpty());
    }
    SUCCEED();
}

TEST(XmlParser, AnUnclosedSectionsValueStaysInPlace)
{
    // The value of a comment or CDATA section that runs to the end of the text points into the
    // text: marked as a heap copy, it was handed to the heap's free with the tree.
    const wchar_t* const texts[] = {L"<a><!-- open", L"<a><![CDATA[open", L"<a><![INCLUDE[open"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::Message() << text);
        Parsed p(text);
        xml_node_record* section = p.parser.GetDocument().GetChild(0).GetChild(0).GetRecord();
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->value >= p.buffer.data() && section->value < p.buffer.data() + p.buffer.size());
        EXPECT_TRUE(section->value_insitu);
    }
}

TEST(XmlParser, LongListsShowTheStepwiseRoomAndTakeEdits)
{
    // The parser's lists grow by four slots at a time, also where the memory behind a long list
    // grows faster; edits then add one slot at a time, and the tree is freed with both kinds.
    std::wstring text = L"<r a1='1' a2='2' a3='3' a4='4' a5='5'>";
    for (int i = 0; i < 40; ++i)
        text += L"<c/>";
    Parsed p((text + L"</r>").c_str());
    xml_node r = p.parser.GetDocument().GetChild(0);
    EXPECT_EQ(r.GetChildCount(), 40u);
    EXPECT_EQ(r.GetRecord()->child_space, 41u);
    EXPECT_EQ(r.GetRecord()->attribute_space, 5u);
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(r.AppendChild(node_element).IsEmpty());
    EXPECT_EQ(r.GetRecord()->child_space, 43u);
    ASSERT_FALSE(r.AppendAttribute(L"a6", L"6").IsEmpty());
    EXPECT_EQ(r.GetRecord()->attribute_space, 6u);
    EXPECT_STREQ(r.GetAttribute(5).GetValue(), L"6");
    EXPECT_STREQ(r.GetAttribute(4).GetValue(), L"5");
    EXPECT_EQ(r.GetChild(39).GetRecord()->type, uint32_t(node_element));
    EXPECT_STREQ(r.GetChild(39).GetName(), L"c");
    EXPECT_EQ(r.GetChild(42).GetRecord()->parent, r.GetRecord());
    xml_node c = r.GetChild(0);
    ASSERT_FALSE(c.AppendAttribute(L"x", L"y").IsEmpty());
    ASSERT_FALSE(c.AppendAttribute(L"z", L"w").IsEmpty());
    EXPECT_EQ(c.GetRecord()->attribute_space, 2u);
    EXPECT_STREQ(c.GetAttribute(1).GetValue(), L"w");
}
