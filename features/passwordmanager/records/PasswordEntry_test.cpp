// Tests of password records and the database tree: the stored layout, the property interface,
// the record orders and unique titles.
#include "features/passwordmanager/records/PasswordDatabase.h"
#include "core/testing/TestMemoryContainer.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

std::vector<uint16_t> KeysOf(CVariantContainer& container)
{
    std::vector<uint16_t> keys;
    for (const CVariant& child : container.Children())
        keys.push_back(child.GetKey());
    return keys;
}

// Through the serialised form, as the database file holds it.
void RoundTrip(CVariant& in, CVariant& out)
{
    CTestMemoryContainer memory;
    ASSERT_EQ(memory.OpenWrite(), 0);
    ASSERT_EQ(in.Serialize(memory), 0);
    ASSERT_EQ(memory.OpenRead(), 0);
    ASSERT_EQ(out.Serialize(memory), 0);
}

struct RecordingHandler : CEventHandlerImpl<IPropertyEventHandler, IPropertyContainer> {
    std::vector<std::wstring> changed;
    void OnPropertyChanged(IPropertyContainer*, const wchar_t* key) override { changed.push_back(key); }
};

CVariant RecordWith(const wchar_t* title, int32_t used, const wchar_t* info = L"")
{
    CPasswordEntry entry;
    entry.InitNewRecord(title, L"pw");
    entry.SetLong(PWFIELD_DATELASTUSED, used, true);
    entry.CVariantDatabaseEntry::SetString(PWFIELD_INFO, info, true);
    return CVariant(entry);
}

} // namespace

// The order of a new record's cells is what new records look like on disk; old readers of the
// file rely on the ids and the cell types.
TEST(PasswordEntry, ResetLayoutSurvivesTheSerialisedForm)
{
    CPasswordEntry entry;
    CVariantContainer read;
    RoundTrip(entry, read);
    EXPECT_EQ(KeysOf(read), (std::vector<uint16_t>{10, 1, 101, 200, 203, 204, 205, 206, 207, 208, 209, 210, 230, 202}));
    const struct {
        uint16_t key;
        uint16_t type;
    } types[] = {{10, VARIANT_BYTE}, {1, VARIANT_UTF8}, {101, VARIANT_UTF8}, {200, VARIANT_UTF8},
                 {203, VARIANT_LONG}, {205, VARIANT_LIST}, {208, VARIANT_UTF8}, {230, VARIANT_LONG},
                 {202, VARIANT_LONG}};
    for (const auto& row : types)
        EXPECT_EQ(read.GetChild(row.key).GetType(), row.type) << row.key;
    for (uint16_t absent : {5, 220, 221, 250, 260})
        EXPECT_FALSE(read.HasChild(absent)) << absent;
    EXPECT_NE(read.GetLong(202, 0), 0);

    // a later write of an existing id keeps the cell's place; a new id is appended
    entry.SetString(L"PWDATA_ID", L"Bank");
    entry.SetString(L"PWDATA_USERNAME", L"me");
    std::vector<uint16_t> keys = KeysOf(entry);
    EXPECT_EQ(keys[1], 1);
    EXPECT_EQ(keys.back(), 250);
}

TEST(PasswordEntry, PropertiesByName)
{
    CPasswordEntry entry;
    RecordingHandler handler;
    entry.AddHandler(&handler);

    entry.SetString(L"PWDATA_PIN", L"4711");
    EXPECT_EQ(entry.GetString(L"PWDATA_PASSWORD", L"-"), L"4711");
    entry.SetString(L"PWDATA_ID", L"Caf\u00e9");
    EXPECT_EQ(entry.GetChild(PWFIELD_ID).GetType(), VARIANT_UTF8);
    EXPECT_EQ(entry.GetTitle(), L"Caf\u00e9");

    // kinds as the entry editor reads them
    EXPECT_EQ(entry.GetPropertyKind(L"PWDATA_ID"), 3);
    EXPECT_EQ(entry.GetPropertyKind(L"PWDATA_AUTOFILL_URLS"), 2);
    EXPECT_EQ(entry.GetPropertyKind(L"PWDATA_TYPE"), 0);
    EXPECT_EQ(entry.GetPropertyKind(L"PWDATA_URL"), 3);      // absent
    EXPECT_EQ(entry.GetPropertyKind(L"pwdata_type"), 3);     // names are exact

    entry.SetDWORD(L"PWDATA_TYPE", 0x1FF);
    EXPECT_EQ(entry.GetChild(PWFIELD_TYPE).GetByte(), 0xFF);
    EXPECT_EQ(entry.GetDWORD(L"PWDATA_TYPE", 7), 0xFFu);
    entry.SetDWORD(L"PWDATA_INFO", 5);
    EXPECT_EQ(entry.GetChild(PWFIELD_INFO).GetType(), VARIANT_UTF8);
    EXPECT_EQ(entry.GetDWORD(L"PWDATA_INFO", 9), 9u);
    entry.SetDWORD(L"PWDATA_AUTOFILL", 3);
    EXPECT_EQ(entry.GetDWORD(L"PWDATA_AUTOFILL", 0), 3u);

    const int before = entry.GetCount();
    entry.SetString(L"PWDATA_NOSUCH", L"x");
    EXPECT_EQ(entry.GetCount(), before);
    EXPECT_EQ(entry.GetString(L"PWDATA_NOSUCH", L"dflt"), L"dflt");
    EXPECT_FALSE(entry.HasProperty(L"PWDATA_NOSUCH"));
    EXPECT_EQ(handler.changed, (std::vector<std::wstring>{L"PWDATA_PIN", L"PWDATA_ID"}));

    TArray<TStrW> urls, read;
    urls.Add(TStrW(L"http://a")), urls.Add(TStrW(L"http://b"));
    entry.SetList(L"PWDATA_AUTOFILL_URLS", urls);
    entry.GetList(L"PWDATA_AUTOFILL_URLS", read);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read[1], L"http://b");
    read.RemoveAll();
    read.Add(TStrW(L"kept"));
    entry.GetList(L"PWDATA_ID", read); // not a list: the caller's list stays
    EXPECT_EQ(read.GetCount(), 1);

    TArray<TStrW> names;
    names.Add(TStrW(L"stale"));
    entry.GetPropertyNames(names);
    ASSERT_GE(names.GetCount(), 6);
    EXPECT_EQ(names[0], L"PWDATA_TYPE");
    EXPECT_EQ(names[1], L"PWDATA_ID");
    EXPECT_EQ(names[3], L"PWDATA_PASSWORD");
    EXPECT_EQ(names[4], L"PWDATA_PIN");

    entry.Remove(L"PWDATA_PIN");
    EXPECT_FALSE(entry.HasProperty(L"PWDATA_PASSWORD"));
    entry.RemoveHandler(&handler);
}

TEST(PasswordEntry, ColumnsAndViews)
{
    CPasswordDatabase database;
    CPasswordEntry entry;
    entry.InitNewRecord(L"Mail", L"secret");
    entry.CVariantDatabaseEntry::SetString(PWFIELD_INFO, L"line1\r\nline2", true);
    entry.CVariantDatabaseEntry::SetString(PWFIELD_CATEGORY, L"Work", true);
    ASSERT_EQ(database.AddRecord(entry), 0);
    EXPECT_EQ(database.GetByte(VARIANTDB_KEY_CHANGED, 0), 1);

    CPasswordEntry view;
    ASSERT_TRUE(database.AttachRecord(0, view));
    EXPECT_EQ(view.GetColumnText(1), L"Work");
    EXPECT_EQ(view.GetColumnText(2), L"secret");
    EXPECT_EQ(view.GetColumnText(3), L"line1  line2");
    EXPECT_EQ(view.GetColumnText(4), L"");
    // writes through a view change the database; the view's end leaves the record there
    view.SetString(L"PWDATA_ID", L"Mail 2");
    view.Attach(nullptr);
    ASSERT_TRUE(database.AttachRecord(0, view));
    EXPECT_EQ(view.GetTitle(), L"Mail 2");
    EXPECT_FALSE(database.AttachRecord(1, view));
    EXPECT_FALSE(database.AttachRecord(-1, view));
}

// A record order the entry list installs; sorting goes through the database's compare.
TEST(PasswordEntry, RecordOrders)
{
    CPasswordDatabase database;
    CVariantList* records = database.Records();
    ASSERT_NE(records, nullptr);
    records->SetChild(RecordWith(L"beta", 100), false);
    records->SetChild(RecordWith(L"Alpha", 100), false);
    records->SetChild(RecordWith(L"zulu", 200), false);
    database.Sort(); // no compare installed: nothing moves
    CPasswordEntry view;
    auto titles = [&]() {
        std::vector<std::wstring> out;
        for (int i = 0; i < database.GetRecordCount(); ++i) {
            EXPECT_TRUE(database.AttachRecord(i, view));
            out.push_back(view.GetTitle().GetBuffer());
        }
        return out;
    };
    EXPECT_EQ(titles(), (std::vector<std::wstring>{L"beta", L"Alpha", L"zulu"}));
    database.SetCompare(ComparePasswordEntriesByLastUse);
    database.Sort();
    EXPECT_EQ(titles(), (std::vector<std::wstring>{L"zulu", L"Alpha", L"beta"}));
    database.SetCompare(ComparePasswordEntriesByTitle);
    database.Sort();
    EXPECT_EQ(titles(), (std::vector<std::wstring>{L"Alpha", L"beta", L"zulu"}));

    // the type runs the other way: a higher type sorts first under equal titles
    CVariant low = RecordWith(L"same", 1), high = RecordWith(L"SAME", 1);
    CVariantContainer highView;
    highView.Attach(high.GetList());
    highView.SetByte(PWFIELD_TYPE, 2, true);
    highView.Attach(nullptr);
    EXPECT_GT(ComparePasswordEntriesByTitle(&low, &high), 0);
    CVariant noteA = RecordWith(L"n", 1, L"a"), noteB = RecordWith(L"n", 1, L"B");
    EXPECT_LT(ComparePasswordEntriesByTitle(&noteA, &noteB), 0);
}

TEST(PasswordEntry, UniqueTitlesOnlyWhenTheDatabaseAsks)
{
    for (bool unique : {true, false}) {
        CPasswordDatabase database;
        if (unique)
            database.SetByte(VARIANTDB_KEY_UNIQUETITLES, 1, true);
        for (int i = 0; i < 3; ++i) {
            CPasswordEntry entry;
            entry.InitNewRecord(L"T", L"");
            EXPECT_EQ(database.AddRecord(entry), i);
        }
        CPasswordEntry view;
        const wchar_t* expected[] = {L"T", unique ? L"T (2)" : L"T", unique ? L"T (3)" : L"T"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(database.AttachRecord(i, view));
            EXPECT_EQ(view.GetTitle(), expected[i]) << unique;
        }
    }
}

TEST(PasswordEntry, NextTitle)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } rows[] = {
        {L"T", L"T (2)"},          {L"T (2)", L"T (3)"},   {L"T (9)", L"T (10)"}, {L"T(41)", L"T(42)"},
        {L"T (x)", L"T (x) (2)"},  {L"T ()", L"T () (2)"}, {L")", L") (2)"},      {L"", L" (2)"},
        {L"a (1) (7)", L"a (1) (8)"},
        // too long to count up without wrapping round
        {L"x (99999999999999999999)", L"x (99999999999999999999) (2)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MakeNextTitle(row.in), row.out) << row.in;
}

TEST(PasswordEntry, DatabaseShape)
{
    CPasswordDatabase database;
    EXPECT_EQ(KeysOf(database), (std::vector<uint16_t>{1, 10, 100, 50, 51}));
    EXPECT_EQ(database.GetString(1, L""), L"ID");
    EXPECT_EQ(database.GetChild(1).GetType(), VARIANT_UTF8);
    EXPECT_TRUE(database.IsValid());

    // a number in the record list makes the tree invalid
    CVariant number;
    number.SetLong(5);
    database.Records()->SetChild(number, false);
    EXPECT_FALSE(database.IsValid());
    database.Reset();
    EXPECT_TRUE(database.IsValid());
    EXPECT_EQ(database.GetRecordCount(), 0);

    // child 100 of another type
    database.RemoveChild(VARIANTDB_KEY_RECORDS);
    database.SetLong(VARIANTDB_KEY_RECORDS, 3, true);
    EXPECT_FALSE(database.IsValid());
    EXPECT_EQ(database.GetRecordCount(), 0);

    // the record-list view shares the list
    database.Reset();
    CVariantContainer view;
    database.AttachRecordList(view);
    view.SetChild(0, RecordWith(L"x", 1), false);
    EXPECT_EQ(database.GetRecordCount(), 1);
}
