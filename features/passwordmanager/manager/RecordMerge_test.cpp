// The change of one instance put on top of the records another instance wrote meanwhile.
#include "features/passwordmanager/manager/RecordMerge.h"
#include "features/passwordmanager/records/PasswordDatabase.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

struct CRecordText {
    const wchar_t* title;
    const wchar_t* password;
    const wchar_t* user;
};

CVariant Record(const CRecordText& text)
{
    CPasswordEntry entry;
    entry.InitNewRecord(text.title, text.password);
    entry.SetLong(PWFIELD_DATELASTUSED, 1000, true);  // fixed, so that equal texts are equal records
    if (text.user)
        entry.SetString(L"PWDATA_USERNAME", text.user);
    return CVariant(entry);
}

CVariantList List(const std::vector<CRecordText>& texts)
{
    CVariantList list;
    for (const CRecordText& text : texts)
        (void)list.Add(Record(text));
    return list;
}

// "title/password/user" of every record, sorted: the merge keeps no order worth testing.
std::vector<std::wstring> Texts(const CVariantList& list)
{
    std::vector<std::wstring> texts;
    for (const CVariant& record : list) {
        CPasswordEntry entry(record);
        texts.push_back(std::wstring(entry.GetTitle().GetBuffer()) + L"/" +
                        entry.GetString(PWFIELD_PASSWORD, L"").GetBuffer() + L"/" +
                        entry.GetString(L"PWDATA_USERNAME", L"").GetBuffer());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

void SetPassword(CVariantList& list, int index, const wchar_t* password)
{
    CPasswordEntry view;
    view.Attach(list[index].GetList());
    view.SetString(L"PWDATA_PASSWORD", password);
    view.Attach(nullptr);
}

void SetUser(CVariantList& list, int index, const wchar_t* user)
{
    CPasswordEntry view;
    view.Attach(list[index].GetList());
    view.SetString(L"PWDATA_USERNAME", user);
    view.Attach(nullptr);
}

} // namespace

// Each row starts from the same records as both instances read them; ours and theirs each make
// their own change, and the merge must keep both.
TEST(RecordMerge, BothInstancesChangesSurvive)
{
    const std::vector<CRecordText> start = {{L"Bank", L"b1", L"anna"}, {L"Shop", L"s1", L"bert"}};
    const struct {
        const char* name;
        std::function<void(CVariantList&)> ours;
        std::function<void(CVariantList&)> theirs;
        std::vector<std::wstring> expected;
    } rows[] = {
        {"they add a capture, we edit a record",
         [](CVariantList& l) { SetPassword(l, 0, L"b2"); },
         [](CVariantList& l) { (void)l.Add(Record({L"Captured", L"c1", L"carl"})); },
         {L"Bank/b2/anna", L"Captured/c1/carl", L"Shop/s1/bert"}},
        {"they add a capture, we add a record",
         [](CVariantList& l) { (void)l.Add(Record({L"Typed", L"t1", nullptr})); },
         [](CVariantList& l) { (void)l.Add(Record({L"Captured", L"c1", L"carl"})); },
         {L"Bank/b1/anna", L"Captured/c1/carl", L"Shop/s1/bert", L"Typed/t1/"}},
        {"they add a capture, we delete a record",
         [](CVariantList& l) { l.RemoveAt(1); },
         [](CVariantList& l) { (void)l.Add(Record({L"Captured", L"c1", L"carl"})); },
         {L"Bank/b1/anna", L"Captured/c1/carl"}},
        {"they update a password, we edit another field of the same record",
         [](CVariantList& l) { SetUser(l, 0, L"anne"); },
         [](CVariantList& l) { SetPassword(l, 0, L"captured"); },
         {L"Bank/captured/anne", L"Shop/s1/bert"}},
        {"they update a password, we delete that record: their newer record stays",
         [](CVariantList& l) { l.RemoveAt(0); },
         [](CVariantList& l) { SetPassword(l, 0, L"captured"); },
         {L"Bank/captured/anna", L"Shop/s1/bert"}},
        {"they delete a record that we edited: ours comes back",
         [](CVariantList& l) { SetPassword(l, 1, L"s2"); },
         [](CVariantList& l) { l.RemoveAt(1); },
         {L"Bank/b1/anna", L"Shop/s2/bert"}},
        {"they reorder the records, we edit one",
         [](CVariantList& l) { SetPassword(l, 1, L"s2"); },
         [](CVariantList& l) {
             CVariant first = l[0];
             l.RemoveAt(0);
             (void)l.Add(first);
         },
         {L"Bank/b1/anna", L"Shop/s2/bert"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CVariantList base = List(start);
        CVariantList ours = List(start);
        CVariantList theirs = List(start);
        row.ours(ours);
        row.theirs(theirs);
        MergeRecordChanges(base, ours, theirs);
        EXPECT_EQ(Texts(theirs), row.expected);
    }
}

// A duplicate is equal to its original in every cell: deleting one of the two removes exactly
// one from the file, whatever else the other instance did.
TEST(RecordMerge, DeletingOneOfTwoEqualRecordsRemovesOne)
{
    const std::vector<CRecordText> start = {{L"Bank", L"b1", L"anna"}, {L"Bank", L"b1", L"anna"}};
    const CVariantList base = List(start);
    CVariantList ours = List(start);
    ours.RemoveAt(1);
    CVariantList theirs = List(start);
    (void)theirs.Add(Record({L"Captured", L"c1", L"carl"}));
    MergeRecordChanges(base, ours, theirs);
    EXPECT_EQ(Texts(theirs), (std::vector<std::wstring>{L"Bank/b1/anna", L"Captured/c1/carl"}));
}

// Nothing changed on our side: the file's records stay exactly as they are.
TEST(RecordMerge, NoChangeOfOursLeavesTheirsAlone)
{
    const std::vector<CRecordText> start = {{L"Bank", L"b1", L"anna"}};
    const CVariantList base = List(start);
    const CVariantList ours = List(start);
    CVariantList theirs = List({{L"Bank", L"b9", L"anna"}, {L"New", L"n1", nullptr}});
    MergeRecordChanges(base, ours, theirs);
    EXPECT_EQ(Texts(theirs), (std::vector<std::wstring>{L"Bank/b9/anna", L"New/n1/"}));
}
