#include "ui/controls/ListColumns.h"
#include <commctrl.h>
#include <algorithm>

namespace Velmorak::Zuli {

int ColumnTitleWidth(HWND list, const wchar_t* title)
{
    return int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title))) + kColumnTitleRoom;
}

void FitColumnsToTitles(int* widths, const int* needed, int count, int total)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        if (widths[i] < needed[i])
            widths[i] = needed[i];
        sum += widths[i];
    }
    for (int i = 0; i < count && sum > total; ++i) {
        const int spare = std::min(widths[i] - needed[i], sum - total);
        if (spare > 0) {
            widths[i] -= spare;
            sum -= spare;
        }
    }
}

} // namespace Velmorak::Zuli
