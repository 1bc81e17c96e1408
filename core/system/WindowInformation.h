// What a window tells about itself, the display's font setting and the wait cursor.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

struct WindowInformation {
    HWND window = nullptr;
    TStrW title;       // up to 65535 characters
    TStrW className;   // up to 256 characters
    DWORD threadId = 0;
    DWORD processId = 0;
    HWND parent = nullptr;   // parent or owner
    bool visible = false;
    RECT windowRect = {};    // screen coordinates
    RECT placementRect = {}; // in the parent's client coordinates; on screen without a parent
};

// Fills the record; RESULT_PARAMETER_INVALID for a null or dead window or a null record.
[[nodiscard]] int GetWindowInformation(HWND window, WindowInformation* info);
// The screen has 96 logical pixels per inch ("small fonts").
bool IsWindowsFontSettingDefault();

// Shows the hour-glass while the count is above zero (+1 to show, -1 to take back, nested) and
// the cursor shown before once it drops to zero. For the user-interface thread.
void ShowWaitCursor(int delta);

// The wait cursor of one scope, also when the scope is left early.
class CWaitCursor {
public:
    CWaitCursor() { ShowWaitCursor(1); }
    ~CWaitCursor() { ShowWaitCursor(-1); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Formats seconds since 1970 (UTC) with a wcsftime format, as local time or as UTC; empty when
// the time cannot be converted.
TStrW FormatTime(long long time, const wchar_t* format);
TStrW FormatUTCTime(long long time, const wchar_t* format);

} // namespace Velmorak
