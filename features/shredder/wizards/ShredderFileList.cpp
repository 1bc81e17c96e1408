// The shredder lists' columns and entries.
#include "features/shredder/wizards/ShredderFileList.h"
#include "features/shredder/wizards/WizardTexts.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "features/shredder/wizards/ShredderFolderCheck.h"
#include "ui/controls/ListColumns.h"
#include "ui/form/FileIcon.h"
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <vector>

namespace Velmorak::Shredder {

namespace {

void SetSubItem(HWND list, int item, int column, const TStrW& text)
{
    LVITEMW sub = {};
    sub.mask = LVIF_TEXT;
    sub.iItem = item;
    sub.iSubItem = column;
    sub.pszText = const_cast<wchar_t*>(Text(text));
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&sub));
}

} // namespace

void InsertListColumns(HWND list, const CListColumn* columns, int count, int parts)
{
    RECT client = {};
    ::GetClientRect(list, &client);
    const int width = client.right - client.left;
    // every title whole: a column whose title needs more than its share takes it from the others
    std::vector<TStrW> titles(count);
    std::vector<int> widths(count), needed(count);
    for (int i = 0; i < count; ++i) {
        titles[i] = LoadStringTableText(columns[i].key);
        widths[i] = width * columns[i].share / parts;
        needed[i] = Zuli::ColumnTitleWidth(list, Text(titles[i]));
    }
    Zuli::FitColumnsToTitles(widths.data(), needed.data(), count, width);
    for (int i = 0; i < count; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        column.fmt = columns[i].format;
        column.cx = widths[i];
        column.pszText = const_cast<wchar_t*>(Text(titles[i]));
        SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
    }
}

void InsertFileColumns(HWND list)
{
    static const CListColumn s_columns[] = {
        {L"IDS_DLG_FILENAME", 2, LVCFMT_LEFT},
        {L"IDS_DLG_IN_FOLDER", 2, LVCFMT_LEFT},
        {L"IDS_DLG_SIZE", 1, LVCFMT_LEFT},
        {L"IDS_DLG_TYPE", 1, LVCFMT_LEFT},
    };
    InsertListColumns(list, s_columns, 4, 6);
}

TStrW DisplayPath(const TStrW& path)
{
    TStrW shown = path;
    NormalizePath(shown, 1, IsDriveRootPath(Text(shown)) ? 1 : 0);
    return shown;
}

TStrW GetFileTypeText(const wchar_t* path)
{
    if (!path || !(IsFile(path) || IsDirectory(path)))
        return TStrW();
    const TStrW shown = MakeBackslashPath(path);
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(Text(shown), 0, &info, sizeof(info), SHGFI_TYPENAME))
        return TStrW();
    return TStrW(info.szTypeName);
}

TStrW GetFileSizeText(const wchar_t* path)
{
    if (!path || !IsFile(path))
        return TStrW();
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    const TStrW shown = MakeBackslashPath(path);
    if (!GetFileAttributesExW(Text(shown), GetFileExInfoStandard, &data))
        return TStrW();
    return FormatByteSize((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

int InsertFileEntry(HWND list, Zuli::CIconCache& icons, const TStrW& path, LPARAM data)
{
    TStrW name;
    TStrW folder;
    if (IsDriveRootPath(Text(path))) {
        // a root dropped on the list: its letter is all there is to show
        name = DisplayPath(path);
    } else {
        const TStrW trimmed = CanonicalFilePath(Text(path));
        name = GetFileObjectNameComponent(Text(CanonicalFolderPath(Text(trimmed))));
        folder = DisplayPath(GetParentFolder(Text(trimmed)));
    }
    if (name.IsEmpty())
        return -1;
    const TStrW shown = DisplayPath(path);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = 0; // on top: the list shows the latest path first
    item.pszText = const_cast<wchar_t*>(Text(name));
    item.lParam = data;
    item.iImage = Zuli::GetFileIconIndex(icons, Text(shown));
    const int index = int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0)
        return -1;
    SetSubItem(list, index, 1, folder);
    SetSubItem(list, index, 2, GetFileSizeText(Text(path)));
    SetSubItem(list, index, 3, GetFileTypeText(Text(path)));
    return index;
}

int FindEntryByData(HWND list, LPARAM data)
{
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = data;
    return int(SendMessageW(list, LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

RECT ListAreaBelowLabel(const RECT& client, const RECT* label)
{
    // as the progress pages: the content area ends 43 units above the client's bottom and 10
    // units from its right edge
    const int margin = 10;
    RECT area = {client.left + margin, client.top + margin, client.right - margin, client.bottom - 43};
    if (label) {
        area.left = label->left;
        area.top = label->bottom + margin;
    }
    return area;
}

} // namespace Velmorak::Shredder
