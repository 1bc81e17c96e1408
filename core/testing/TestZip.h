// Test support: zip archives made at test time, stored or deflated with zlib.
#pragma once
#include <windows.h>
#include <zlib.h>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmorak {

struct CTestZipEntry {
    std::string name;   // a name ending in '/' is a directory entry
    std::string data;
    bool deflate;
};

namespace TestZipDetail {
inline void Put16(std::string& out, uint32_t v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); }
inline void Put32(std::string& out, uint32_t v) { Put16(out, v & 0xFFFF); Put16(out, v >> 16); }
inline std::string Deflate(const std::string& data)
{
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
} // namespace TestZipDetail

// The bytes of a zip archive holding the entries in order.
inline std::string MakeTestZip(const std::vector<CTestZipEntry>& entries)
{
    using namespace TestZipDetail;
    std::string zip, central;
    for (const CTestZipEntry& e : entries) {
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        std::string packed = e.deflate ? Deflate(e.data) : e.data;
        uint32_t method = e.deflate ? 8 : 0;
        uint32_t offset = uint32_t(zip.size());
        Put32(zip, 0x04034b50); Put16(zip, 20); Put16(zip, 0); Put16(zip, method); Put16(zip, 0); Put16(zip, 0x21);
        Put32(zip, crc); Put32(zip, uint32_t(packed.size())); Put32(zip, uint32_t(e.data.size()));
        Put16(zip, uint32_t(e.name.size())); Put16(zip, 0);
        zip += e.name + packed;
        Put32(central, 0x02014b50); Put16(central, 20); Put16(central, 20); Put16(central, 0); Put16(central, method);
        Put16(central, 0); Put16(central, 0x21); Put32(central, crc); Put32(central, uint32_t(packed.size()));
        Put32(central, uint32_t(e.data.size())); Put16(central, uint32_t(e.name.size())); Put16(central, 0);
        Put16(central, 0); Put16(central, 0); Put16(central, 0);
        Put32(central, e.name.empty() || e.name.back() != '/' ? 0 : 0x10); Put32(central, offset);
        central += e.name;
    }
    uint32_t centralOffset = uint32_t(zip.size());
    zip += central;
    Put32(zip, 0x06054b50); Put16(zip, 0); Put16(zip, 0); Put16(zip, uint32_t(entries.size()));
    Put16(zip, uint32_t(entries.size())); Put32(zip, uint32_t(central.size())); Put32(zip, centralOffset); Put16(zip, 0);
    return zip;
}

// Writes bytes to a file ('/' or '\' form), creating or replacing it.
inline bool WriteTestFile(const wchar_t* path, const std::string& bytes)
{
    std::wstring native(path);
    for (wchar_t& c : native)
        if (c == L'/')
            c = L'\\';
    HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

} // namespace Velmorak
