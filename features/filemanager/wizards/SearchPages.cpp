// The carrier search pages of the file manager wizard.
#include "features/filemanager/wizards/SearchPages.h"
#include "core/files/Path.h"
#include "core/placeholders/Placeholder.h"
#include "features/filemanager/items/ShellPaths.h"
#include "features/filemanager/window/FileManWin.h"
#include "ui/form/FormBuilder.h"
#include "ui/units/DialogUnits.h"
#include <commctrl.h>
#include <shellapi.h>

namespace Velmorak::FileManager {

namespace {

const wchar_t* Text(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

// A child window of the form over a rectangle in the form's units.
RECT ToPixels(HWND form, RECT units)
{
    ScaleRectByDialogBaseUnits(form, units);
    return units;
}

} // namespace

// ---- SEARCHOPTIONS

CTaskSearchOptions::CTaskSearchOptions()
{
    SetPageName(L"SEARCHOPTIONS");
}

int CTaskSearchOptions::CreateControls()
{
    LoadPageTexts();
    if (const int result = CTaskDefaultFM::CreateControls())
        return result;
    const CFileManWizData* data = GetData();
    const uint8_t kinds = data ? data->searchKinds : uint8_t(FMWIZ_SEARCH_PICTURES | FMWIZ_SEARCH_SOUNDS);
    AddLabel(AllocateControlId(), Text(GetPageText(L"STATIC2")));
    AddCheckBox(PICTURES, Text(GetPageText(L"OPTION1")), (kinds & FMWIZ_SEARCH_PICTURES) ? TRUE : FALSE);
    AddCheckBox(SOUNDS, Text(GetPageText(L"OPTION2")), (kinds & FMWIZ_SEARCH_SOUNDS) ? TRUE : FALSE);
    AddControlHandler(PICTURES, &CTaskSearchOptions::OnKindClicked, 0);
    AddControlHandler(SOUNDS, &CTaskSearchOptions::OnKindClicked, 0);
    AdvanceLayout(10);
    const int label = AllocateControlId();
    AddLabel(label, Text(GetPageText(L"STATIC3")));
    // a list of its own kind: each entry carries its item value and the folders it stands for
    const RECT labelRect = GetControlRect(label);
    const RECT client = GetClientRect();
    const RECT units = {labelRect.left, labelRect.bottom, client.right - 10, labelRect.bottom + Zuli::FORM_ROW_HEIGHT};
    const RECT pixels = ToPixels(GetFormWindow(), units);
    m_places = CreateWindowExW(0, WC_COMBOBOXEXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                               pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top,
                               GetFormWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_places) {
        AttachControl(PLACES, m_places);
        // the window's extra height is its open list
        RECT placed = GetControlRect(PLACES);
        placed.bottom += Zuli::FORM_COMBO_DROP_HEIGHT;
        SetControlRect(PLACES, placed);
        FillPlaces();
    }
    AdvanceLayout(10);
    AddCheckBox(SUBFOLDERS, Text(GetPageText(L"OPTION3")), (!data || data->searchSubfolders) ? TRUE : FALSE);
    return 0;
}

void CTaskSearchOptions::FillPlaces()
{
    m_inserted = 0;
    m_entries.clear();
    const std::vector<CSearchPlace> places = ListSearchPlaces();
    for (const CSearchPlace& place : places) {
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT;
        item.iItem = m_inserted;
        item.pszText = const_cast<wchar_t*>(Text(place.text));
        const LRESULT index = SendMessageW(m_places, CBEM_INSERTITEMW, 0, LPARAM(&item));
        if (index < 0)
            continue;
        SendMessageW(m_places, CB_SETITEMDATA, WPARAM(index), LPARAM(place.value));
        m_entries.push_back(place);
        ++m_inserted;
        // the first visit starts on all local hard drives
        if (place.value == SEARCHPLACE_ALL_DRIVES && m_selected < 0)
            m_selected = m_inserted - 1;
    }
    if (m_inserted > 0)
        SendMessageW(m_places, CB_SETCURSEL, WPARAM(m_selected < m_inserted ? m_selected : 0), 0);
}

int CTaskSearchOptions::OnPageShown()
{
    EnableNext(CanGoOn() ? TRUE : FALSE);
    return 0;
}

void CTaskSearchOptions::OnKindClicked(LPARAM)
{
    EnableNext(CanGoOn() ? TRUE : FALSE);
}

bool CTaskSearchOptions::CanGoOn()
{
    return m_inserted > 0 && (GetCheck(PICTURES) || GetCheck(SOUNDS));
}

int CTaskSearchOptions::OnDeactivate()
{
    m_places = nullptr;
    return CTaskDefaultFM::OnDeactivate();
}

int CTaskSearchOptions::OnWizardNext()
{
    CFileManWizData* data = GetData();
    if (!CanGoOn() || !data)
        return 1;
    const uint8_t kinds = uint8_t((GetCheck(PICTURES) ? FMWIZ_SEARCH_PICTURES : 0) |
                                  (GetCheck(SOUNDS) ? FMWIZ_SEARCH_SOUNDS : 0));
    data->searchKinds = kinds;
    const LRESULT selected = m_places ? SendMessageW(m_places, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (selected >= 0 && size_t(selected) < m_entries.size()) {
        m_selected = int(selected);
        data->searchRoots = m_entries[size_t(selected)].roots;
    }
    data->searchSubfolders = GetCheck(SUBFOLDERS) ? 1 : 0;
    const CFileManWin* window = GetWindow();
    data->searchExclusions = MakeSearchExclusions(window ? window->ReadCarrierSearchExclude() : TStrW());
    return kinds ? 0 : 1;
}

// ---- SEARCH

CTaskSearchProcess::CTaskSearchProcess()
{
    SetPageName(L"SEARCH");
}

int CTaskSearchProcess::CreateControls()
{
    LoadPageTexts();
    if (const int result = CTaskDefaultFM::CreateControls())
        return result;
    const int label = AllocateControlId();
    AddLabel(label, Text(GetPageText(L"STATIC2")));
    if (m_list.GetHandle() && IsWindow(m_list.GetHandle()))
        DestroyWindow(m_list.GetHandle());
    const RECT labelRect = GetControlRect(label);
    const RECT client = GetClientRect();
    const RECT units = {labelRect.left, labelRect.bottom + 6, client.right - 10, client.bottom - 56};
    if (m_list.CreateList(GetFormWindow(), ToPixels(GetFormWindow(), units), UINT(NewWindowId()), LVS_REPORT)) {
        m_list.InsertFileColumns();
        AttachControl(LIST, m_list.GetHandle());
        SetControlRect(LIST, units);
        // the rows of the last search come back with the page
        for (const CResult& result : m_results)
            InsertRow(result);
        if (m_selectedRow >= 0 && size_t(m_selectedRow) < m_results.size())
            ListView_SetItemState(m_list.GetHandle(), m_selectedRow, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
        AddValueHandler(LIST, static_cast<Handler>(&CTaskSearchProcess::OnListChanged), int(LVN_ITEMCHANGED));
    }
    AddLabel(STATUS, L"");
    SetControlRect(STATUS, {units.left, units.bottom + 6, units.right, units.bottom + 6 + 10});
    return 0;
}

int CTaskSearchProcess::OnPageShown()
{
    // back from the next page with a carrier chosen: the list stands, no new search; other
    // choices made on the options page meanwhile are searched for anew
    if (m_list.GetHandle() && ListView_GetSelectedCount(m_list.GetHandle()) == 1 &&
        m_searchedFor.Compare(Text(DescribeChoices())) == 0) {
        EnableNext(TRUE);
        return 0;
    }
    RunSearch();
    return 0;
}

void CTaskSearchProcess::RunSearch()
{
    EnableNext(FALSE);
    m_status = GetControlWindow(STATUS);
    m_results.clear();
    m_selectedRow = -1;
    if (m_list.GetHandle())
        ListView_DeleteAllItems(m_list.GetHandle());
    SetControlText(STATUS, L"");
    CFileManWizData* data = GetData();
    if (!data)
        return;
    m_searchedFor = DescribeChoices();
    TArray<TStrW> files;
    CFileManWin* window = GetWindow();
    if (window && !window->IsClosed())
        files.Add(window->GetWorkFolder());
    else
        files = data->files;
    m_search.Prepare(GetSizeToHide(files), (data->searchKinds & FMWIZ_SEARCH_PICTURES) != 0,
                     (data->searchKinds & FMWIZ_SEARCH_SOUNDS) != 0);
    m_pendingMove = MOVE_NONE;
    // Back, Next and Cancel only stop the walk while it runs (DeferMove): the page and its
    // controls stay until it has returned
    if (m_search.Run(data->searchRoots, data->searchSubfolders, data->searchExclusions)) {
        SetControlText(STATUS, Text(GetPageText(m_results.empty() ? L"NO_CARRIER_FOUND" : L"SEARCH_COMPLETE")));
    }
    EnableBack(TRUE);
    const EMove move = m_pendingMove;
    m_pendingMove = MOVE_NONE;
    switch (move) {
    case MOVE_NEXT: GoNext(); break;
    case MOVE_BACK: GoBack(); break;
    case MOVE_CANCEL: CancelTask(); break;
    case MOVE_NONE: break;
    }
}

TStrW CTaskSearchProcess::DescribeChoices()
{
    const CFileManWizData* data = GetData();
    if (!data)
        return TStrW();
    TStrW text;
    text.Format(L"%u|%d", unsigned(data->searchKinds), int(data->searchSubfolders));
    for (const TArray<TStrW>* list : {&data->searchRoots, &data->searchExclusions, &data->files}) {
        text += L"|";
        for (const TStrW& item : *list)
            text += item + L";";
    }
    return text;
}

bool CTaskSearchProcess::DeferMove(EMove move)
{
    if (!m_search.IsRunning())
        return false;
    m_pendingMove = move;
    m_search.Stop();
    return true;
}

void CTaskSearchProcess::AddResult(const wchar_t* path)
{
    const TStrW shown = MakeBackslashPath(path);
    const int slash = shown.ReverseFind(L'\\');
    CResult result;
    result.name = shown.Mid(slash + 1);
    result.folder = slash < 0 ? TStrW() : shown.Left(slash);
    // a drive root is shown as "C:\"
    if (result.folder.GetLength() == 2 && result.folder[1] == L':')
        result.folder += L"\\";
    SHFILEINFOW info = {};
    if (SHGetFileInfoW(shown, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_LINKOVERLAY))
        result.icon = info.iIcon;
    m_results.push_back(result);
    InsertRow(result);
}

void CTaskSearchProcess::InsertRow(const CResult& result)
{
    const HWND list = m_list.GetHandle();
    if (!list)
        return;
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(Text(result.name));
    item.iImage = result.icon;
    const int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
    if (row < 0)
        return;
    LVITEMW folder = {};
    folder.iSubItem = 1;
    folder.pszText = const_cast<wchar_t*>(Text(result.folder));
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&folder));
}

void CTaskSearchProcess::ShowStatus(int examined, const wchar_t* folder)
{
    if (!m_status || !IsWindow(m_status))
        return;
    TArray<TStrW> args;
    TStrW count;
    count.Format(L"%d", examined);
    args.Add(count);
    const TStrW text = FormatText(L"({0}) ", args) + CompactPathForWindow(folder, m_status);
    SetWindowTextW(m_status, text);
}

void CTaskSearchProcess::OnListChanged()
{
    m_selectedRow = GetSelectedRow();
    EnableNext(m_list.GetHandle() && ListView_GetSelectedCount(m_list.GetHandle()) == 1 ? TRUE : FALSE);
}

int CTaskSearchProcess::GetSelectedRow() const
{
    const HWND list = m_list.GetHandle();
    return list ? ListView_GetNextItem(list, -1, LVNI_SELECTED) : -1;
}

int CTaskSearchProcess::OnDeactivate()
{
    m_status = nullptr;
    return CTaskDefaultFM::OnDeactivate();
}

int CTaskSearchProcess::OnWizardNext()
{
    if (DeferMove(MOVE_NEXT))
        return 1;
    CFileManWizData* data = GetData();
    const int row = GetSelectedRow();
    if (!data || row < 0 || size_t(row) >= m_results.size())
        return 1;
    data->path = MakeSlashDirectoryPath(m_results[size_t(row)].folder) + m_results[size_t(row)].name;
    return 0;
}

int CTaskSearchProcess::OnWizardBack()
{
    return DeferMove(MOVE_BACK) ? 1 : 0;
}

int CTaskSearchProcess::OnWizardCancel()
{
    return DeferMove(MOVE_CANCEL) ? 1 : 0;
}

} // namespace Velmorak::FileManager
