// Tests of CVariantDatabase's unique titles: records added one by one and in a row with a title
// set get the same titles, and a row reads each record's title a bounded number of times.
#include "core/variants/VariantDatabase.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// A record whose title is cell 1; counts how often a title is read.
class CCountedRecord : public CVariantDatabaseEntry {
public:
    static int s_titleReads;
    TStrW GetTitle() override
    {
        ++s_titleReads;
        return GetString(1, L"");
    }
    void SetTitle(const wchar_t* title) { SetString(1, title, true); }
};
int CCountedRecord::s_titleReads = 0;

class CUniqueDatabase : public CVariantDatabase<CCountedRecord> {
public:
    CUniqueDatabase() { SetByte(VARIANTDB_KEY_UNIQUETITLES, 1, true); }
};

std::vector<std::wstring> Titles(CUniqueDatabase& database)
{
    std::vector<std::wstring> titles;
    CCountedRecord view;
    for (int i = 0; i < database.GetRecordCount(); ++i)
        if (database.AttachRecord(i, view))
            titles.push_back(view.GetTitle().GetBuffer());
    view.Attach(nullptr);
    return titles;
}

void Add(CUniqueDatabase& database, const wchar_t* title, CUniqueDatabase::CTitles* row)
{
    CCountedRecord record;
    record.SetTitle(title);
    if (row)
        EXPECT_GE(database.AddRecord(record, *row), 0);
    else
        EXPECT_GE(database.AddRecord(record), 0);
}

} // namespace

TEST(VariantDatabase, RecordsAddedInARowGetTheTitlesOfSingleAdditions)
{
    struct Case {
        std::vector<const wchar_t*> present, added;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {{}, {L"a", L"b", L"a", L"a (2)", L"a", L"c"}, {L"a", L"b", L"a (2)", L"a (3)", L"a (4)", L"c"}},
        {{L"a", L"x (9)"}, {L"a", L"x (9)", L"x (10)"}, {L"a", L"x (9)", L"a (2)", L"x (10)", L"x (11)"}},
        {{L"A"}, {L"a", L"A"}, {L"A", L"a", L"A (2)"}},
    };
    for (const Case& c : cases) {
        CUniqueDatabase single, row;
        CUniqueDatabase::CTitles titles;
        for (const wchar_t* title : c.present) {
            Add(single, title, nullptr);
            Add(row, title, nullptr);
        }
        for (const wchar_t* title : c.added) {
            Add(single, title, nullptr);
            Add(row, title, &titles); // the present records' titles are read at the first
        }
        EXPECT_EQ(Titles(single), c.expected);
        EXPECT_EQ(Titles(row), c.expected);
    }
}

TEST(VariantDatabase, ARowReadsEachTitleABoundedNumberOfTimes)
{
    const int count = 2000;
    CUniqueDatabase database;
    CUniqueDatabase::CTitles titles;
    CCountedRecord::s_titleReads = 0;
    for (int i = 0; i < count; ++i)
        Add(database, (L"Site " + std::to_wstring(i % (count / 2))).c_str(), &titles);
    // one by one each addition reads every title before it: some two million reads here
    EXPECT_LE(CCountedRecord::s_titleReads, 4 * count);
    EXPECT_EQ(database.GetRecordCount(), count);
    EXPECT_EQ(Titles(database)[count / 2], L"Site 0 (2)");
}
