// Test helpers of the self-extractor: a program image laid out in memory as the loader maps one
// (headers in the first page, each section at its address), with the sections a test names.
#pragma once
#include "core/base/LittleEndian.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak {
namespace Sfx {

struct TestSection {
    std::string name;            // up to 8 characters
    uint32_t virtualSize;
    uint32_t rawSize;            // also the bytes the image holds for it
};

// Sections one after the other from 0x1000 in pages, in the file from 0x1000 in the same way;
// SizeOfImage covers the last. plus: a PE32+ optional header.
inline std::vector<uint8_t> MakeTestImage(const std::vector<TestSection>& sections, bool plus)
{
    const uint32_t page = 4096, nt = 0x80, optionalSize = plus ? 0xF0 : 0xE0;
    uint32_t end = page;
    for (const TestSection& s : sections)
        end += (std::max(s.virtualSize, s.rawSize) + page - 1) / page * page;
    std::vector<uint8_t> image(end);
    image[0] = 'M';
    image[1] = 'Z';
    WriteLE32(&image[60], nt);
    memcpy(&image[nt], "PE\0\0", 4);
    image[nt + 4 + 2] = uint8_t(sections.size());
    image[nt + 4 + 16] = uint8_t(optionalSize);
    uint8_t* optional = &image[nt + 24];
    optional[0] = 0x0B;
    optional[1] = plus ? 0x02 : 0x01;
    WriteLE32(optional + 32, page);
    WriteLE32(optional + 36, page);
    WriteLE32(optional + 56, end);
    WriteLE32(optional + 60, page);
    uint32_t address = page;
    uint8_t* entry = optional + optionalSize;
    for (const TestSection& s : sections) {
        memcpy(entry, s.name.c_str(), std::min<size_t>(8, s.name.size()));
        WriteLE32(entry + 8, s.virtualSize);
        WriteLE32(entry + 12, address);
        WriteLE32(entry + 16, s.rawSize);
        WriteLE32(entry + 20, s.rawSize ? address : 0);
        WriteLE32(entry + 36, 0x40000040);
        address += (std::max(s.virtualSize, s.rawSize) + page - 1) / page * page;
        entry += 40;
    }
    return image;
}

// The section table entry i of an image made above: its name and its fields by offset.
inline const uint8_t* TestSectionEntry(const std::vector<uint8_t>& image, int i)
{
    const uint32_t nt = ReadLE32(&image[60]);
    const uint32_t optionalSize = image[nt + 4 + 16] | image[nt + 4 + 17] << 8;
    return &image[nt + 24 + optionalSize + 40 * i];
}

} // namespace Sfx
} // namespace Velmorak
