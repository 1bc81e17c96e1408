// Column widths of a list view whose titles must show whole: each column keeps its share of the
// list unless its title needs more.
#pragma once
#include <windows.h>

namespace Velmorak::Zuli {

// Pixels a column title needs beside its text: the header's padding on both sides and the
// divider.
constexpr int kColumnTitleRoom = 2 * 6 + 4;

// The width the title needs in the list's header, in pixels.
[[nodiscard]] int ColumnTitleWidth(HWND list, const wchar_t* title);

// Widens each column whose title is wider than its share to the title's width and takes the room
// from the columns that have more than their titles need, the leftmost first, as long as the
// sum exceeds the total.
void FitColumnsToTitles(int* widths, const int* needed, int count, int total);

} // namespace Velmorak::Zuli
