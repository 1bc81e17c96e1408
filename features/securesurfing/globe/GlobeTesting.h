// Test support for the globe: whether this display can draw with OpenGL at all, and the
// stand-in library's call log.
#pragma once
#include "ui/testing/TestWindows.h"
#include <windows.h>
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Velmorak::GlobeTesting {

// What the globe's view drew into its window last. Wine keeps the GL drawable of a child window
// off the screen, so the picture is read back from the view's context, current on this thread
// after each frame, rather than from the screen.
inline TestWindows::CPixels CaptureGlobe(HWND globe)
{
    RedrawWindow(globe, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TestWindows::CPixels pixels;
    RECT client;
    GetClientRect(globe, &client);
    pixels.m_width = client.right;
    pixels.m_height = client.bottom;
    pixels.m_data.assign(size_t(pixels.m_width) * size_t(pixels.m_height), 0);
    if (!wglGetCurrentContext())
        return pixels;
    std::vector<unsigned char> rgba(pixels.m_data.size() * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.m_width, pixels.m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < pixels.m_height; ++y)
        for (int x = 0; x < pixels.m_width; ++x) {
            const unsigned char* p = &rgba[(size_t(pixels.m_height - 1 - y) * size_t(pixels.m_width) + size_t(x)) * 4];
            pixels.m_data[size_t(y) * size_t(pixels.m_width) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    return pixels;
}

// A picture of a window's client area with the globe's own picture (CaptureGlobe) put in where the
// globe, a child of it, lies: the screen shows no GL drawable of a child window.
inline void PasteGlobe(TestWindows::CPixels& shot, HWND window, HWND globe)
{
    const TestWindows::CPixels drawn = CaptureGlobe(globe);
    POINT origin = {0, 0};
    MapWindowPoints(globe, window, &origin, 1);
    for (int y = 0; y < drawn.m_height; ++y)
        for (int x = 0; x < drawn.m_width; ++x) {
            const int tx = origin.x + x, ty = origin.y + y;
            if (tx >= 0 && ty >= 0 && tx < shot.m_width && ty < shot.m_height)
                shot.m_data[size_t(ty) * size_t(shot.m_width) + size_t(tx)] = drawn.At(x, y);
        }
}

// Ends the test program with 77 (the tests' skip code) when no OpenGL context can be made on a
// window, as on an X server without GLX.
inline void SkipWithoutOpenGL()
{
    static int works = -1;
    if (works < 0) {
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
        HDC dc = GetDC(window);
        PIXELFORMATDESCRIPTOR format = {};
        format.nSize = sizeof(format);
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 24;
        format.cDepthBits = 24;
        const int chosen = dc ? ChoosePixelFormat(dc, &format) : 0;
        HGLRC context = chosen && SetPixelFormat(dc, chosen, &format) ? wglCreateContext(dc) : nullptr;
        works = context && wglMakeCurrent(dc, context) ? 1 : 0;
        wglMakeCurrent(nullptr, nullptr);
        if (context)
            wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    if (!works) {
        std::printf("no OpenGL on this display: the globe's tests are skipped\n");
        std::fflush(stdout);
        ExitProcess(77);
    }
}

// A call log of its own for the current test: QORM3D_CALL_LOG names it while the scope lives.
class CCallLog {
public:
    explicit CCallLog(const wchar_t* name)
    {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        m_path = std::wstring(folder) + L"qorm3d-" + name + L".log";
        DeleteFileW(m_path.c_str());
        SetEnvironmentVariableW(L"QORM3D_CALL_LOG", m_path.c_str());
    }
    ~CCallLog()
    {
        SetEnvironmentVariableW(L"QORM3D_CALL_LOG", nullptr);
        DeleteFileW(m_path.c_str());
    }
    CCallLog(const CCallLog&) = delete;
    CCallLog& operator=(const CCallLog&) = delete;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return lines;
        std::string text;
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            text.append(buffer, read);
        CloseHandle(file);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    std::wstring m_path;
};

// The index of the first line at or after from that contains the text; -1 when none does.
inline int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = from < 0 ? 0 : from; i < int(lines.size()); ++i)
        if (lines[size_t(i)].find(text) != std::string::npos)
            return i;
    return -1;
}

} // namespace Velmorak::GlobeTesting
