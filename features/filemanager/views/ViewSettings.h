// The folder list's view settings as the window keeps them: the view mode with its flags
// ("FolderSettings") and the column widths text ("Cols").
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>
#include <windows.h>

namespace Velmorak {
namespace FileManager {

// The shell's folder settings pair; view mode 4 is details.
struct CFolderSettings {
    uint32_t m_viewMode = 4;
    uint32_t m_flags = 4;
};

enum : uint32_t { FM_VIEW_LARGE_ICONS = 1, FM_VIEW_SMALL_ICONS = 2, FM_VIEW_LIST = 3, FM_VIEW_DETAILS = 4 };

extern const wchar_t* const kDefaultColumnWidths;   // "200 81 104 120"

// The list style of a view mode: 1 icons, 2 small icons, 3 list, anything else details.
DWORD ListStyleForViewMode(uint32_t viewMode);
bool IsDetailsMode(uint32_t viewMode);

// The numbers of a widths text split at blanks; the default widths when it holds none.
// Unreadable parts count as 0 (a width left alone).
TArray<int, int> ParseColumnWidths(const wchar_t* text);
// Each width followed by one blank, trailing blanks trimmed: "200 81 104 120".
TStrW FormatColumnWidths(const TArray<int, int>& widths);

// The list's column widths as a "Cols" text (empty when the list has no header).
TStrW ReadColumnWidths(HWND list);
// Sets every positive width of the text (or the defaults) on its column, and widens every column
// of the list that is narrower than its title.
void ApplyColumnWidths(HWND list, const wchar_t* text);

} // namespace FileManager
} // namespace Velmorak
