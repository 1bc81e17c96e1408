// Tests of the bad-password lists: finding the files, the prefix search over sorted lists in
// every encoding and line-end form a list may have, and the quality scale.
#include "passwords/quality/BadPasswordLists.h"
#include "passwords/quality/BadPasswordListMatcher.h"
#include "passwords/quality/PasswordQuality.h"
#include "core/testing/TestFolder.h"
#include "crypto/keys/Password.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

CPassword Typed(const wchar_t* text)
{
    CPassword password;
    password.SetPassword(text);
    return password;
}

// The bytes of a list: the entries joined by the line end, after the mark, UTF-16LE when
// asked (the entries are ASCII).
std::string ListBytes(const std::vector<std::string>& entries, const char* mark, const char* lineEnd, bool utf16)
{
    std::string text;
    for (const std::string& entry : entries)
        text += entry + lineEnd;
    std::string bytes = mark;
    if (!utf16)
        return bytes + text;
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

bool Write(const CTestFolder& folder, const wchar_t* name, const std::string& bytes)
{
    return folder.WriteFile(name, bytes.data(), DWORD(bytes.size()));
}

bool SearchFile(const TStrW& path, const wchar_t* password, int mode)
{
    CFile file;
    if (!file.Open(path, FILE_OPEN_READ | FILE_OPEN_OPEN_EXISTING))
        return false;
    return BadPasswordListMatcher::Search(&file, password, mode);
}

} // namespace

TEST(BadPasswordLists, PrefixSearchFindsListedPasswordsOfFiveUnitsAndMore)
{
    CTestFolder folder;
    ASSERT_TRUE(Write(folder, L"words.bpl",
                      ListBytes({"123456", "dragon", "letmein", "password123", "qwerty", "\xE4pfel"}, "", "\n",
                                false)));
    CBadPasswordLists lists(folder.Path());
    ASSERT_EQ(lists.GetPaths().GetCount(), 1);
    const struct {
        const wchar_t* text;
        int expected;
    } rows[] = {
        {L"password123", 1},
        {L"PASSW", 1},            // begins an entry, capitals folded
        {L"PassWord123", 1},
        {L"pass", 0},             // four units are never looked up
        {L"passwordx", 0},
        {L"password1234", 0},     // longer than the entry
        {L"DRAGON", 1},
        {L"\x00E4pfel", 1},       // accented letters match as they are...
        {L"\x00C4PFEL", 0},       // ...and are not folded
        {L"zzzzzz", 0},
        {L"000000", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(lists.Contains(Typed(row.text)), row.expected);
    }
}

TEST(BadPasswordLists, NoListsOrEmptyListsReportNothing)
{
    CTestFolder folder;
    EXPECT_EQ(CBadPasswordLists(folder.Path()).Contains(Typed(L"password123")), 0);
    // a folder named like a list and an empty list are no lists
    ASSERT_TRUE(folder.MakeFolder(L"folder.bpl"));
    ASSERT_TRUE(Write(folder, L"empty.BPL", ""));
    ASSERT_TRUE(Write(folder, L"words.txt", "password123\n"));
    CBadPasswordLists lists(folder.Path());
    EXPECT_EQ(lists.GetPaths().GetCount(), 2);
    EXPECT_EQ(lists.Contains(Typed(L"password123")), 0);
    // lists are searched smallest first, and any of them may report
    ASSERT_TRUE(Write(folder, L"big.bpl", ListBytes({"aaaaaa", "bbbbbb", "cccccc", "dddddd"}, "", "\n", false)));
    ASSERT_TRUE(Write(folder, L"small.bpl", "zzzzzz\n"));
    CBadPasswordLists more(folder.Path());
    ASSERT_EQ(more.GetPaths().GetCount(), 4);
    EXPECT_NE(std::wstring(more.GetPaths()[2]).find(L"small.bpl"), std::wstring::npos);
    EXPECT_NE(std::wstring(more.GetPaths()[3]).find(L"big.bpl"), std::wstring::npos);
    EXPECT_EQ(more.Contains(Typed(L"zzzzzz")), 1);
    EXPECT_EQ(more.Contains(Typed(L"cccccc")), 1);
}

// The file is read as bytes: a byte-order mark before the first entry and CR LF line ends are
// dealt with by the search itself, so every entry of a long sorted list is found in each form,
// the first one right after the mark included, and words between the entries are not.
TEST(BadPasswordLists, EveryEntryIsFoundInEveryEncodingAndLineEnd)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 700; ++i) {
        char word[32];
        // entries of different lengths, so probes land on lines of every size
        snprintf(word, sizeof(word), "w%0*d", 4 + i % 5, i * 7);
        entries.push_back(word);
    }
    std::sort(entries.begin(), entries.end());
    const struct {
        const char* name;
        const char* mark;
        const char* lineEnd;
        bool utf16;
    } forms[] = {
        {"LF", "", "\n", false},
        {"CR LF", "", "\r\n", false},
        {"UTF-8 mark, CR LF", "\xEF\xBB\xBF", "\r\n", false},
        {"UTF-16LE mark, LF", "\xFF\xFE", "\n", true},
        {"UTF-16LE mark, CR LF", "\xFF\xFE", "\r\n", true},
    };
    CTestFolder folder;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(Write(folder, L"list.bpl", ListBytes(entries, form.mark, form.lineEnd, form.utf16)));
        const TStrW path = folder / L"list.bpl";
        int missed = 0, wrong = 0;
        for (const std::string& entry : entries) {
            const TStrW text(entry.c_str());
            missed += SearchFile(path, text, BadPasswordListMatcher::MODE_EXACT) ? 0 : 1;
            missed += SearchFile(path, TStrW(entry.substr(0, 5).c_str()), BadPasswordListMatcher::MODE_PREFIX) ? 0 : 1;
            wrong += SearchFile(path, text + L"x", BadPasswordListMatcher::MODE_EXACT) ? 1 : 0;
        }
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(SearchFile(path, TStrW(entries.front().c_str()), BadPasswordListMatcher::MODE_EXACT));
        EXPECT_TRUE(SearchFile(path, TStrW(entries.back().c_str()), BadPasswordListMatcher::MODE_EXACT));
        // the substring search keeps line ends and case: inside an entry, not across lines
        EXPECT_TRUE(SearchFile(path, L"00014", BadPasswordListMatcher::MODE_SUBSTRING));
        EXPECT_FALSE(SearchFile(path, L"W00014", BadPasswordListMatcher::MODE_SUBSTRING));
        EXPECT_FALSE(SearchFile(path, L"7w", BadPasswordListMatcher::MODE_SUBSTRING));
        EXPECT_FALSE(SearchFile(path, L"w0000", 4)) << "an unknown mode matches nothing";
    }
}

TEST(BadPasswordLists, QualityLevelsAndTheirTexts)
{
    const struct {
        unsigned bits;
        int level;
    } rows[] = {{0, 0}, {9, 0}, {10, 1}, {39, 1}, {40, 2}, {64, 3}, {112, 4}, {127, 4}, {128, 5}, {256, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bits);
        EXPECT_EQ(PasswordQualityLevel(row.bits), row.level);
    }
    EXPECT_EQ(PasswordQualityTextKey(3), L"IDS_DLG_PW_QUALITY_INFO_3");
}
