// Test helper: reads an ISO 9660 image as a disc reader would: the volume descriptors from
// sector 16 on, and the files of the Joliet tree (long names) and of the primary tree, with their
// extents, so that a test can check what an image holds and take a file out of it.
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak {
namespace PortableSafe {
namespace IsoTesting {

struct Entry {
    std::wstring path;   // below the root, '/' between folders
    uint32_t sector = 0;
    uint32_t size = 0;
    bool folder = false;
};

struct Image {
    // "primary", "joliet" (a supplementary descriptor with a UCS-2 escape), "other", "end"
    std::vector<std::string> descriptors;
    uint32_t volumeSectors = 0;   // the primary descriptor's volume space size
    std::vector<Entry> joliet;    // the Joliet tree's files and folders, in directory order
    std::vector<Entry> primary;   // the same for the primary tree (8.3 names with ";1")
};

class CImageReader {
public:
    explicit CImageReader(const wchar_t* path)
    {
        m_file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    }
    ~CImageReader()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }

    bool Read(uint64_t offset, void* data, uint32_t size)
    {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(offset);
        DWORD read = 0;
        return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) && ReadFile(m_file, data, size, &read, nullptr) &&
               read == size;
    }

    // False when the image has no descriptor set ending in a terminator or a tree cannot be read.
    bool List(Image& image)
    {
        uint8_t sector[2048];
        for (uint32_t n = 16; n < 64; ++n) {
            if (!Read(uint64_t(n) * 2048, sector, 2048) || memcmp(sector + 1, "CD001", 5) != 0)
                return false;
            if (sector[0] == 255) {
                image.descriptors.push_back("end");
                return !image.descriptors.empty();
            }
            if (sector[0] == 1) {
                image.descriptors.push_back("primary");
                image.volumeSectors = Little32(sector + 80);
                if (!Walk(Little32(sector + 156 + 2), Little32(sector + 156 + 10), L"", false, image.primary, 0))
                    return false;
            } else if (sector[0] == 2 && sector[88] == '%' && sector[89] == '/' &&
                       (sector[90] == '@' || sector[90] == 'C' || sector[90] == 'E')) {
                image.descriptors.push_back("joliet");
                if (!Walk(Little32(sector + 156 + 2), Little32(sector + 156 + 10), L"", true, image.joliet, 0))
                    return false;
            } else {
                image.descriptors.push_back("other");
            }
        }
        return false;
    }

    // The bytes of a file of the image.
    bool Contents(const Entry& entry, std::string& bytes)
    {
        bytes.assign(entry.size, '\0');
        return entry.size == 0 || Read(uint64_t(entry.sector) * 2048, &bytes[0], entry.size);
    }

    // Copies a file of the image out to a file of its own.
    bool Extract(const Entry& entry, const wchar_t* target)
    {
        HANDLE out = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return false;
        std::vector<char> buffer(1 << 20);
        uint64_t at = uint64_t(entry.sector) * 2048;
        uint32_t left = entry.size;
        bool ok = true;
        while (ok && left) {
            const uint32_t chunk = left < buffer.size() ? left : uint32_t(buffer.size());
            DWORD written = 0;
            ok = Read(at, buffer.data(), chunk) && WriteFile(out, buffer.data(), chunk, &written, nullptr) &&
                 written == chunk;
            at += chunk;
            left -= chunk;
        }
        CloseHandle(out);
        return ok;
    }

private:
    static uint32_t Little32(const uint8_t* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t(at[3]) << 24); }

    bool Walk(uint32_t sector, uint32_t size, const std::wstring& prefix, bool joliet, std::vector<Entry>& out, int depth)
    {
        if (depth > 8 || size > (1u << 24))
            return false;
        std::vector<uint8_t> directory(size);
        if (!Read(uint64_t(sector) * 2048, directory.data(), size))
            return false;
        uint32_t at = 0;
        while (at < size) {
            const uint8_t length = directory[at];
            if (length == 0) {   // the rest of the sector is padding
                at = (at / 2048 + 1) * 2048;
                continue;
            }
            if (at + length > size || length < 34)
                return false;
            const uint8_t* record = &directory[at];
            const uint8_t nameLength = record[32];
            const bool special = nameLength == 1 && (record[33] == 0 || record[33] == 1);
            if (!special) {
                Entry entry;
                std::wstring name;
                if (joliet) {
                    for (uint8_t i = 0; i + 1 < nameLength; i += 2)
                        name += wchar_t((record[33 + i] << 8) | record[34 + i]);
                } else {
                    name.assign(record + 33, record + 33 + nameLength);
                }
                entry.path = prefix + name;
                entry.sector = Little32(record + 2);
                entry.size = Little32(record + 10);
                entry.folder = (record[25] & 2) != 0;
                out.push_back(entry);
                if (entry.folder && !Walk(entry.sector, entry.size, entry.path + L"/", joliet, out, depth + 1))
                    return false;
            }
            at += length;
        }
        return true;
    }

    HANDLE m_file = INVALID_HANDLE_VALUE;
};

} // namespace IsoTesting
} // namespace PortableSafe
} // namespace Velmorak
