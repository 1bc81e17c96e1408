// Tests of the string tables: both text formats, overrides, escapes and language switches.
#include "core/resources/StringTable.h"
#include "core/resources/Language.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestZip.h"
#include "core/resources/ZipResources.h"
#include "core/text/DebugTrace.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// A program folder with one archive of tables and, when asked, a "res" folder for overrides.
struct Tables {
    explicit Tables(const std::vector<CTestZipEntry>& entries)
    {
        EXPECT_TRUE(WriteTestFile(folder / L"tables.res", MakeTestZip(entries)));
        EXPECT_TRUE(folder.MakeFolder(L"res"));
        archives.reset(new CZipResources(folder.Path()));
        table.reset(new CStringTable(*archives, folder.Path()));
    }
    void Override(const wchar_t* name, const std::string& bytes)
    {
        EXPECT_TRUE(WriteTestFile(folder / (std::wstring(L"res/") + name).c_str(), bytes));
    }
    std::wstring Text(const wchar_t* id)
    {
        TStrW text = table->Lookup(id);
        return text.GetBuffer() ? text.GetBuffer() : L"";
    }

    CTestFolder folder;
    std::unique_ptr<CZipResources> archives;
    std::unique_ptr<CStringTable> table;
};

CTestZipEntry Entry(const char* name, const std::string& text) { return {std::string("res/TEXTSTRINGTABLE/") + name, text, true}; }

std::string Utf16(const std::wstring& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

std::vector<std::wstring>& TraceLines()
{
    static std::vector<std::wstring> lines;
    return lines;
}
void RecordTrace(const wchar_t* line)
{
    TraceLines().push_back(line);
}

} // namespace

TEST(StringTable, Unescape)
{
    const struct { const wchar_t* text; const wchar_t* result; bool valid; } rows[] = {
        {L"Line\\nTwo", L"Line\nTwo", true},
        {L"D:\\\\dir", L"D:\\dir", true},
        {L"\\\\n", L"\\n", true},                 // scanning goes on after the replaced character
        {L"\\a\\b\\f\\r\\t\\v\\'\\\"\\?", L"\a\b\f\r\t\v'\"?", true},
        {L"x\\qy", L"x\\qy", false},
        {L"a\\N", L"a\\N", false},                // escapes are lower-case only
        {L"end\\", L"end\\", false},
        {L"", L"", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text);
        TStrW text(row.text);
        EXPECT_EQ(UnescapeText(text), row.valid);
        EXPECT_EQ(std::wstring(text.GetBuffer() ? text.GetBuffer() : L""), row.result);
    }
}

TEST(StringTable, FormatBSkipsEmptyLinesAndPadsAnOddLastId)
{
    (void)SetCurrentLanguage(L"EN");
    Tables t({Entry("EN_MAIN.txt", "IDS_A\r\n\r\nText A\r\nIDS_C\r\nLine\\nTwo\r\n"),
              Entry("EN_ODD.txt", "IDS_X\r\nx\r\nIDS_B")});
    EXPECT_EQ(t.Text(L"IDS_A"), L"Text A");
    EXPECT_EQ(t.Text(L"IDS_C"), L"Line\nTwo");
    EXPECT_EQ(t.Text(L"IDS_X"), L"x");
    EXPECT_EQ(t.Text(L"IDS_B"), L"");
    EXPECT_EQ(t.table->HasString(L"IDS_B"), 1);
    EXPECT_EQ(t.Text(L"IDS_MISSING"), L"IDS_MISSING");
    TStrW text(L"old");
    EXPECT_EQ(t.table->GetString(L"IDS_MISSING", text), RESULT_ITEM_NOTFOUND);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(StringTable, AnOverrideFileWinsAndKeepsEmptyLines)
{
    (void)SetCurrentLanguage(L"DE");
    Tables t({Entry("DE_MAIN.txt", "IDS_A\r\nArchiv\r\nIDS_ONLY\r\nnur Archiv\r\n"),
              Entry("EN_MAIN.txt", "IDS_A\r\nEnglish\r\n")});
    EXPECT_EQ(t.Text(L"IDS_ONLY"), L"nur Archiv");
    // Format A keeps the empty line: IDS_A gets the empty text and "Text A" is an ID without
    // text, which is dropped.
    t.Override(L"res_MAIN_DE.txt", "IDS_A\r\n\r\nText A");
    (void)SetCurrentLanguage(L"EN");
    (void)t.Text(L"IDS_A");
    (void)SetCurrentLanguage(L"DE");
    EXPECT_EQ(t.Text(L"IDS_A"), L"");
    EXPECT_EQ(t.table->HasString(L"Text A"), 0);
    EXPECT_EQ(t.Text(L"IDS_ONLY"), L"IDS_ONLY");   // the whole archive table is replaced
    (void)SetCurrentLanguage(L"EN");
}

TEST(StringTable, SwitchingTheLanguageReloads)
{
    Tables t({Entry("EN_MAIN.txt", "IDS_OK\r\nOK\r\n"), Entry("de_main.txt", "IDS_OK\r\nJa\r\n"),
              Entry("ENGLISH.txt", "IDS_OTHER\r\nother\r\n")});
    (void)SetCurrentLanguage(L"EN");
    EXPECT_EQ(t.Text(L"IDS_OK"), L"OK");
    (void)SetCurrentLanguage(L"DE");
    EXPECT_EQ(t.Text(L"IDS_OK"), L"Ja");        // names are compared upper-cased
    (void)SetCurrentLanguage(L"english");
    EXPECT_EQ(t.Text(L"IDS_OK"), L"IDS_OK");    // 'english' matches no table, not even ENGLISH
    // A thread language outside the table leaves the current language empty.
    SetThreadLocale(0x041D);
    EXPECT_EQ(SetCurrentLanguage(L""), RESULT_LANGUAGE_NOT_SUPPORTED);
    EXPECT_TRUE(GetCurrentLanguage().IsEmpty());
    EXPECT_EQ(t.Text(L"IDS_OK"), L"IDS_OK");
    (void)SetCurrentLanguage(L"EN");
}

// A German table without the ID shows the English text, never the raw ID, and says so once in
// the developer trace; an ID no language has stays itself, and English never falls back.
TEST(StringTable, AnIdMissingInAnotherLanguageFallsBackToEnglishOnce)
{
    std::vector<std::wstring>& lines = TraceLines();
    const DebugTraceSink previous = SetDebugTraceSink(RecordTrace);
    lines.clear();
    Tables t({Entry("EN_MAIN.txt", "IDS_OK\r\nOK\r\nIDS_NEW\r\nNew\r\n"), Entry("DE_MAIN.txt", "IDS_OK\r\nJa\r\n")});
    (void)SetCurrentLanguage(L"DE");
    EXPECT_EQ(t.Text(L"IDS_OK"), L"Ja");
    EXPECT_EQ(t.Text(L"IDS_NEW"), L"New");
    EXPECT_EQ(t.Text(L"IDS_NEW"), L"New");
    EXPECT_EQ(t.Text(L"IDS_NONE"), L"IDS_NONE");
    EXPECT_EQ(t.table->HasString(L"IDS_NEW"), 0) << "the German table itself still lacks it";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"IDS_NEW"), std::wstring::npos);
    EXPECT_NE(lines[0].find(L"DE"), std::wstring::npos);
    (void)SetCurrentLanguage(L"EN");
    EXPECT_EQ(t.Text(L"IDS_NONE"), L"IDS_NONE");
    EXPECT_EQ(lines.size(), 1u);
    SetDebugTraceSink(previous);
}

TEST(StringTable, TheFirstTableToDefineAnIdWins)
{
    (void)SetCurrentLanguage(L"EN");
    Tables t({Entry("EN_FIRST.txt", "IDS_A\r\nfirst\r\nIDS_A\r\nsecond in first\r\n"),
              Entry("EN_SECOND.txt", "IDS_A\r\nsecond\r\n")});
    EXPECT_EQ(t.Text(L"IDS_A"), L"first");
}

TEST(StringTable, TextsInEveryEncoding)
{
    (void)SetCurrentLanguage(L"DE");
    Tables t({Entry("DE_NARROW.txt", "IDS_N\r\nGr\xFC\xDF" "e\r\n"),
              Entry("DE_WIDE.txt", Utf16(L"IDS_W\r\n\u00c4rger\r\n")),
              Entry("DE_ZERO.txt", std::string("IDS_Z\r\nz\r\n\0IDS_HIDDEN\r\nh\r\n", 26))});
    EXPECT_EQ(t.Text(L"IDS_N"), L"Gr\u00fc\u00dfe");
    EXPECT_EQ(t.Text(L"IDS_W"), L"\u00c4rger");
    EXPECT_EQ(t.Text(L"IDS_Z"), L"z");
    EXPECT_EQ(t.Text(L"IDS_HIDDEN"), L"IDS_HIDDEN");   // the text ends at its first zero
    (void)SetCurrentLanguage(L"EN");
}

TEST(StringTable, UnicodeAndNarrowOverridesReadAlike)
{
    (void)SetCurrentLanguage(L"EN");
    Tables t({Entry("EN_U.txt", "IDS_U\r\narchive\r\n"), Entry("EN_N.txt", "IDS_N\r\narchive\r\n")});
    // U+4E1A holds the byte 0x1A, which ends a narrow text but not a UTF-16 one.
    t.Override(L"res_U_EN.txt", Utf16(L"IDS_U\r\nsame \u4e1a text\r\nIDS_U2\r\nafter\r\n"));
    t.Override(L"res_N_EN.txt", "IDS_N\r\nsame text\r\n\x1AIDS_N2\r\nlost\r\n");
    EXPECT_EQ(t.Text(L"IDS_U"), L"same \u4e1a text");
    EXPECT_EQ(t.Text(L"IDS_U2"), L"after");
    EXPECT_EQ(t.Text(L"IDS_N"), L"same text");
    EXPECT_EQ(t.Text(L"IDS_N2"), L"IDS_N2");
}

TEST(StringTable, NotInitialisedBeforeTheFirstLookup)
{
    CTestFolder folder;
    CZipResources archives(folder.Path());
    CStringTable table(archives, folder.Path());
    TStrW text;
    EXPECT_EQ(table.GetString(L"IDS_A", text), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(table.HasString(L"IDS_A"), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(table.Load(GetModuleHandleW(nullptr), L"EN"), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(table.Lookup(L"IDS_A"), L"IDS_A");
    EXPECT_EQ(table.Load(nullptr, L"EN"), RESULT_ERROR);
}

TEST(StringTable, FilesAndPaths)
{
    CTestFolder folder;
    ASSERT_TRUE(WriteTestFile(folder / L"narrow.txt", "a\r\nb\x1A" "c"));
    EXPECT_EQ(ReadNarrowTextFile(folder / L"narrow.txt"), "a\nb");
    EXPECT_EQ(LoadStringTableFile(folder / L"narrow.txt", L"EN"), L"a\nb");
    EXPECT_TRUE(LoadStringTableFile(folder / L"none.txt", L"EN").IsEmpty());
    EXPECT_TRUE(ReadNarrowTextFile(folder / L"none.txt").IsEmpty());
    EXPECT_EQ(ConvertTextForLanguage("\xE4", L"IT"), L"\u00e4");   // no code page: that of EN
    EXPECT_EQ(MakeResourcePath(L"TEXTSTRINGTABLE", L"DE_MAIN", L"txt"), L"res/TEXTSTRINGTABLE/DE_MAIN.txt");
}
