// The few fields of a Windows program's headers that the payload section needs, read from and
// written to a block of header bytes: PE32 (the i686 build) and PE32+ (the x86_64 build) alike.
//
// DOS header: "MZ" at 0, the NT headers' offset (e_lfanew) at 60. NT headers: "PE\0\0", the
// file header (20 bytes: NumberOfSections at 2, SizeOfOptionalHeader at 16), the optional
// header (magic 0x10B or 0x20B at 0; SizeOfCode 4, SizeOfInitializedData 8,
// SizeOfUninitializedData 12, SectionAlignment 32, FileAlignment 36, SizeOfImage 56,
// SizeOfHeaders 60 in both forms), then the section table of 40-byte entries (Name 0,
// VirtualSize 8, VirtualAddress 12, SizeOfRawData 16, PointerToRawData 20, Characteristics 36).
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Sfx {

enum : uint32_t {
    kOptSizeOfCode = 4,
    kOptSizeOfInitializedData = 8,
    kOptSizeOfUninitializedData = 12,
    kOptSectionAlignment = 32,
    kOptFileAlignment = 36,
    kOptSizeOfImage = 56,
    kOptSizeOfHeaders = 60,

    kSectionEntrySize = 40,
    kSecVirtualSize = 8,
    kSecVirtualAddress = 12,
    kSecSizeOfRawData = 16,
    kSecPointerToRawData = 20,
    kSecCharacteristics = 36,
};

struct PeLayout {
    uint32_t optionalAt = 0;   // offset of the optional header
    uint32_t sectionsAt = 0;   // offset of the section table
    uint32_t sections = 0;     // NumberOfSections
    bool plus = false;         // PE32+
};

// Checks the signatures and that the whole section table lies within the length; false for
// anything that is not a program's headers.
bool ReadPeLayout(const uint8_t* headers, uint32_t length, PeLayout& layout);

inline uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

} // namespace Sfx
} // namespace Velmorak
