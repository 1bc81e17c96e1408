// Test support for the globe: whether this display can draw with OpenGL at all, and the
// stand-in library's call log.
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Velmorak::GlobeTesting {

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
