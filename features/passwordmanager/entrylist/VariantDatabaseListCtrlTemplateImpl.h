// The bodies of CVariantDatabaseListCtrlTemplate (included by its header).
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace Velmorak {

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::BuildImageList(int count, std::vector<int>& images)
{
    if (m_imageList)
        ImageList_Destroy(m_imageList);
    m_imageList = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
    // One image for each kind of icon, not for each record: the records share a few icons, and
    // an image per record made every fill and re-sort of 10,000 records add 10,000 icons.
    std::vector<std::pair<HICON, int>> added;
    images.assign(size_t(count), -1);
    ENTRY view;
    for (int i = 0; i < count; ++i) {
        HICON icon = m_database->AttachRecord(i, view) ? view.GetIcon() : nullptr;
        if (!icon)
            icon = LoadIconW(nullptr, IDI_APPLICATION);   // a record without icon shows the plain one
        auto known = std::find_if(added.begin(), added.end(), [icon](const std::pair<HICON, int>& image) {
            return image.first == icon;
        });
        if (known == added.end())
            known = added.insert(added.end(), std::make_pair(icon, ImageList_AddIcon(m_imageList, icon)));
        images[size_t(i)] = known->second;
    }
    view.Attach(nullptr);
    SetImageList(m_imageList, LVSIL_SMALL);
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::Fill(bool keepFocus)
{
    if (!IsUsable()) {
        DeleteAllItems();
        return;
    }
    CWaitCursor wait;
    LockWindowUpdate(m_hWnd);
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
    std::vector<int> images;   // each record's image
    if (icons)
        BuildImageList(count, images);
    const bool filterOn = m_database->GetByte(LISTDB_KEY_FILTERON, 0) != 0;
    const TStrW filter = m_database->GetString(LISTDB_KEY_FILTERCATEGORY, L"");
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
        item.iImage = icons ? images[size_t(i)] : 0;
        if (InsertItem(item) >= 0)
            ++next;
    }
    view.Attach(nullptr);
    if (keepFocus)
        SelectByName(remembered);
    else
        FocusRow(0, false);
    FillColumnTexts();
    LockWindowUpdate(nullptr);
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
            SetItemTextOrInsert(row, ++subItem, text.GetBuffer() ? text.GetBuffer() : L"");
        }
    }
    view.Attach(nullptr);
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::FocusRecord(const CVariant& record, int fallbackRow)
{
    // Several records may share a name, so the record is found by its whole content.
    const int rows = GetItemCount();
    CVariantList* records = Records();
    int found = -1;
    for (int row = 0; records && row < rows && found < 0; ++row) {
        const int index = int(GetItemData(row));
        if (index >= 0 && index < records->GetCount() && CompareVariants((*records)[index], record) == 0)
            found = row;
    }
    const int row = found >= 0 ? found : fallbackRow;
    FocusRow(row, true);
    EnsureVisible(row < rows ? row : rows - 1, FALSE);
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::Refresh(bool keepFocus)
{
    if (!IsUsable())
        return;
    int row = -1;
    CVariant focused;
    if (keepFocus) {
        (void)GetFocusedName(&row);  // the name alone cannot tell records of the same name apart
        const int index = RecordIndexOfRow(row);
        if (index >= 0)
            focused = (*Records())[index];
        else
            row = -1;
    }
    m_database->Sort();
    Fill(false);
    if (row < 0)
        FocusRow(0, false);
    else
        FocusRecord(focused, row);
}

template <class DB, class ENTRY>
void CVariantDatabaseListCtrlTemplate<DB, ENTRY>::SelectByName(const wchar_t* name)
{
    const int rows = GetItemCount();
    ENTRY view;
    for (int row = 0; row < rows; ++row) {
        if (RecordOfRow(row, view) && view.GetTitle() == TStrW(name ? name : L"")) {
            view.Attach(nullptr);
            FocusRow(row, true);
            EnsureVisible(row, FALSE);
            return;
        }
    }
    view.Attach(nullptr);
    FocusRow(0, true);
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
        RemoveRow(row);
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
    m_database->AddRecord(entry);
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
    m_database->AddRecord(copy);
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
