// The record orders read the title and notes cells in place; they must order every kind of text
// cell exactly as comparing the decoded texts without letter case does: UTF-8, ANSI and UTF-16
// cells, ASCII and beyond, missing cells and cells of other types.
#include "features/passwordmanager/records/PasswordEntry.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// A record whose title cell is of the given kind: 'u' UTF-8, 'a' ANSI, 'w' UTF-16, 'n' none,
// 'l' a number.
CVariant Record(char kind, const wchar_t* title)
{
    CPasswordEntry entry;
    entry.InitNewRecord(L"", L"pw");
    CVariant cell;
    switch (kind) {
    case 'u': cell.SetUTF8(title); break;
    case 'a': {
        char narrow[64] = {};
        WideCharToMultiByte(CP_ACP, 0, title, -1, narrow, sizeof(narrow), nullptr, nullptr);
        cell.SetStringA(narrow);
        break;
    }
    case 'w': cell.SetString(title); break;
    case 'l': cell.SetLong(7); break;
    default: break;
    }
    entry.RemoveChild(PWFIELD_ID);
    if (kind != 'n')
        entry.SetChild(PWFIELD_ID, cell, true);
    return CVariant(entry);
}

TStrW TitleOf(const CVariant& record)
{
    CVariantContainer view;
    view.Attach(record.GetList());
    TStrW title = view.GetString(PWFIELD_ID, L"");
    view.Attach(nullptr);
    return title;
}

} // namespace

TEST(RecordOrder, TitlesCompareAsTheirDecodedTexts)
{
    const wchar_t* titles[] = {L"", L"a", L"A", L"Bank", L"bank", L"BANK 2", L"bank_", L"Bank[", L"Z",
                               L"\u00c4rzte", L"\u00e4rzte", L"\u0416", L"\u0436", L"\U0001F511 key", L"\uFF21",
                               L"\u0100", L"\u0115"};
    const char kinds[] = {'u', 'a', 'w', 'n', 'l'};
    std::vector<CVariant> records;
    for (char kind : kinds)
        for (const wchar_t* title : titles)
            records.push_back(Record(kind, title));
    for (const CVariant& a : records)
        for (const CVariant& b : records) {
            const int expected = Sign(CompareTextNoCase(TitleOf(a), TitleOf(b)));
            const int got = Sign(ComparePasswordEntriesByTitle(&a, &b));
            if (expected == 0)
                continue;  // equal titles: the type, the notes and the whole record decide
            ASSERT_EQ(got, expected) << std::wstring(TitleOf(a).GetBuffer() ? TitleOf(a).GetBuffer() : L"")
                                     << L" / " << std::wstring(TitleOf(b).GetBuffer() ? TitleOf(b).GetBuffer() : L"");
        }
}
