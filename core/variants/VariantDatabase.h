// CVariantDatabase<T>: a database of records kept as one variant tree, and its record base.
#pragma once
#include "core/variants/VariantContainer.h"
#include <windows.h>
#include <set>

namespace Velmorak {

// One record: a keyed list of cells addressed by 16-bit field ids. An entry either owns its
// cells or views a record that lives in a database (Attach): writes through a view change the
// database, and destroying the view leaves the record alone.
class CVariantDatabaseEntry : public CVariantContainer {
public:
    virtual TStrW GetTitle() { return TStrW(); }
    // The text of cell 5; records of every kind keep their category there.
    TStrW GetCategory() { return GetString(5, L""); }
    virtual HICON GetIcon() { return nullptr; }
    virtual TStrW GetColumnText(int) { return TStrW(); }

    // Texts are stored as type 110 holding UTF-8; narrow input that is not valid UTF-8 is
    // taken as ANSI.
    void SetString(uint16_t key, const wchar_t* text, bool replace);
    void SetStringA(uint16_t key, const char* text, bool replace);
};

// Keys of the database tree that every database shares; stored files rely on them.
enum : uint16_t {
    VARIANTDB_KEY_ID = 1,        // the text "ID"
    VARIANTDB_KEY_CHANGED = 10,  // byte: 1 once a record was appended
    VARIANTDB_KEY_RECORDS = 100, // keyed list: the records in list order
    VARIANTDB_KEY_RESERVED50 = 50,
    VARIANTDB_KEY_RESERVED51 = 51,
    VARIANTDB_KEY_UNIQUETITLES = 70, // byte: 1 makes AddRecord rename a record whose title is used
};

// The title followed by " (2)", or with a final "(n)" of digits counted up to "(n+1)".
TStrW MakeNextTitle(const wchar_t* title);
// wcscmp of the two texts after lower-casing the letters iswupper knows; null counts as empty.
[[nodiscard]] int CompareTextNoCase(const wchar_t* a, const wchar_t* b);

// The database tree itself is this container. T is the record class (a CVariantDatabaseEntry
// that can be constructed empty); it is used as a view to read records' titles.
template <class T>
class CVariantDatabase : public CVariantContainer {
public:
    CVariantDatabase() { Reset(); }
    CVariantDatabase(const CVariantDatabase& other) : CVariantContainer(other) {}
    CVariantDatabase& operator=(const CVariantDatabase& other)
    {
        CVariantContainer::operator=(other);
        return *this;
    }

    // The empty database: "ID" under 1, byte 0 under 10, an empty list under 100, 0 under 50
    // and byte 0 under 51, in that order.
    CVariant& Reset() override
    {
        CVariantContainer::Reset();
        CVariant id;
        id.SetUTF8(L"ID");
        SetChild(VARIANTDB_KEY_ID, id, true);
        SetByte(VARIANTDB_KEY_CHANGED, 0, true);
        CVariant records;
        records.SetType(VARIANT_LIST);
        SetChild(VARIANTDB_KEY_RECORDS, records, true);
        SetLong(VARIANTDB_KEY_RESERVED50, 0, true);
        SetByte(VARIANTDB_KEY_RESERVED51, 0, true);
        return *this;
    }
    // Sorts the records with the compare function of SetCompare; nothing without one.
    void Sort() override
    {
        if (CVariantList* records = Records())
            records->SortRange(0, records->GetCount() - 1);
    }

    // A keyed list whose key-100 child is a keyed list of keyed lists.
    bool IsValid()
    {
        if (GetType() != VARIANT_LIST)
            return false;
        const CVariantList* records = Records();
        if (!records)
            return false;
        for (const CVariant& record : *records)
            if (record.GetType() != VARIANT_LIST)
                return false;
        return true;
    }
    // The key-100 list, or null when the tree has none.
    CVariantList* Records()
    {
        OnModify();
        CVariantList& children = Children();
        int index = children.FindKey(VARIANTDB_KEY_RECORDS);
        return index >= 0 ? children[index].GetList() : nullptr;
    }
    [[nodiscard]] int GetRecordCount()
    {
        const CVariantList* records = Records();
        return records ? records->GetCount() : 0;
    }
    // Makes the view share the record list; the view must not outlive this database's tree.
    void AttachRecordList(CVariantContainer& view) { view.Attach(Records()); }
    // Makes the view share the record at the index; false when there is none.
    bool AttachRecord(int index, CVariantContainer& view)
    {
        CVariantList* records = Records();
        if (!records || index < 0 || index >= records->GetCount() || (*records)[index].GetType() != VARIANT_LIST)
            return false;
        view.Attach((*records)[index].GetList());
        return true;
    }

    // With cell 70 at 1, renames the record while another record has its title (exactly).
    void EnsureUniqueTitle(T& record)
    {
        if (GetByte(VARIANTDB_KEY_UNIQUETITLES, 0) != 1)
            return;
        TStrW title = record.GetTitle();
        while (IsTitleUsed(title))
            title = MakeNextTitle(title);
        if (title != record.GetTitle())
            record.SetTitle(title);
    }
    // Appends a copy of the record (after EnsureUniqueTitle) and marks the database changed;
    // the record's index, -1 when the tree has no record list.
    [[nodiscard]] int AddRecord(T& record)
    {
        EnsureUniqueTitle(record);
        return Append(record);
    }

    // The titles in use, for records added in a row with AddRecord(record, titles) while
    // nothing else changes the database: the records' titles are read once, when it is first
    // used, instead of all of them at every addition.
    class CTitles {
        friend class CVariantDatabase;
        struct Less {
            bool operator()(const TStrW& a, const TStrW& b) const { return a.Compare(b.GetBuffer()) < 0; }
        };
        std::set<TStrW, Less> m_titles;
        bool m_read = false;
    };
    // AddRecord, with the titles in use kept in titles.
    [[nodiscard]] int AddRecord(T& record, CTitles& titles)
    {
        if (GetByte(VARIANTDB_KEY_UNIQUETITLES, 0) == 1) {
            if (!titles.m_read) {
                const int count = GetRecordCount();
                for (int i = 0; i < count; ++i)
                    if (AttachRecord(i, m_scratch)) {
                        titles.m_titles.insert(m_scratch.GetTitle());
                        m_scratch.Attach(nullptr);
                    }
                titles.m_read = true;
            }
            TStrW title = record.GetTitle();
            while (titles.m_titles.count(title))
                title = MakeNextTitle(title);
            if (title != record.GetTitle())
                record.SetTitle(title);
            titles.m_titles.insert(record.GetTitle());
        }
        return Append(record);
    }
    void SetCompare(typename CVariantList::CompareFunc compare)
    {
        if (CVariantList* records = Records())
            records->SetCompareFunction(compare);
    }

private:
    // Appends a copy of the record as it is and marks the database changed.
    [[nodiscard]] int Append(T& record)
    {
        CVariantList* records = Records();
        if (!records)
            return -1;
        SetByte(VARIANTDB_KEY_CHANGED, 1, true);
        records = Records();
        CVariant copy(record);
        copy.SetKey(0);
        return records->SetChild(copy, false);
    }
    bool IsTitleUsed(const TStrW& title)
    {
        const int count = GetRecordCount();
        for (int i = 0; i < count; ++i) {
            if (!AttachRecord(i, m_scratch))
                continue;
            const bool same = m_scratch.GetTitle() == title;
            m_scratch.Attach(nullptr);
            if (same)
                return true;
        }
        return false;
    }

    T m_scratch; // a view onto one record at a time
};

} // namespace Velmorak
