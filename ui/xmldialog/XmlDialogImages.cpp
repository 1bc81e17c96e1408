// The tool bar image lists of described dialogs and the colour changes of their hot and
// disabled copies.
#include "ui/xmldialog/XmlDialogImages.h"
#include "core/system/GdiObjects.h"
#include "core/system/WindowsVersion.h"
#include "ui/drawing/IconInfo.h"
#include <cmath>
#include <vector>

namespace Velmorak {

namespace {

const COLORREF kMaskColour = RGB(255, 0, 255);

uint32_t MapLevels(uint32_t pixel, const uint8_t table[256])
{
    uint32_t red = table[(pixel >> 16) & 0xFF];
    uint32_t green = table[(pixel >> 8) & 0xFF];
    uint32_t blue = table[pixel & 0xFF];
    return (pixel & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

uint32_t Grey(uint32_t pixel)
{
    double red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    // rounded, not truncated: white must stay white, and a sum that lands a hair below a whole
    // number (as x87's wider intermediates make 255 come out) must not lose a level
    uint32_t level = uint32_t(0.299 * red + 0.587 * green + 0.114 * blue + 0.5);
    if (level > 255)
        level = 255;
    return (pixel & 0xFF000000u) | (level << 16) | (level << 8) | level;
}

void ApplyTable(uint32_t* pixels, size_t count, double exponent)
{
    uint8_t table[256];
    MakeLevelTable(exponent, table);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = MapLevels(pixels[i], table);
}

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The icon's colour pixels, or false for an icon without a colour bitmap.
bool ReadIconPixels(const CIconBitmaps& bitmaps, std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (!bitmaps.m_valid || !bitmaps.m_info.hbmColor)
        return false;
    BITMAP bm = {};
    if (!GetObjectW(bitmaps.m_info.hbmColor, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    width = bm.bmWidth;
    height = bm.bmHeight;
    pixels.assign(size_t(width) * size_t(height), 0);
    BITMAPINFO info = TopDown32(width, height);
    int rows = GetDIBits(CWindowDC(nullptr), bitmaps.m_info.hbmColor, 0, UINT(height), pixels.data(), &info,
                         DIB_RGB_COLORS);
    return rows == height;
}

// A new icon of the pixels with the original's mask (which stands in where there is no alpha).
HICON MakeIcon(const CIconBitmaps& bitmaps, const std::vector<uint32_t>& pixels, int width, int height)
{
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    CGdiBitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour)
        return nullptr;
    memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
    ICONINFO made = {};
    made.fIcon = TRUE;
    made.hbmMask = bitmaps.m_info.hbmMask;
    made.hbmColor = colour;
    return CreateIconIndirect(&made);
}

// The icon drawn over magenta, added with magenta as the mask colour.
int AddOverMagenta(HIMAGELIST list, HICON icon, int size)
{
    BITMAPINFO info = TopDown32(size, size);
    void* bits = nullptr;
    CGdiBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return -1;
    {
        CMemoryDC dc(nullptr);
        CSelectObject select(dc, bitmap);
        RECT all = {0, 0, size, size};
        FillRect(dc, &all, CGdiBrush(CreateSolidBrush(kMaskColour)));
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    return ImageList_AddMasked(list, bitmap, kMaskColour);
}

int AddCopy(HIMAGELIST list, HICON copy, bool alphaIcons, int size)
{
    if (!copy)
        return -1;
    CGdiIcon owned(copy);
    return alphaIcons ? ImageList_ReplaceIcon(list, -1, owned) : AddOverMagenta(list, owned, size);
}

} // namespace

void MakeLevelTable(double exponent, uint8_t table[256])
{
    for (int v = 0; v < 256; ++v) {
        double level = 255.0 * std::pow(v / 255.0, 1.0 / exponent) + 0.5;
        table[v] = level >= 255.0 ? 255 : uint8_t(level);
    }
}

void MakeHotPixels(uint32_t* pixels, size_t count)
{
    ApplyTable(pixels, count, 0.8);
}

void MakeDisabledPixels(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] = Grey(pixels[i]);
    ApplyTable(pixels, count, 2.0);
}

bool DrawsAlphaIcons(int windowsVersion)
{
    // Every NT version from XP (5.1) on draws alpha icons, Vista and later included; the
    // Windows 95 line never does.
    return (windowsVersion & 0x10000) == 0 && windowsVersion >= WINVER_CODE_XP_HOME;
}

bool CXmlToolbarImages::Create(int size)
{
    Destroy();
    m_size = size;
    m_normal = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 1);
    m_hot = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 1);
    m_disabled = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (m_normal && m_hot && m_disabled)
        return true;
    Destroy();
    return false;
}

void CXmlToolbarImages::Destroy()
{
    for (HIMAGELIST* list : {&m_normal, &m_hot, &m_disabled}) {
        if (*list)
            ImageList_Destroy(*list);
        *list = nullptr;
    }
}

int CXmlToolbarImages::AddIcon(HICON icon)
{
    return AddIcon(icon, DrawsAlphaIcons(GetWindowsVersion()));
}

int CXmlToolbarImages::AddIcon(HICON icon, bool alphaIcons)
{
    if (!m_normal || !icon)
        return -1;
    int index = ImageList_ReplaceIcon(m_normal, -1, icon);
    if (index < 0)
        return -1;
    CIconBitmaps bitmaps(icon);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!ReadIconPixels(bitmaps, pixels, width, height)) {
        // A monochrome icon has no colours to change: its copies look like the icon.
        ImageList_ReplaceIcon(m_hot, -1, icon);
        ImageList_ReplaceIcon(m_disabled, -1, icon);
        return index;
    }
    std::vector<uint32_t> hot(pixels);
    MakeHotPixels(hot.data(), hot.size());
    MakeDisabledPixels(pixels.data(), pixels.size());
    // Indexes stay in step: a copy that cannot be made is replaced by the icon itself.
    if (AddCopy(m_hot, MakeIcon(bitmaps, hot, width, height), alphaIcons, m_size) < 0)
        ImageList_ReplaceIcon(m_hot, -1, icon);
    if (AddCopy(m_disabled, MakeIcon(bitmaps, pixels, width, height), alphaIcons, m_size) < 0)
        ImageList_ReplaceIcon(m_disabled, -1, icon);
    return index;
}

} // namespace Velmorak
