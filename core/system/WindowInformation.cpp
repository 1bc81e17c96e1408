// What a window tells about itself, the display's font setting and the wait cursor.
#include "core/system/WindowInformation.h"
#include "core/base/Result.h"
#include <ctime>
#include <cwchar>

namespace Velmorak {

namespace {

// The process's wait-cursor state: the nesting count, the cursor to restore, the wait cursor.
int s_waitCount = 0;
HCURSOR s_cursorBefore = nullptr;
HCURSOR s_waitCursor = nullptr;

TStrW FormatTm(const tm* converted, const wchar_t* format)
{
    if (!converted || !format)
        return TStrW();
    const size_t capacity = 3000;
    TStrW text;
    wchar_t* buffer = text.GetBuffer(int(capacity));
    if (!buffer)
        return TStrW();
    if (!wcsftime(buffer, capacity, format, converted))
        return TStrW();
    return TStrW(buffer);
}

} // namespace

int GetWindowInformation(HWND window, WindowInformation* info)
{
    if (!window || !IsWindow(window) || !info)
        return RESULT_PARAMETER_INVALID;
    info->window = window;
    TStrW title;
    if (wchar_t* buffer = title.GetBuffer(65535)) {
        buffer[0] = 0;
        GetWindowTextW(window, buffer, 65535);
        info->title = TStrW(buffer);
    }
    wchar_t className[257] = {};
    GetClassNameW(window, className, 257);
    info->className = className;
    info->threadId = GetWindowThreadProcessId(window, &info->processId);
    info->parent = GetParent(window);
    info->visible = IsWindowVisible(window) != FALSE;
    GetWindowRect(window, &info->windowRect);
    info->placementRect = info->windowRect;
    if (info->parent) {
        POINT corners[2] = {{info->windowRect.left, info->windowRect.top},
                            {info->windowRect.right, info->windowRect.bottom}};
        ScreenToClient(info->parent, &corners[0]);
        ScreenToClient(info->parent, &corners[1]);
        info->placementRect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return RESULT_SUCCESS;
}

bool IsWindowsFontSettingDefault()
{
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi == 96;
}

void ShowWaitCursor(int delta)
{
    int old = s_waitCount;
    s_waitCount += delta;
    if (s_waitCount >= 1) {
        if (old == 0 && !s_waitCursor)
            s_waitCursor = LoadCursorW(nullptr, IDC_WAIT);
        HCURSOR replaced = SetCursor(s_waitCursor);
        if (delta > 0 && s_waitCount == 1)
            s_cursorBefore = replaced;
        return;
    }
    s_waitCount = 0;
    if (s_cursorBefore)
        SetCursor(s_cursorBefore);
    s_cursorBefore = nullptr;
    // a shared system cursor: forgetting it is all the release it needs
    if (old > 0)
        s_waitCursor = nullptr;
}

TStrW FormatTime(long long time, const wchar_t* format)
{
    time_t value = time_t(time);
    return FormatTm(localtime(&value), format);
}

TStrW FormatUTCTime(long long time, const wchar_t* format)
{
    time_t value = time_t(time);
    return FormatTm(gmtime(&value), format);
}

} // namespace Velmorak
