// Helpers of the window tests: GDI+ for the test's lifetime, message pumping, and pictures of
// what the screen shows, saved as PNG files under the build folder for people to look at.
#pragma once
#include "core/testing/TestPatience.h"
#include "core/testing/TestPaths.h"
#include "core/text/Str.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/window/Wnd.h"
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace Velmorak::TestWindows {

class CGdiplusSession {
public:
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    ~CGdiplusSession() { Gdiplus::GdiplusShutdown(m_token); }
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;

private:
    ULONG_PTR m_token = 0;
};

namespace Detail {
inline BOOL CALLBACK AppendControlText(HWND window, LPARAM texts)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    *reinterpret_cast<std::wstring*>(texts) += std::wstring(text) + L"\n";
    return TRUE;
}

struct CTextSearch {
    const wchar_t* text;
    HWND found;
};

inline BOOL CALLBACK MatchControlText(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<CTextSearch*>(data);
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    if (wcscmp(search->text, text) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}
} // namespace Detail

// The first control of a window (among all its descendants) with exactly this text; null.
inline HWND FindChildByText(HWND window, const wchar_t* text)
{
    Detail::CTextSearch search{text, nullptr};
    EnumChildWindows(window, Detail::MatchControlText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window's text, whatever its length.
inline std::wstring WindowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, &text[0], int(text.size()))));
    return text;
}

// The texts of a window's controls (all its descendants), one a line.
inline std::wstring ControlTexts(HWND window)
{
    std::wstring texts;
    EnumChildWindows(window, Detail::AppendControlText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Dispatches what is queued for this thread (translating keys), then paints what is due.
inline void PumpPending()
{
    for (int round = 0; round < 3; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Pumps the thread's messages until done() holds or the time (stretched by the run's test
// patience) runs out; whether it held.
template <class DONE>
bool PumpUntil(DONE done, DWORD limitMilliseconds = 20000)
{
    const DWORD start = GetTickCount(), limit = TestPatience(limitMilliseconds);
    while (!done()) {
        if (GetTickCount() - start > limit)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Pixels as 0x00RRGGBB, row by row from the top.
struct CPixels {
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_data;

    uint32_t At(int x, int y) const { return m_data[size_t(y) * size_t(m_width) + size_t(x)]; }
    // The number of pixels of the area (x0 <= x < x1, y0 <= y < y1) that differ from the colour.
    int CountOther(int x0, int y0, int x1, int y1, uint32_t rgb) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += At(x, y) != rgb;
        return count;
    }
};

inline uint32_t Rgb(COLORREF colour)
{
    return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

// What the screen shows in the rectangle (screen coordinates).
inline CPixels CaptureScreen(const RECT& area)
{
    CPixels pixels;
    pixels.m_width = area.right - area.left;
    pixels.m_height = area.bottom - area.top;
    pixels.m_data.assign(size_t(pixels.m_width) * size_t(pixels.m_height), 0);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.m_width;
    info.bmiHeader.biHeight = -pixels.m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.m_width, pixels.m_height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const uint32_t* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.m_data.size(); ++i)
        pixels.m_data[i] = source[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

inline CPixels CaptureWindow(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return CaptureScreen(r);
}

// The pixels as a PNG file at the path; GDI+ must run.
inline bool SavePngFile(const CPixels& pixels, const wchar_t* path)
{
    Gdiplus::Bitmap bitmap(pixels.m_width, pixels.m_height, PixelFormat32bppRGB);
    for (int y = 0; y < pixels.m_height; ++y)
        for (int x = 0; x < pixels.m_width; ++x)
            bitmap.SetPixel(x, y, Gdiplus::Color(0xFF000000 | pixels.At(x, y)));
    // the PNG encoder of GDI+
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return bitmap.Save(path, &png, nullptr) == Gdiplus::Ok;
}

// "screenshots/<name>.png" below the test's working folder (the build tree); GDI+ must run.
// In the prefixes of the tests that erase, which have no drive but C: and the build tree's
// (cmake/wine-run.sh), a working folder outside that tree has no drive either and Wine starts
// the program in the Windows folder: there the pictures go to the pictures folder of the
// checkout (build/screenshots/).
inline bool SavePng(const CPixels& pixels, const wchar_t* name)
{
    if (GetDriveTypeW(L"Z:\\") == DRIVE_NO_ROOT_DIR) {
        const std::wstring folder = TestPaths::Screenshots();
        CreateDirectoryW(folder.c_str(), nullptr);
        return SavePngFile(pixels, (folder + name + L".png").c_str());
    }
    CreateDirectoryW(L"screenshots", nullptr);
    TStrW path = TStrW(L"screenshots\\") + name + L".png";
    return SavePngFile(pixels, path);
}

// A top-level window that paints a solid colour as its background, for controls drawn over
// their parent.
class CColouredParent : public Zuli::CWnd {
public:
    CColouredParent(COLORREF background, RECT rect, DWORD style) : m_background(background)
    {
        Create(nullptr, &rect, L"", style);
    }
    ~CColouredParent() override { DestroyWindow(m_hWnd); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_ERASEBKGND)
            return CWnd::OnMessage(message, wParam, lParam);
        RECT r;
        GetClientRect(m_hWnd, &r);
        HBRUSH brush = CreateSolidBrush(m_background);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }

private:
    COLORREF m_background;
};

} // namespace Velmorak::TestWindows
