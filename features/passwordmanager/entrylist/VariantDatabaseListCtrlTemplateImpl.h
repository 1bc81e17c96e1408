// The bodies of CVariantDatabaseListCtrlTemplate (included by its header).
#pragma once
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace Velmorak {

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::NewImageList()
{
    if (m_imageList)
        ImageList_Destroy(m_imageList);
    m_imageList = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
    m_images.clear();
    SetImageList(m_imageList, LVSIL_SMALL);
}

template <class DB, class ENTRY>
int CVariantDatabaseListCtrlTemplate<DB, ENTRY>::ImageOfRecord(ENTRY& record)
{
    // One image for each kind of icon, not for each record: the records share a few icons.
    HICON icon = record.GetIcon();
    if (!icon)
        icon = LoadIconW(nullptr, IDI_APPLICATION);   // a record without icon shows the plain one
    for (const std::pair<HICON, int>& image : m_images)
        if (image.first == icon)
            return image.second;
    m_images.emplace_back(icon, ImageList_AddIcon(m_imageList, icon));
    return m_images.back().second;
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::Fill(bool keepFocus)
{
    m_rowOfRecord.clear();
    if (!IsUsable()) {
        DeleteAllItems();
        return;
    }
    CWaitCursor wait;
    CRedrawHold hold(*this);
    TStrW remembered;
    if (keepFocus) {
        int row = -1;
        remembered = GetFocusedName(&row);
        if (row < 0)
            keepFocus = false;
    }
    DeleteAllItems();
    const int count = m_database->GetRecordCount();
    const bool icons = m_listMode == Zuli::LISTMODE_ICONS;
    if (icons)
        NewImageList();
    m_rowOfRecord.assign(size_t(count), -1);
    const bool filterOn = m_database->GetByte(LISTDB_KEY_FILTERON, 0) != 0;
    const TStrW filter = m_database->GetString(LISTDB_KEY_FILTERCATEGORY, L"");
    // each record is read once: its category, title and icon
    ENTRY view;
    int next = 0;
    for (int i = 0; i < count; ++i) {
        if (!m_database->AttachRecord(i, view))
            continue;
        if (filterOn && view.GetCategory() != filter)
            continue;
        const TStrW title = view.GetTitle();
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | (icons ? LVIF_IMAGE : 0);
        item.iItem = next;
        item.pszText = const_cast<wchar_t*>(title.GetBuffer() ? title.GetBuffer() : L"");
        item.lParam = i;
        item.iImage = icons ? ImageOfRecord(view) : 0;
        if (InsertItem(item) >= 0)
            m_rowOfRecord[size_t(i)] = next++;
    }
    view.Attach(nullptr);
    if (keepFocus)
        SelectByName(remembered);
    else
        (void)FocusRow(0, false);  // the focused row is not needed
    FillColumnTexts();
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::FillColumnTexts()
{
    if (m_columns.size() <= 1 || !IsUsable())
        return;
    const int rows = GetItemCount();
    ENTRY view;
    for (int row = 0; row < rows; ++row) {
        if (!RecordOfRow(row, view))
            continue;
        int subItem = 0;
        for (size_t c = 1; c < m_columns.size(); ++c) {
            if (!m_columns[c].IsVisible())
                continue;
            const TStrW text = view.GetColumnText(m_columns[c].GetId());
            (void)SetItemTextOrInsert(row, ++subItem, text.GetBuffer() ? text.GetBuffer() : L"");  // a text that cannot be set leaves that cell empty
        }
    }
    view.Attach(nullptr);
}

template <class DB, class ENTRY>
std::vector<int> CVariantDatabaseListCtrlTemplate<DB, ENTRY>::SortRecords()
{
    CVariantList* records = Records();
    const int count = records ? records->GetCount() : 0;
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const typename CVariantList::CompareFunc compare = records ? records->GetCompareFunction() : nullptr;
    if (compare) {
        // records that compare equal keep their order
        std::stable_sort(order.begin(), order.end(),
                         [records, compare](int a, int b) { return compare(&(*records)[a], &(*records)[b]) < 0; });
        // order[i] is the old place of the record that goes to place i: each cycle of places
        // is followed once, a swap putting one record in place at every step
        std::vector<bool> placed(static_cast<size_t>(count), false);
        for (int start = 0; start < count; ++start) {
            int at = start;
            while (!placed[size_t(at)] && order[size_t(at)] != start) {
                (*records)[at].Swap((*records)[order[size_t(at)]]);
                placed[size_t(at)] = true;
                at = order[size_t(at)];
            }
            placed[size_t(at)] = true;
        }
    }
    std::vector<int> newIndex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        newIndex[size_t(order[size_t(i)])] = i;
    return newIndex;
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::Refresh(bool keepFocus)
{
    if (!IsUsable())
        return;
    // the focused and the selected records by index: the sort tells where each index goes
    int focusedRow = keepFocus ? GetFocusedRow() : -1;
    const int focusedIndex = RecordIndexOfRow(focusedRow);
    if (focusedIndex < 0)
        focusedRow = -1;
    std::vector<int> selected;
    if (focusedRow >= 0)
        for (int row : GetSelectedRows())
            selected.push_back(RecordIndexOfRow(row));
    const std::vector<int> newIndex = SortRecords();
    CRedrawHold hold(*this);
    Fill(false);
    if (focusedRow < 0) {
        (void)FocusRow(0, false);  // the focused row is not needed
        return;
    }
    auto rowOf = [&](int index) {
        return index >= 0 && size_t(index) < newIndex.size() ? m_rowOfRecord[size_t(newIndex[size_t(index)])] : -1;
    };
    for (int index : selected)
        if (rowOf(index) >= 0)
            (void)SetRowSelected(rowOf(index), true);  // 0 only for a row that does not exist
    // when the filter no longer shows the focused record, the focus stays on its old row
    const int rows = GetItemCount();
    const int row = rowOf(focusedIndex) >= 0 ? rowOf(focusedIndex) : focusedRow;
    (void)FocusRow(row, true);  // the focused row is not needed
    EnsureVisible(row < rows ? row : rows - 1, FALSE);
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::SelectByName(const wchar_t* name)
{
    const int rows = GetItemCount();
    ENTRY view;
    for (int row = 0; row < rows; ++row) {
        if (RecordOfRow(row, view) && view.GetTitle() == TStrW(name ? name : L"")) {
            view.Attach(nullptr);
            (void)FocusRow(row, true);  // the focused row is not needed
            EnsureVisible(row, FALSE);
            return;
        }
    }
    view.Attach(nullptr);
    (void)FocusRow(0, true);  // the focused row is not needed
}

template <class DB, class ENTRY>
TStrW CVariantDatabaseListCtrlTemplate<DB, ENTRY>::GetFocusedName(int* row)
{
    if (row)
        *row = -1;
    const int focused = GetFocusedRow();
    ENTRY view;
    if (focused < 0 || !RecordOfRow(focused, view))
        return TStrW();
    if (row)
        *row = focused;
    TStrW name = view.GetTitle();
    view.Attach(nullptr);
    return name;
}

template <class DB, class ENTRY>
int CVariantDatabaseListCtrlTemplate<DB, ENTRY>::RecordIndexOfRow(int row)
{
    if (!IsUsable() || row < 0 || row >= GetItemCount())
        return -1;
    const int index = int(GetItemData(row));
    return index >= 0 && index < m_database->GetRecordCount() ? index : -1;
}

template <class DB, class ENTRY>
bool CVariantDatabaseListCtrlTemplate<DB, ENTRY>::RecordOfRow(int row, ENTRY& view)
{
    const int index = RecordIndexOfRow(row);
    return index >= 0 && m_database->AttachRecord(index, view);
}

template <class DB, class ENTRY>
int CVariantDatabaseListCtrlTemplate<DB, ENTRY>::EditRow(int row)
{
    const int index = RecordIndexOfRow(row);
    if (!m_editor || index < 0)
        return -1;
    ENTRY copy((*Records())[index]);
    const TStrW oldCategory = copy.GetCategory();
    const int result = m_editor(m_database, &copy, 0, m_editorContext);
    if (result == Zuli::EDITENTRY_CHANGED || result == Zuli::EDITENTRY_RENAMED) {
        if (result == Zuli::EDITENTRY_RENAMED)
            m_database->EnsureUniqueTitle(copy);
        (*Records())[index] = copy;
        (*Records())[index].SetKey(0);
        MarkModified();
        const TStrW category = copy.GetCategory();
        const bool moved = category != oldCategory;
        if (moved)
            SetFilterCategory(category);
        if (result == Zuli::EDITENTRY_CHANGED && !moved)
            FillColumnTexts();
        else if (result == Zuli::EDITENTRY_CHANGED)
            Fill(true);
        else
            Refresh(true);
        if (moved)
            Notify(Zuli::LISTNOTIFY_CATEGORIES, category);
    } else if (result == Zuli::EDITENTRY_DELETE) {
        (void)RemoveRow(row);  // the row's record is gone either way; the editor's answer is what counts here
    }
    return result;
}

template <class DB, class ENTRY>
int CVariantDatabaseListCtrlTemplate<DB, ENTRY>::AddEntry(ENTRY* templateEntry)
{
    if (!IsUsable() || !m_editor)
        return 0;
    ENTRY entry;
    if (templateEntry)
        entry.Copy(*templateEntry);
    const int result = m_editor(m_database, &entry, 1, m_editorContext);
    if (result != Zuli::EDITENTRY_CHANGED && result != Zuli::EDITENTRY_RENAMED)
        return 0;
    MarkModified();
    if (m_database->AddRecord(entry) < 0)
        return 0;
    SetFilterCategory(entry.GetCategory());
    SelectAdded(entry.GetTitle());
    Notify(Zuli::LISTNOTIFY_CATEGORIES, m_database->GetString(LISTDB_KEY_FILTERCATEGORY, L""));
    return 1;
}

template <class DB, class ENTRY>
int CVariantDatabaseListCtrlTemplate<DB, ENTRY>::DuplicateRow(int row)
{
    const int index = RecordIndexOfRow(row);
    if (index < 0)
        return 0;
    ENTRY copy((*Records())[index]);
    if (m_database->AddRecord(copy) < 0)
        return 0;
    MarkModified();
    SelectAdded(copy.GetTitle());
    return 1;
}

template <class DB, class ENTRY>
int CVariantDatabaseListCtrlTemplate<DB, ENTRY>::RemoveRow(int row)
{
    const int index = RecordIndexOfRow(row);
    if (index < 0)
        return 0;
    ENTRY removed((*Records())[index]);
    const TStrW category = removed.GetCategory();
    Records()->RemoveAt(index);
    const int rows = GetItemCount();
    for (int later = row + 1; later < rows; ++later)
        SetItemData(later, GetItemData(later) - 1);
    bool categoryLives = false;
    if (!category.IsEmpty()) {
        ENTRY view;
        const int count = m_database->GetRecordCount();
        for (int i = 0; i < count && !categoryLives; ++i)
            categoryLives = m_database->AttachRecord(i, view) && view.GetCategory() == category;
        view.Attach(nullptr);
    }
    MarkModified();
    const int result = DeleteItem(row);
    if (!categoryLives) {
        SetFilterCategory(L"");
        Fill(true);
        Notify(Zuli::LISTNOTIFY_CATEGORIES, L"");
    }
    if (GetItemCount() == 0)
        OnSelectionChanged(-1);
    return result;
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::CollectSelectedRecordIndexes(std::vector<int>& indexes)
{
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        const int index = RecordIndexOfRow(row);
        if (index >= 0 && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            indexes.push_back(index);
    }
}

} // namespace Velmorak
