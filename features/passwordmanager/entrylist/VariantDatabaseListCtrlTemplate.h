// CVariantDatabaseListCtrlTemplate<DB, ENTRY>: the database list for one kind of database and
// record: it fills rows from the records, keeps rows and records in step when records are
// edited, added, duplicated or removed, and hands editing to the owner's editor callback.
// Rows appear in record order; a row's lParam is its record's index.
#pragma once
#include "core/system/WindowInformation.h"
#include "core/variants/VariantDatabase.h"
#include "features/passwordmanager/entrylist/VariantDatabaseListCtrl.h"

namespace Velmorak {

// Cells of the database tree the list reads and writes (besides VARIANTDB_KEY_CHANGED).
enum : uint16_t {
    LISTDB_KEY_FILTERCATEGORY = 55, // text; empty: the records without category
    LISTDB_KEY_FILTERON = 56,       // byte: 1 while the filter is on
};

template <class DB, class ENTRY>
class CVariantDatabaseListCtrlTemplate : public Zuli::CVariantDatabaseListCtrl {
public:
    // mode 0 edit, 1 new; answers EDITENTRY_*.
    using EditorCallback = int (*)(DB* database, ENTRY* entry, int mode, UINT_PTR context);

    ~CVariantDatabaseListCtrlTemplate() override
    {
        if (m_imageList)
            ImageList_Destroy(m_imageList);
    }

    void SetDatabase(DB* database) { m_database = database; }
    DB* GetDatabase() const { return m_database; }
    void SetEditorCallback(EditorCallback callback, UINT_PTR context)
    {
        m_editor = callback;
        m_editorContext = context;
    }

    // Rebuilds every row from the database; with keepFocus the focus goes back to the entry
    // of the focused row's name.
    virtual void Fill(bool keepFocus);
    // Sets the sub-item texts of the configured columns after the first.
    virtual void FillColumnTexts();
    virtual void OnRowSelected(int row)
    {
        OnSelectionChanged(row >= 0 && row < GetItemCount() ? int(GetItemData(row)) : -1);
    }
    virtual void OnSelectionChanged(int recordIndex)
    {
        wchar_t text[16];
        wsprintfW(text, L"%d", recordIndex);
        Notify(Zuli::LISTNOTIFY_SELECTION, text);
    }

    // Sorts the records with the database's comparison and fills the list; with keepFocus the
    // focus goes back to the record that had it and the selection to the records that had it,
    // wherever the sort put them.
    void Refresh(bool keepFocus);
    // Takes the comparison of the sort type, then Refresh. Nothing without a database.
    void Resort(bool keepFocus)
    {
        if (!m_database)
            return;
        m_database->SetCompare(GetCompareFunction(m_sortType));
        Refresh(keepFocus);
    }
    // Focuses and selects the first row whose entry has exactly that name (row 0 when none).
    void SelectByName(const wchar_t* name);
    // The name of the focused row's entry and its row; empty and -1 when there is none.
    TStrW GetFocusedName(int* row);
    // The record behind a row (a view into the database), or false.
    bool RecordOfRow(int row, ENTRY& view);
    // The row's record index, or -1.
    [[nodiscard]] int RecordIndexOfRow(int row);

    // The editor's answer, or -1 when nothing could be edited.
    [[nodiscard]] int EditRow(int row);
    // 1 when an entry was added.
    [[nodiscard]] int AddEntry(ENTRY* templateEntry);
    // 1 when a copy was added.
    [[nodiscard]] int DuplicateRow(int row);
    // The result of deleting the row; 0 when there is none.
    [[nodiscard]] int RemoveRow(int row);
    // The record indexes of all selected rows, from the last row up.
    void CollectSelectedRecordIndexes(std::vector<int>& indexes);

protected:
    // The record order of a sort type; the database kind's own comparisons.
    virtual typename CVariantList::CompareFunc GetCompareFunction(int sortType) = 0;

private:
    bool IsUsable() { return m_database && m_database->IsValid(); }
    CVariantList* Records() { return m_database ? m_database->Records() : nullptr; }
    void MarkModified()
    {
        m_database->SetByte(VARIANTDB_KEY_CHANGED, 1, true);
        Notify(Zuli::LISTNOTIFY_MODIFIED, L"");
    }
    void SetFilterCategory(const wchar_t* category)
    {
        CVariant text;
        text.SetUTF8(category ? category : L"");
        m_database->SetChild(LISTDB_KEY_FILTERCATEGORY, text, true);
    }
    // After an add: sorted in, and only the first row of the name selected.
    void SelectAdded(const TStrW& title)
    {
        Refresh(true);
        ClearSelection();
        SelectByName(title);
    }
    // A fresh, empty image list for the rows' icons.
    void NewImageList();
    // The image of the record's icon, added to the image list at its first use.
    [[nodiscard]] int ImageOfRecord(ENTRY& record);
    // Sorts the records with the database's comparison, records that compare equal keeping
    // their order; the answer holds each record's new index at its old index.
    std::vector<int> SortRecords();

    DB* m_database = nullptr;
    EditorCallback m_editor = nullptr;
    UINT_PTR m_editorContext = 0;
    std::vector<std::pair<HICON, int>> m_images; // the image of each icon in the image list
    std::vector<int> m_rowOfRecord;              // after a fill: each record's row, or -1
};

} // namespace Velmorak

#include "features/passwordmanager/entrylist/VariantDatabaseListCtrlTemplateImpl.h"
