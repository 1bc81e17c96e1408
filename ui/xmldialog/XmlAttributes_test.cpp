// Tests of attribute values in dialog descriptions: lengths, booleans, colours, alignment, columns.
#include "ui/xmldialog/XmlAttributes.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(XmlAttributes, LengthsAgainstAReference)
{
    struct Case {
        const wchar_t* text;
        int reference;
        int expected;
    } cases[] = {
        {L"50%", 1024, 512},   {L"-10%", 1024, 922}, {L"-20", 1024, 1004}, {L"abc", 1024, 0},
        {L"", 1024, 0},        {nullptr, 1024, 0},   {L"50%", 300, 150},   {L"-20", 300, 280},
        {L"120", 300, 120},    {L"33%", 100, 33},    {L"-1%", 150, 149},   {L"%", 300, 0},
        {L"100%", 2000000, 2000000}, {L"400", 300, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : L"(null)");
        EXPECT_EQ(c.expected, ParseLengthAttribute(c.text, c.reference));
    }
}

TEST(XmlAttributes, BooleansLookAtTheFirstCharacterOnly)
{
    for (const wchar_t* text : {L"1", L"true", L"True", L"yes", L"Y", L"t0"})
        EXPECT_TRUE(IsTrueAttribute(text)) << text;
    for (const wchar_t* text : {L"", L"0", L"false", L"no", L" yes", L"on"})
        EXPECT_FALSE(IsTrueAttribute(text)) << text;
    EXPECT_FALSE(IsTrueAttribute(nullptr));
}

TEST(XmlAttributes, ColoursAreRedGreenBlueAfterAHash)
{
    COLORREF colour = 0x123456;
    ASSERT_TRUE(ParseColorAttribute(L"#FF0000", colour));
    EXPECT_EQ(0x0000FFu, colour);
    ASSERT_TRUE(ParseColorAttribute(L"#0a0B0c", colour));
    EXPECT_EQ(0x0C0B0Au, colour);
    colour = 0x123456;
    EXPECT_FALSE(ParseColorAttribute(L"FF0000", colour));
    EXPECT_FALSE(ParseColorAttribute(nullptr, colour));
    EXPECT_EQ(0x123456u, colour);
}

TEST(XmlAttributes, AlignmentKeywordsAreExact)
{
    EXPECT_EQ(1, ParseTextAlignment(L"left", 2));
    EXPECT_EQ(2, ParseTextAlignment(L"center", 1));
    EXPECT_EQ(3, ParseTextAlignment(L"right", 1));
    EXPECT_EQ(2, ParseTextAlignment(L"Right", 2));
    EXPECT_EQ(1, ParseTextAlignment(nullptr, 1));
    EXPECT_EQ(1, ParseVerticalAlignment(L"top", 2));
    EXPECT_EQ(3, ParseVerticalAlignment(L"bottom", 2));
    EXPECT_EQ(2, ParseVerticalAlignment(L"middle", 2));
}

TEST(XmlAttributes, ColumnWidthsShareTheListWidth)
{
    struct Case {
        std::initializer_list<const wchar_t*> texts;
        int client;
        std::initializer_list<int> expected;
    } cases[] = {
        {{L"30%", L"", L"50"}, 200, {60, 140, 50}},
        {{L"", L""}, 200, {200, 0}},
        {{L"50", L"50%", L"-150"}, 200, {50, 100, 50}},
        {{}, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        TArray<TStrW> texts;
        for (const wchar_t* text : c.texts)
            texts.Add(TStrW(text));
        TArray<int, int> widths;
        widths.Add(99);
        ComputeColumnWidths(texts, c.client, widths);
        ASSERT_EQ(static_cast<int>(c.expected.size()), widths.GetCount());
        int i = 0;
        for (int width : c.expected)
            EXPECT_EQ(width, widths[i++]);
    }
}

TEST(XmlAttributes, StyleKeywords)
{
    struct Case {
        const wchar_t* style;
        int edit;
        int list;
    } cases[] = {
        {L"password", 2, 0}, {L"readonly", 3, 0}, {L"password_readonly", 4, 0}, {L"numeric2", 6, 0},
        {L"multiline", 7, 0}, {L"largeicons", 1, 1}, {L"smallicons", 1, 2}, {L"plain", 1, 3},
        {L"hsmallicons", 1, 4}, {L"report_smallicons", 1, 0}, {L"Multiline", 1, 0}, {nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style ? c.style : L"(null)");
        EXPECT_EQ(c.edit, ParseEditKind(c.style));
        EXPECT_EQ(c.list, ParseListStyle(c.style));
    }
}

TEST(XmlAttributes, ActionNamesInWrittenOrder)
{
    struct Case {
        const wchar_t* text;
        std::initializer_list<const wchar_t*> names;
    } cases[] = {
        {L"SyncConfigItemsTo;OnOK", {L"SyncConfigItemsTo", L"OnOK"}},
        {L"OnOK", {L"OnOK"}},
        {L";Help;;OnCancel;", {L"Help", L"OnCancel"}},
        {L"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : L"(null)");
        TArray<TStrW> names;
        names.Add(TStrW(L"stale"));
        SplitActionNames(c.text, names);
        ASSERT_EQ(static_cast<int>(c.names.size()), names.GetCount());
        int i = 0;
        for (const wchar_t* name : c.names)
            EXPECT_STREQ(name, names[i++].GetBuffer());
    }
}
