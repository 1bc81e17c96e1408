// The simple folder list: columns, rows from the folder walk, the 2000 ms refresh.
#include "features/filemanager/views/FolderView.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include <commctrl.h>
#include <cwchar>
#include <cwctype>
#include <shellapi.h>

namespace Velmorak {
namespace FileManager {

namespace {

const wchar_t* const kFolderColumns[] = {L"IDS_COLHEADER_NAME", L"IDS_COLHEADER_SIZE", L"IDS_COLHEADER_TYPE",
                                         L"IDS_COLHEADER_MODIFIED"};

HIMAGELIST SystemImageList(UINT flags)
{
    SHFILEINFOW info = {};
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | flags));
}

} // namespace

TStrW FormatFileTime(const FILETIME& utc)
{
    SYSTEMTIME universal = {};
    SYSTEMTIME local = {};
    if (!FileTimeToSystemTime(&utc, &universal))
        return TStrW();
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        // the 9x line has no time-zone conversion of its own
        FILETIME localTime = {};
        if (!FileTimeToLocalFileTime(&utc, &localTime) || !FileTimeToSystemTime(&localTime, &local))
            return TStrW();
    }
    wchar_t date[100] = {};
    wchar_t time[100] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 100);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 100);
    TStrW text;
    text.Format(L"%s %s", date, time);
    return text;
}

HWND CFileListView::CreateList(HWND parent, const RECT& rect, UINT id, DWORD style)
{
    m_rect = rect;
    RECT r = rect;
    if (!Zuli::CListViewCtrl::Create(parent, &r, L"", WS_CHILD | WS_VISIBLE | LVS_SHAREIMAGELISTS | style,
                                     WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES, reinterpret_cast<HMENU>(UINT_PTR(id))))
        return nullptr;
    m_largeImages = SystemImageList(0);
    m_smallImages = SystemImageList(SHGFI_SMALLICON);
    SetImageList(m_largeImages, LVSIL_NORMAL);
    SetImageList(m_smallImages, LVSIL_SMALL);
    return m_hWnd;
}

void CFileListView::AppendColumn(const wchar_t* text, int width)
{
    const HWND header = reinterpret_cast<HWND>(SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0));
    const int index = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.pszText = const_cast<wchar_t*>(text);
    if (width) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    (void)InsertColumn(index, column);  // the new index is not needed; a failed insert leaves the column out
}

void CFileListView::InsertFileColumns()
{
    const int width = m_rect.right - m_rect.left;
    AppendColumn(LoadStringTableText(L"IDS_FILENAME"), width / 3);
    AppendColumn(LoadStringTableText(L"IDS_IN_FOLDER"), width - width / 3);
}

HWND CFolderView::Create(HWND parent, HWND notify, const wchar_t* folder, const CFolderSettings& settings)
{
    Destroy();
    m_folder = MakeSlashDirectoryPath(folder);
    m_notify = notify;
    RECT client = {};
    GetClientRect(parent, &client);
    if (!CreateList(parent, client, kFolderListId, ListStyleForViewMode(settings.m_viewMode)))
        return nullptr;
    InsertFolderColumns();
    Refresh();
    SetTimer(m_hWnd, kRefreshTimer, kRefreshMs, nullptr);
    return m_hWnd;
}

void CFolderView::Destroy()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        KillTimer(m_hWnd, kRefreshTimer);
        DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
    m_refreshPending = 0;
}

void CFolderView::InsertFolderColumns()
{
    // the stored widths are applied by the window once the list is in place
    const TArray<int, int> least = ParseColumnWidths(kDefaultColumnWidths);
    for (int i = 0; i < 4; ++i) {
        const TStrW text = LoadStringTableText(kFolderColumns[i]);
        const int measured = int(SendMessageW(m_hWnd, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(text)))) + 20;
        AppendColumn(text, measured > least[i] ? measured : least[i]);
    }
}

void CFolderView::Refresh()
{
    TArray<int, int> selected;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i != -1; i = GetNextItem(i, LVNI_SELECTED))
        selected.Add(i);
    DeleteAllItems();
    m_looks.clear();   // an association changed since the last refresh shows
    SetRunning(1);
    (void)Search(m_folder, L"*.*", 0);   // a missing folder lists nothing
    for (int i = 0; i < selected.GetCount(); ++i)
        SendMessageW(m_hWnd, LVM_SETSELECTIONMARK, 0, LPARAM(selected[i]));
}

const CFolderView::CShellLook& CFolderView::LookOf(const WIN32_FIND_DATAW& found, const wchar_t* path)
{
    // The shell's answer depends on the type alone, except for files that carry their own icon
    // and folders that may be customised; asking once per type keeps a refresh of thousands of
    // files from asking the shell thousands of times.
    static const wchar_t* const kOwnIcons[] = {L".exe", L".ico", L".lnk", L".cur", L".ani", L".url", L".pif", L".scr",
                                               L".cpl", L".dll", L".msc"};
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::wstring key;
    if (folder) {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY)))
            key = L"\\folder";
    } else {
        const wchar_t* dot = wcsrchr(found.cFileName, L'.');
        key = dot ? dot : L".";
        for (wchar_t& c : key)
            c = wchar_t(towlower(c));
        for (const wchar_t* own : kOwnIcons)
            if (key == own)
                key.clear();
    }
    if (!key.empty()) {
        auto known = m_looks.find(key);
        if (known != m_looks.end())
            return known->second;
    }
    // the link overlay only shows on links; Wine answers it for other files with an index that
    // its image lists do not hold
    const wchar_t* extension = folder ? nullptr : wcsrchr(found.cFileName, L'.');
    const bool link = extension && (!_wcsicmp(extension, L".lnk") || !_wcsicmp(extension, L".pif") ||
                                    !_wcsicmp(extension, L".url"));
    SHFILEINFOW info = {};
    SHGetFileInfoW(path, 0, &info, sizeof(info),
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME |
                       (link ? SHGFI_LINKOVERLAY : 0));
    CShellLook look = {info.iIcon, info.szTypeName};
    if (key.empty()) {
        m_single = look;
        return m_single;
    }
    return m_looks[key] = look;
}

void CFolderView::AddRow(const WIN32_FIND_DATAW& found, const wchar_t* path)
{
    const CShellLook& look = LookOf(found, path);
    const int row = SetItemTextOrInsert(GetItemCount(), 0, found.cFileName, look.m_icon);
    if (row < 0)
        return;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        (void)SetItemTextOrInsert(row, 1, FormatByteSize((uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow));  // a text that cannot be set leaves that cell empty
    (void)SetItemTextOrInsert(row, 2, look.m_type.c_str());  // a text that cannot be set leaves that cell empty
    (void)SetItemTextOrInsert(row, 3, FormatFileTime(found.ftLastWriteTime));  // a text that cannot be set leaves that cell empty
}

TArray<TStrW> CFolderView::GetSelectedNames() const
{
    TArray<TStrW> names;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i != -1; i = GetNextItem(i, LVNI_SELECTED)) {
        wchar_t name[MAX_PATH] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = name;
        item.cchTextMax = MAX_PATH;
        SendMessageW(m_hWnd, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        // a row without a name must never stand for the folder itself
        if (name[0] && wcscmp(name, L".") && wcscmp(name, L".."))
            names.Add(TStrW(name));
    }
    return names;
}

LRESULT CFolderView::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (wParam != kRefreshTimer) {
        handled = FALSE;
        return 0;
    }
    if (m_refreshPending) {
        m_refreshPending = 0;
        Refresh();
    }
    return 0;
}

LRESULT CFolderView::OnContextMenu(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // the window's menu is shown, never the list's own
    if (m_notify)
        SendMessageW(m_notify, message, wParam, lParam);
    return 0;
}

LRESULT CFolderView::OnForward(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (m_notify)
        SendMessageW(m_notify, message, wParam, lParam);
    handled = FALSE;   // the list handles it as well
    return 0;
}

LRESULT CFolderView::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (SelectAllOnCtrlA(m_hWnd, wParam))
        return 0;
    return OnForward(message, wParam, lParam, handled);
}

bool SelectAllOnCtrlA(HWND list, WPARAM key)
{
    if (key != 'A' || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0)
        return false;
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
    return true;
}

} // namespace FileManager
} // namespace Velmorak
