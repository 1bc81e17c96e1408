// Tests of the conditions of 'if' elements.
#include "ui/xmldialog/XmlCondition.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(XmlCondition, OperatorsCompareExactly)
{
    struct Case {
        const wchar_t* item;
        const wchar_t* op;
        const wchar_t* with;
        bool expected;
    } cases[] = {
        {L"de", L"in", L"de|en", true},     {L"en", L"in", L"de|en", true},
        {L"fr", L"in", L"de|en", false},    {L"d", L"in", L"de|en", false},
        {L"de|en", L"in", L"de|en", false}, {L"", L"in", L"de||en", true},
        {L"fr", L"!in", L"de|en", true},    {L"en", L"!in", L"de|en", false},
        {L"a", L"==", L"a", true},          {L"a", L"==", L"A", false},
        {L"a", nullptr, L"a", true},        {L"a", L"", L"b", false},
        {L"a", L">", L"a", true},           {L"a", L"!=", L"b", true},
        {L"a", L"!=", L"a", false},         {nullptr, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.item ? c.item : L"-") << " " << (c.op ? c.op : L"-") << " "
                                        << (c.with ? c.with : L"-"));
        EXPECT_EQ(c.expected, EvaluateCondition(c.item, c.op, c.with));
    }
}

TEST(XmlCondition, LanguageBuildsOnlyForListedLanguages)
{
    struct Case {
        const wchar_t* language;
        bool expected;
    } cases[] = {{L"DE", true}, {L"EN", true}, {L"FR", false}, {L"JP", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TStrW item = ResolveConditionItem(L"language", c.language);
        EXPECT_EQ(c.expected, EvaluateCondition(item, L"in", L"de|en"));
    }
}

TEST(XmlCondition, DebugIsAlwaysFalseAndOtherWordsStay)
{
    EXPECT_TRUE(EvaluateCondition(ResolveConditionItem(L"debug", L"EN"), nullptr, L"false"));
    EXPECT_FALSE(EvaluateCondition(ResolveConditionItem(L"debug", L"EN"), nullptr, L"true"));
    EXPECT_STREQ(L"Language", ResolveConditionItem(L"Language", L"EN").GetBuffer());
    EXPECT_STREQ(L"languages", ResolveConditionItem(L"languages", L"EN").GetBuffer());
    EXPECT_TRUE(ResolveConditionItem(nullptr, L"EN").IsEmpty());
}
