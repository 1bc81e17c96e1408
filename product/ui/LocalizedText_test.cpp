// Tests of LoadStringFormated: references between texts, the checked formatting, and the
// developer traces for bad keys.
#include "product/ui/LocalizedText.h"
#include "core/testing/LanguageScope.h"
#include "product/testing/DebugTraceRecorder.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The test table (product/testing/UiServiceTestStrings.txt) in English, and the trace lines.
class LocalizedText : public testing::Test {
protected:
    CLanguageScope m_language{L"EN"};
    CDebugTraceRecorder m_traces;
};

} // namespace

TEST_F(LocalizedText, ReferencesAreResolvedBeforeFormatting)
{
    const struct { const wchar_t* id; CFormatValues args; const wchar_t* result; } rows[] = {
        {L"IDS_A", {}, L"Alpha"},
        {L"IDS_TWICE", {}, L"Beta and Beta"},
        // the second reference lies before the point where the search goes on: only the
        // replacement of every occurrence at once reaches it
        {L"IDS_CC", {}, L"cc"},
        // without ">" the rest is the key, which the table does not hold
        {L"IDS_REF_OPEN", {}, L"Open <IDS_A"},
        // without arguments a conversion is text, and "%s" reads nothing
        {L"IDS_PERCENT_S", {}, L"Name: %s"},
        {L"IDS_PERCENT_S", {L"Bob"}, L"Name: Bob"},
        // what an argument brings in is not searched for references
        {L"IDS_HELLO", {L"<IDS_B>"}, L"Hello <IDS_B>, Alpha"},
        // arguments that do not fit leave the text as it stands
        {L"IDS_HELLO", {42}, L"Hello %s, Alpha"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(std::wstring(LoadStringFormated(row.id, row.args)), row.result);
    }
    EXPECT_TRUE(m_traces.GetLines().empty());
}

TEST_F(LocalizedText, BadKeysAndEmptyTextsAreTraced)
{
    EXPECT_EQ(std::wstring(LoadStringFormated(L"NOTIDS")), L"NOTIDS");
    EXPECT_EQ(std::wstring(LoadStringFormated(L"IDS_EMPTY")), L"");
    // a key that is no "IDS_" name and whose text is empty is reported twice; a "%s" in the
    // key is only text of the trace line
    EXPECT_EQ(std::wstring(LoadStringFormated(nullptr)), L"");
    EXPECT_EQ(std::wstring(LoadStringFormated(L"%s%s")), L"%s%s");
    const std::vector<std::wstring> expected = {
        L"Error: LoadStringFormated(). Invalid ID: NOTIDS\n",
        L"Waring: LoadStringFormated(). Empty string for: IDS_EMPTY\n",
        L"Error: LoadStringFormated(). Invalid ID: \n",
        L"Waring: LoadStringFormated(). Empty string for: \n",
        L"Error: LoadStringFormated(). Invalid ID: %s%s\n",
    };
    EXPECT_EQ(m_traces.GetLines(), expected);
}

// A text that refers to itself behind its own reference would grow on every pass: resolving
// stops at a bound and leaves the rest as written.
TEST_F(LocalizedText, SelfReferenceEnds)
{
    const std::wstring text(LoadStringFormated(L"IDS_LOOP"));
    EXPECT_LE(text.size(), 65536u);
    EXPECT_EQ(text.substr(0, 10), L"<IDS_LOOP>");
    EXPECT_NE(text.find(L"<IDS_LOOP><IDS_LOOP><IDS_LOOP>"), std::wstring::npos);
}

TEST_F(LocalizedText, DebugTraceFormatsChecked)
{
    DebugTrace(L"plain %d");
    DebugTrace(L"value %d of %s", {7, L"x"});
    DebugTrace(L"value %s", {7});
    const std::vector<std::wstring> expected = {L"plain %d\n", L"value 7 of x\n", L"value %s\n"};
    EXPECT_EQ(m_traces.GetLines(), expected);
}
