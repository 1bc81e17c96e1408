// Test support: small icon and bitmap files made at test time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Velmorak {

namespace TestImageDetail {
inline void Put16(std::string& out, uint32_t v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); }
inline void Put32(std::string& out, uint32_t v) { Put16(out, v & 0xFFFF); Put16(out, v >> 16); }
inline void InfoHeader(std::string& out, int width, int height, int bits)
{
    Put32(out, 40); Put32(out, uint32_t(width)); Put32(out, uint32_t(height)); Put16(out, 1); Put16(out, uint32_t(bits));
    Put32(out, 0); Put32(out, 0); Put32(out, 0); Put32(out, 0); Put32(out, 0); Put32(out, 0);
}
} // namespace TestImageDetail

// A square 32-bit icon of one colour (0xAARRGGBB), fully opaque through its mask.
inline std::string MakeTestIcon(int size, uint32_t argb)
{
    using namespace TestImageDetail;
    std::string image;
    InfoHeader(image, size, size * 2, 32);
    for (int i = 0; i < size * size; ++i)
        Put32(image, argb);
    int maskRow = ((size + 31) / 32) * 4;
    image += std::string(size_t(maskRow * size), '\0');
    std::string icon;
    Put16(icon, 0); Put16(icon, 1); Put16(icon, 1);
    icon += char(size); icon += char(size); icon += char(0); icon += char(0);
    Put16(icon, 1); Put16(icon, 32); Put32(icon, uint32_t(image.size())); Put32(icon, 22);
    return icon + image;
}

// A 24-bit bitmap file one row high with the pixels (0xRRGGBB) from left to right.
inline std::string MakeTestBmp(const std::vector<uint32_t>& pixels)
{
    using namespace TestImageDetail;
    std::string row;
    for (uint32_t rgb : pixels) {
        row += char(rgb & 0xFF);
        row += char((rgb >> 8) & 0xFF);
        row += char((rgb >> 16) & 0xFF);
    }
    while (row.size() % 4)
        row += '\0';
    std::string bmp("BM");
    Put32(bmp, uint32_t(54 + row.size())); Put32(bmp, 0); Put32(bmp, 54);
    InfoHeader(bmp, int(pixels.size()), 1, 24);
    return bmp + row;
}

} // namespace Velmorak
