// Tests of the INI reader and of double-zero-terminated lists.
#include "core/files/IniFile.h"
#include "core/placeholders/TagMap.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace Velmorak;

namespace {

class CIniFixture {
public:
    CIniFixture()
    {
        const char text[] = "[Update]\r\nVersion=8.1\r\nEmpty=\r\nTwice=first\r\nTwice=second\r\n[Other]\r\nA=1\r\n";
        m_written = m_folder.WriteFile(L"update.ini", text, DWORD(strlen(text)));
    }
    bool Written() const { return m_written; }
    TStrW Path() const { return m_folder / L"update.ini"; }
    TStrW Missing() const { return m_folder / L"missing.ini"; }

private:
    CTestFolder m_folder;
    bool m_written;
};

} // namespace

TEST(IniFile, GetString)
{
    CIniFixture fixture;
    ASSERT_TRUE(fixture.Written());
    CIniFile ini(fixture.Path());
    const struct {
        const wchar_t *section, *key, *defaultText, *expected;
    } rows[] = {
        {L"Update", L"Version", nullptr, L"8.1"},
        {L"Update", L"Version", L"d", L"8.1"},
        {L"Update", L"Missing", nullptr, L""},
        {L"Update", L"Missing", L"d", L"d"},
        // an empty value counts as none: the default
        {L"Update", L"Empty", L"d", L"d"},
        {L"Nowhere", L"Version", L"d", L"d"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << (row.defaultText ? " with default" : ""));
        EXPECT_EQ(ini.GetString(row.section, row.key, row.defaultText), row.expected);
    }
    EXPECT_EQ(CIniFile(fixture.Missing()).GetString(L"Update", L"Version", L"d"), L"d");
}

TEST(IniFile, KeyNamesAndSections)
{
    CIniFixture fixture;
    ASSERT_TRUE(fixture.Written());
    CIniFile ini(fixture.Path());
    TArray<TStrW> names;
    EXPECT_EQ(ini.GetKeyNames(L"Update", names), 4);
    ASSERT_EQ(names.GetCount(), 4);
    EXPECT_EQ(names[0], L"Version");
    EXPECT_EQ(names[3], L"Twice");
    EXPECT_EQ(ini.GetKeyNames(L"Nowhere", names), 0);
    EXPECT_EQ(CIniFile(fixture.Missing()).GetKeyNames(L"Update", names), 0);
    EXPECT_EQ(names.GetCount(), 0);
    // a key twice: one pair with the value the profile function gives, but both lines count
    CTagMap map;
    EXPECT_EQ(ini.GetSection(L"Update", map), 4);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.GetTag(L"Twice"), ini.GetString(L"Update", L"Twice"));
    EXPECT_EQ(map.GetTag(L"Version"), L"8.1");
}

TEST(IniFile, MultiString)
{
    const struct {
        const char* name;
        std::wstring list;
        int count;
    } rows[] = {
        {"two strings", std::wstring(L"a\0bb\0\0", 7), 2},
        {"starts with an empty string", std::wstring(L"\0a\0\0", 5), 0},
        {"empty list", std::wstring(L"\0\0", 2), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMultiString list(row.list.c_str());
        TArray<TStrW> array;
        array.Add(TStrW(L"stale"));
        EXPECT_EQ(list.ToArray(array), row.count);
        EXPECT_EQ(array.GetCount(), row.count);
    }
    CMultiString none(nullptr);
    TArray<TStrW> array;
    EXPECT_EQ(none.ToArray(array), 0);
}
