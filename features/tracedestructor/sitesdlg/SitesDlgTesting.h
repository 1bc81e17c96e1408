// Test helpers of the detected-sites dialog: small pictures written as BMP files, the driver
// over the open dialog, and the opener that records instead of starting a browser.
#pragma once
#include "features/tracedestructor/sitesdlg/DlgPornDetectionDisplay.h"
#include "features/tracedestructor/testing/StepDriver.h"
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Velmorak::PornDetection::Testing {

// A one-colour 24-bit BMP of the given size in the temporary folder; its path.
inline std::wstring WritePicture(const wchar_t* name, int width, int height, COLORREF color)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name + L".bmp";
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixels = uint32_t(stride) * uint32_t(height);
    std::vector<uint8_t> file(54 + pixels, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &file[54 + size_t(y) * size_t(stride) + size_t(x) * 3];
            // a frame of a second colour shows where the picture was cropped
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            p[0] = edge ? 255 : GetBValue(color);
            p[1] = edge ? 255 : GetGValue(color);
            p[2] = edge ? 255 : GetRValue(color);
        }
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out)
        return std::wstring();
    fwrite(file.data(), 1, file.size(), out);
    fclose(out);
    return path;
}

using CSitesDriver = TStepDriver<CDlgPornDetectionDisplay>;

inline std::vector<std::wstring>& OpenedUrls()
{
    static std::vector<std::wstring> urls;
    return urls;
}

inline int RecordOpen(const wchar_t* url)
{
    OpenedUrls().push_back(url ? url : L"");
    return 0;
}

inline TArray<TStrW> List(std::initializer_list<std::wstring> items)
{
    TArray<TStrW> list;
    for (const std::wstring& item : items)
        (void)list.Add(TStrW(item.c_str()));
    return list;
}

inline void Press(CDlgPornDetectionDisplay& dialog, const wchar_t* name)
{
    SendMessageW(dialog.GetControlWindow(dialog.GetControlId(name, true)), BM_CLICK, 0, 0);
}

} // namespace Velmorak::PornDetection::Testing
