// Column widths to and from their text, view modes to list styles.
#include "features/filemanager/views/ViewSettings.h"
#include <commctrl.h>
#include <cwchar>

namespace Velmorak {
namespace FileManager {

const wchar_t* const kDefaultColumnWidths = L"200 81 104 120";

namespace {

// The room a column title needs beside its text: the header's padding on both sides (6 each) and
// the sort mark's gap, as the simple list gives its own columns.
constexpr int kColumnTitleRoom = 20;

} // namespace

DWORD ListStyleForViewMode(uint32_t viewMode)
{
    switch (viewMode) {
    case FM_VIEW_LARGE_ICONS:
        return LVS_ICON;
    case FM_VIEW_SMALL_ICONS:
        return LVS_SMALLICON;
    case FM_VIEW_LIST:
        return LVS_LIST;
    default:
        return LVS_REPORT;
    }
}

bool IsDetailsMode(uint32_t viewMode)
{
    return ListStyleForViewMode(viewMode) == LVS_REPORT;
}

namespace {

void SplitNumbers(const wchar_t* text, TArray<int, int>& widths)
{
    const wchar_t* p = text;
    while (p && *p) {
        while (*p == L' ')
            ++p;
        if (!*p)
            break;
        const wchar_t* end = p;
        while (*end && *end != L' ')
            ++end;
        wchar_t* stop = nullptr;
        const long value = wcstol(p, &stop, 10);
        // "12x" or a number past int's range sets nothing
        widths.Add(stop == end && value > 0 && value < 0x8000 ? int(value) : 0);
        p = end;
    }
}

} // namespace

TArray<int, int> ParseColumnWidths(const wchar_t* text)
{
    TArray<int, int> widths;
    SplitNumbers(text, widths);
    if (widths.GetCount() == 0)
        SplitNumbers(kDefaultColumnWidths, widths);
    return widths;
}

TStrW FormatColumnWidths(const TArray<int, int>& widths)
{
    TStrW text;
    for (int i = 0; i < widths.GetCount(); ++i) {
        TStrW part;
        part.Format(L"%d ", widths[i]);
        text += part;
    }
    return text.TrimRightCopy(L" \t\n");
}

TStrW ReadColumnWidths(HWND list)
{
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    TArray<int, int> widths;
    for (int i = 0; i < count; ++i)
        widths.Add(int(SendMessageW(list, LVM_GETCOLUMNWIDTH, WPARAM(i), 0)));
    return FormatColumnWidths(widths);
}

void ApplyColumnWidths(HWND list, const wchar_t* text)
{
    const TArray<int, int> widths = ParseColumnWidths(text);
    for (int i = 0; i < widths.GetCount(); ++i)
        if (widths[i] > 0)
            SendMessageW(list, LVM_SETCOLUMNWIDTH, WPARAM(i), LPARAM(widths[i]));
    // The shell's folder view brings columns of its own ("Attributes") in its own widths, and a
    // width stored in another language may be narrower than this one's title: no title is cut.
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t title[128] = {};
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = 128;
        if (!SendMessageW(list, LVM_GETCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column)) || !*title)
            continue;
        const int needed =
            int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title))) + kColumnTitleRoom;
        if (column.cx < needed)
            SendMessageW(list, LVM_SETCOLUMNWIDTH, WPARAM(i), LPARAM(needed));
    }
}

} // namespace FileManager
} // namespace Velmorak
