// The entry list in a small test window over a database made by the test: rows and icons from
// the records, the category filter, edits through the editor callback, adding, duplicating and
// removing rows, and where the focus goes after a re-sort. Row states are set and read with the
// list view's own messages.
#include "features/passwordmanager/entrylist/PasswordManagerListCtrl.h"
#include "core/resources/ResourceProvider.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

struct Record {
    const wchar_t* title;
    const wchar_t* category;
    int autoFill;
    int32_t lastUsed;
};

class EntryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_list.Create(m_host, 16));
        MoveWindow(m_list, 0, 0, 300, 200, FALSE);
        m_list.SetDatabase(&m_database);
        m_list.SetListMode(Zuli::LISTMODE_ICONS);
        m_list.BuildColumns();
        m_list.SetNotifyCallback(&EntryList::Notified, reinterpret_cast<UINT_PTR>(this));
        m_list.SetEditorCallback(&EntryList::Edit, reinterpret_cast<UINT_PTR>(this));
    }

    void Add(std::initializer_list<Record> records)
    {
        for (const Record& record : records) {
            CPasswordEntry entry;
            entry.InitNewRecord(record.title, L"pw");
            entry.SetString(L"PWDATA_CATEGORY", record.category);
            entry.SetDWORD(L"PWDATA_AUTOFILL", uint32_t(record.autoFill));
            entry.SetDWORD(L"PWDATA_DATELASTUSED", uint32_t(record.lastUsed));
            EXPECT_GE(m_database.AddRecord(entry), 0);
        }
        m_database.SetByte(VARIANTDB_KEY_CHANGED, 0, true);
    }
    void Filter(const wchar_t* category)
    {
        CVariant text;
        text.SetUTF8(category);
        m_database.SetChild(LISTDB_KEY_FILTERCATEGORY, text, true);
        m_database.SetByte(LISTDB_KEY_FILTERON, 1, true);
    }

    std::wstring RowText(int row)
    {
        wchar_t text[128] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(m_list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        const int count = int(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            rows.push_back(RowText(row));
        return rows;
    }
    std::wstring TitleOfRecord(int index)
    {
        CPasswordEntry view;
        if (!m_database.AttachRecord(index, view))
            return L"<none>";
        std::wstring title(view.GetTitle().GetBuffer());
        view.Attach(nullptr);
        return title;
    }
    // What a click does: the row takes focus and selection (LVM_SETITEMSTATE).
    void Focus(int row)
    {
        LVITEMW state = {};
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = 0;
        SendMessageW(m_list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(m_list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
    }
    int FocusedRow() { return int(SendMessageW(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)); }
    // What a Ctrl+click does: the row joins the selection and takes the focus.
    void AddToSelection(int row)
    {
        LVITEMW state = {};
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(m_list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int row = -1; (row = int(SendMessageW(m_list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;)
            rows.push_back(row);
        return rows;
    }
    // Each row's record: the title of the record its data names, which must be the row's text.
    void ExpectRowsShowTheirRecords()
    {
        const std::vector<std::wstring> rows = Rows();
        for (size_t row = 0; row < rows.size(); ++row)
            EXPECT_EQ(TitleOfRecord(int(m_list.GetItemData(int(row)))), rows[row]) << "row " << row;
    }

    static void Notified(int code, const wchar_t* text, Zuli::CVariantDatabaseListCtrl*, UINT_PTR context)
    {
        reinterpret_cast<EntryList*>(context)->m_notes.push_back(std::to_wstring(code) + L":" + (text ? text : L""));
    }
    static int Edit(CPasswordDatabase*, CPasswordEntry* entry, int mode, UINT_PTR context)
    {
        EntryList* self = reinterpret_cast<EntryList*>(context);
        self->m_modes.push_back(mode);
        return self->m_edit ? self->m_edit(*entry) : 0;
    }

    CGdiplusSession m_gdiplus;
    CColouredParent m_host{RGB(255, 255, 255), {0, 0, 320, 220}, WS_POPUP};
    CPasswordDatabase m_database;
    CPasswordManagerListCtrl m_list;
    std::vector<std::wstring> m_notes;
    std::vector<int> m_modes;
    std::function<int(CPasswordEntry&)> m_edit;
};

// The icon drawn into a 16 x 16 picture, for comparing icons by what they show.
std::vector<uint32_t> Drawn(HIMAGELIST list, int index, HICON icon)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (list)
        ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    else
        DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 256);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// The largest difference of one colour channel between two pictures (blending rounds by one).
int Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return largest;
}

} // namespace

TEST_F(EntryList, WindowRowsAndIcons)
{
    // the list view adds its scroll bars itself as rows and columns grow
    EXPECT_EQ(DWORD(GetWindowLongW(m_list, GWL_STYLE)) & ~DWORD(WS_HSCROLL | WS_VSCROLL), 0x56014009u);
    EXPECT_TRUE(GetWindowLongW(m_list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    Add({{L"Bank", L"", 0, 10}, {L"Mail", L"", 1, 20}, {L"Shop", L"", 0, 30}});
    m_list.Fill(false);
    ASSERT_EQ(Rows(), (std::vector<std::wstring>{L"Bank", L"Mail", L"Shop"}));
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(m_list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    ASSERT_TRUE(images);
    EXPECT_EQ(ImageList_GetImageCount(images), 2) << "one image for each kind of icon";
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    const int kinds[] = {0, 1, 0};   // the manager's icon, the automatic filling's
    for (int row = 0; row < 3; ++row) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM | LVIF_IMAGE;
        item.iItem = row;
        SendMessageW(m_list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.lParam, row);
        EXPECT_EQ(item.iImage, kinds[row]);
    }
    HICON autoFill = GetResourceProvider().LoadIconSmall(L"IDI_AUTOFILL");
    HICON manager = GetResourceProvider().LoadIconSmall(L"IDI_FEATURE_PASSWORDMANAGER");
    ASSERT_TRUE(autoFill && manager);
    EXPECT_LE(Difference(Drawn(images, 1, nullptr), Drawn(nullptr, 0, autoFill)), 2);
    EXPECT_LE(Difference(Drawn(images, 0, nullptr), Drawn(nullptr, 0, manager)), 2);
    EXPECT_GT(Difference(Drawn(images, 0, nullptr), Drawn(images, 1, nullptr)), 50);
    DestroyIcon(autoFill);
    DestroyIcon(manager);
    // no row is selected after a plain fill, row 0 has the focus
    EXPECT_EQ(m_list.GetFocusedRow(), 0);
    EXPECT_FALSE(m_list.IsRowSelected(0));
}

TEST_F(EntryList, EmptyDatabaseHasNoFocus)
{
    m_list.Fill(true);
    EXPECT_TRUE(Rows().empty());
    m_list.SelectByName(L"x");
    EXPECT_EQ(m_list.GetFocusedRow(), -1);
    int row = 7;
    EXPECT_TRUE(m_list.GetFocusedName(&row).IsEmpty());
    EXPECT_EQ(row, -1);
    EXPECT_EQ(m_list.EditRow(0), -1);
    EXPECT_EQ(m_list.RemoveRow(0), 0);
}

TEST_F(EntryList, FilterShowsOnlyTheCategory)
{
    Add({{L"A", L"Bank", 0, 1}, {L"B", L"", 0, 2}, {L"C", L"Mail", 0, 3}, {L"D", L"", 0, 4}});
    Filter(L"");
    m_list.Fill(false);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"B", L"D"}));
    // the rows keep their records' indices
    EXPECT_EQ(m_list.GetItemData(0), 1);
    EXPECT_EQ(m_list.GetItemData(1), 3);
    Filter(L"Bank");
    m_list.Fill(false);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"A"}));
    m_database.SetByte(LISTDB_KEY_FILTERON, 0, true);
    m_list.Fill(false);
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(EntryList, RemovingAMiddleRowKeepsLaterRowsOnTheirRecords)
{
    Add({{L"A", L"", 0, 1}, {L"B", L"", 0, 2}, {L"C", L"", 0, 3}, {L"D", L"", 0, 4}});
    m_list.Fill(false);
    EXPECT_EQ(m_list.RemoveRow(1), TRUE);
    ASSERT_EQ(Rows(), (std::vector<std::wstring>{L"A", L"C", L"D"}));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(TitleOfRecord(int(m_list.GetItemData(row))), Rows()[size_t(row)]);
    EXPECT_EQ(m_database.GetRecordCount(), 3);
    EXPECT_EQ(m_database.GetByte(VARIANTDB_KEY_CHANGED, 0), 1);
    // a record without category leaves the filter on the records without category
    EXPECT_EQ(m_notes, (std::vector<std::wstring>{L"100:", L"11:"}));
}

TEST_F(EntryList, RemovingTheLastOfACategoryEmptiesTheFilter)
{
    Add({{L"A", L"Bank", 0, 1}, {L"B", L"", 0, 2}, {L"C", L"Mail", 0, 3}});
    Filter(L"Bank");
    m_list.Fill(false);
    ASSERT_EQ(Rows(), (std::vector<std::wstring>{L"A"}));
    (void)m_list.RemoveRow(0);  // the row's record is gone either way; the editor's answer is what counts here
    EXPECT_EQ(m_database.GetString(LISTDB_KEY_FILTERCATEGORY, L"?"), TStrW(L""));
    EXPECT_EQ(m_database.GetByte(LISTDB_KEY_FILTERON, 0), 1);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"B"}));
    EXPECT_EQ(m_notes, (std::vector<std::wstring>{L"100:", L"11:"}));
}

TEST_F(EntryList, EditsWriteBackAndNotify)
{
    Add({{L"A", L"", 0, 1}, {L"B", L"", 0, 2}});
    Filter(L"");
    m_list.Fill(false);
    // result 1: the working copy goes back into the record
    m_edit = [](CPasswordEntry& entry) {
        entry.SetString(L"PWDATA_INFO", L"new notes");
        return 1;
    };
    EXPECT_EQ(m_list.EditRow(1), 1);
    CPasswordEntry view;
    ASSERT_TRUE(m_database.AttachRecord(1, view));
    EXPECT_EQ(view.GetString(L"PWDATA_INFO", L""), TStrW(L"new notes"));
    view.Attach(nullptr);
    EXPECT_EQ(m_database.GetByte(VARIANTDB_KEY_CHANGED, 0), 1);
    EXPECT_EQ(m_notes, (std::vector<std::wstring>{L"100:"}));
    // into another category with the filter on: the filter follows the entry, which stays shown
    m_notes.clear();
    m_edit = [](CPasswordEntry& entry) {
        entry.SetString(L"PWDATA_CATEGORY", L"Work");
        return 1;
    };
    Focus(0);
    EXPECT_EQ(m_list.EditRow(0), 1);
    EXPECT_EQ(m_database.GetString(LISTDB_KEY_FILTERCATEGORY, L""), TStrW(L"Work"));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"A"}));
    EXPECT_EQ(m_notes, (std::vector<std::wstring>{L"100:", L"11:Work"}));
    // result 0: what the editor wrote into its copy is dropped
    m_notes.clear();
    m_database.SetByte(VARIANTDB_KEY_CHANGED, 0, true);
    m_edit = [](CPasswordEntry& entry) {
        entry.SetTitle(L"changed");
        return 0;
    };
    EXPECT_EQ(m_list.EditRow(0), 0);
    EXPECT_EQ(TitleOfRecord(0), L"A");
    EXPECT_TRUE(m_notes.empty());
    EXPECT_EQ(m_database.GetByte(VARIANTDB_KEY_CHANGED, 0), 0);
    // result 3: the row and its record go
    m_edit = [](CPasswordEntry&) { return 3; };
    EXPECT_EQ(m_list.EditRow(0), 3);
    EXPECT_EQ(m_database.GetRecordCount(), 1);
    EXPECT_EQ(m_modes, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(EntryList, RenameResortsAndKeepsTheEntryFocused)
{
    Add({{L"Alpha", L"", 0, 1}, {L"Beta", L"", 0, 2}, {L"Gamma", L"", 0, 3}});
    m_list.Resort(false);
    Focus(0);
    m_edit = [](CPasswordEntry& entry) {
        entry.SetTitle(L"Zulu");
        return 2;
    };
    EXPECT_EQ(m_list.EditRow(0), 2);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Beta", L"Gamma", L"Zulu"}));
    EXPECT_EQ(FocusedRow(), 2);
}

TEST_F(EntryList, AddingAndDuplicatingKeepTheName)
{
    Add({{L"Mail", L"", 0, 1}});
    m_list.Resort(false);
    m_edit = [](CPasswordEntry& entry) {
        entry.SetTitle(L"Mail");
        entry.SetString(L"PWDATA_CATEGORY", L"Home");
        return 2;
    };
    EXPECT_EQ(m_list.AddEntry(nullptr), 1);
    EXPECT_EQ(m_modes, (std::vector<int>{1}));
    EXPECT_EQ(m_database.GetRecordCount(), 2);
    EXPECT_EQ(m_notes, (std::vector<std::wstring>{L"100:", L"11:Home"}));
    // the filter is off: both rows show "Mail", and the name selects the first of them
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Mail", L"Mail"}));
    EXPECT_EQ(FocusedRow(), 0);
    m_notes.clear();
    EXPECT_EQ(m_list.DuplicateRow(1), 1);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(m_notes, (std::vector<std::wstring>{L"100:"}));
    // a cancelled add adds nothing
    m_edit = [](CPasswordEntry&) { return 0; };
    EXPECT_EQ(m_list.AddEntry(nullptr), 0);
    EXPECT_EQ(m_database.GetRecordCount(), 3);
}

// The window's commands act on the focused row: after a re-sort that row must still show the
// entry the user had, or the next copy hands out another record's password.
TEST_F(EntryList, ResortByLastUseKeepsTheFocusOnTheSameEntry)
{
    Add({{L"Old", L"", 0, 100}, {L"Middle", L"", 0, 200}, {L"New", L"", 0, 300}});
    m_list.SetSortType(1);
    m_list.Resort(false);
    ASSERT_EQ(Rows(), (std::vector<std::wstring>{L"New", L"Middle", L"Old"}));
    Focus(2);
    // the entry is used: it becomes the most recent and moves to the top
    const int index = int(m_list.GetItemData(2));
    CPasswordEntry view;
    ASSERT_TRUE(m_database.AttachRecord(index, view));
    view.SetDWORD(L"PWDATA_DATELASTUSED", 400);
    view.Attach(nullptr);
    m_list.Resort(true);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Old", L"New", L"Middle"}));
    EXPECT_EQ(FocusedRow(), 0);
    int row = -1;
    EXPECT_EQ(m_list.GetFocusedName(&row), TStrW(L"Old"));
    EXPECT_TRUE(m_list.IsRowSelected(0));
}

TEST_F(EntryList, ColumnsFromTheConfiguration)
{
    std::vector<Zuli::CColumnConfig> columns(3);
    columns[0].Set(L"Name", 0, 120, true, LVCFMT_LEFT);
    columns[1].Set(L"Hidden", 2, 80, false, -1);
    columns[2].Set(L"Category", 1, 90, true, -1);
    m_list.SetColumnConfig(columns);
    m_list.BuildColumns();
    Add({{L"A", L"Bank", 0, 1}});
    m_list.Fill(false);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 90);
    wchar_t text[32] = {};
    LVITEMW item = {};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(m_list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"Bank");
}

// A re-sort, as the window's sort command runs it, puts the rows in the new order and leaves the
// focus and every selected row on the entries the user had; records that compare equal keep
// their order, so of two identical rows the selected one is still the later.
TEST_F(EntryList, ResortKeepsTheSelectionAndTheFocusOnTheirEntries)
{
    Add({{L"Mail", L"", 1, 300}, {L"bank", L"", 0, 100}, {L"Same", L"", 0, 50}, {L"Shop", L"", 0, 200},
         {L"Same", L"", 0, 50}});
    m_list.Fill(false);
    ASSERT_EQ(Rows(), (std::vector<std::wstring>{L"Mail", L"bank", L"Same", L"Shop", L"Same"}));
    AddToSelection(4);   // the later "Same"
    AddToSelection(3);   // "Shop"
    AddToSelection(1);   // "bank", with the focus
    const struct {
        int sortType;
        std::vector<std::wstring> rows;
        std::vector<int> selected;
        int focused;
        const char* icons;   // per row: 'a' the automatic filling's icon, 'm' the manager's
    } steps[] = {
        {0, {L"bank", L"Mail", L"Same", L"Same", L"Shop"}, {0, 3, 4}, 0, "mammm"},
        {1, {L"Mail", L"Shop", L"bank", L"Same", L"Same"}, {1, 2, 4}, 2, "ammmm"},
        {0, {L"bank", L"Mail", L"Same", L"Same", L"Shop"}, {0, 3, 4}, 0, "mammm"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sortType);
        m_list.SetSortType(step.sortType);
        m_list.Resort(true);
        EXPECT_EQ(Rows(), step.rows);
        EXPECT_EQ(SelectedRows(), step.selected);
        EXPECT_EQ(FocusedRow(), step.focused);
        ExpectRowsShowTheirRecords();
        // the same rows as a fill of the sorted records shows, icons included: the rows of one
        // kind share their image, the two kinds differ
        int images[2] = {-1, -1};
        for (int row = 0; step.icons[row]; ++row) {
            LVITEMW item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            SendMessageW(m_list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            int& image = images[step.icons[row] == 'a' ? 0 : 1];
            if (image < 0)
                image = item.iImage;
            EXPECT_EQ(item.iImage, image) << "row " << row;
        }
        EXPECT_NE(images[0], images[1]);
    }
    // the database keeps the records in the order of the rows, as the file is written
    for (int index = 0; index < m_database.GetRecordCount(); ++index)
        EXPECT_EQ(TitleOfRecord(index), Rows()[size_t(index)]);
    // without keeping the focus the list starts at the top with nothing selected
    m_list.SetSortType(1);
    m_list.Resort(false);
    EXPECT_EQ(Rows(), steps[1].rows);
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(FocusedRow(), 0);
}
