// Test support: pictures of the product's dialogs, saved for people to look at under
// build/screenshots/ of the checkout (TestPaths::Screenshots), one name per build.
#pragma once
#include "ui/testing/TestWindows.h"
#include "core/testing/TestPaths.h"
#include <string>

namespace Velmorak::TestWindows {

// "<name>.png", or "<name>_x64.png" from the 64-bit build; GDI+ must run.
inline bool SaveShot(const CPixels& pixels, const std::wstring& name)
{
    const std::wstring folder = TestPaths::Screenshots();
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + name + (sizeof(void*) == 8 ? L"_x64" : L"") + L".png";
    return SavePngFile(pixels, path.c_str());
}

// The window's client area as it is drawn now, in front of everything: without a window
// manager nobody draws the caption.
inline CPixels CaptureClientArea(HWND window)
{
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return CaptureScreen(client);
}

} // namespace Velmorak::TestWindows
