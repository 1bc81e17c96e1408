// The columns and entries that the shredder's file and drive lists share: a path shown as name
// and folder with its size, type and icon.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak::Zuli {
class CIconCache;
}

namespace Velmorak::Shredder {

// One column of a list: the header's text key, its share of the list's width, and its LVCFMT_
// alignment.
struct CListColumn {
    const wchar_t* key;
    int share;
    int format;
};

// Columns after the list was placed: widths from its client width, shared out in `parts`.
void InsertListColumns(HWND list, const CListColumn* columns, int count, int parts);
// Name, folder, size and type, the widths 2:2:1:1.
void InsertFileColumns(HWND list);

// The display form: '\' separators, no trailing one except on a drive root.
TStrW DisplayPath(const TStrW& path);
// The shell's type name of an existing file or folder; empty otherwise.
TStrW GetFileTypeText(const wchar_t* path);
// The byte-size text of an existing file (StrFormatByteSizeW); empty for a folder or nothing.
TStrW GetFileSizeText(const wchar_t* path);

// Inserts the path's entry at the top of the list, with its data; its index (0), or -1 when the
// path has no name to show.
[[nodiscard]] int InsertFileEntry(HWND list, Zuli::CIconCache& icons, const TStrW& path, LPARAM data);
// The entry whose data is the value; -1 when none.
[[nodiscard]] int FindEntryByData(HWND list, LPARAM data);

// A list placed in the page area: from below the introductory label (or the area's top) to the
// bottom of the content area, given in the form's layout units.
RECT ListAreaBelowLabel(const RECT& client, const RECT* label);

} // namespace Velmorak::Shredder
