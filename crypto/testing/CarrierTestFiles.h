// Carrier files made by the tests themselves: BMP and WAV files with chosen headers and chunks,
// and photo-like JPEGs written and decoded with libjpeg. Test code only.
#pragma once
#include "core/files/Path.h"
#include "core/text/Str.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

namespace Velmorak {
namespace CarrierTestFiles {

inline void PutLe(std::vector<uint8_t>& v, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v[at + i] = uint8_t(value >> (8 * i));
}

inline std::vector<uint8_t> Noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// A BMP of `fileSize` bytes: the file header, an information header of `infoSize` bytes
// (40 info, 108 V4, 124 V5), `paletteColours` palette entries, then pixel bytes to the end.
inline std::vector<uint8_t> Bmp(uint32_t fileSize, int bits, uint32_t infoSize = 40, uint32_t paletteColours = 0,
                                uint32_t compression = 0)
{
    std::vector<uint8_t> v = Noise(fileSize, fileSize + bits);
    const uint32_t pixels = 14 + infoSize + 4 * paletteColours;
    std::memset(v.data(), 0, pixels < fileSize ? pixels : fileSize);
    v[0] = 'B';
    v[1] = 'M';
    PutLe(v, 2, fileSize, 4);
    PutLe(v, 10, pixels, 4);
    PutLe(v, 14, infoSize, 4);
    PutLe(v, 18, 100, 4);
    PutLe(v, 22, 100, 4);
    PutLe(v, 26, 1, 2);
    PutLe(v, 28, uint32_t(bits), 2);
    PutLe(v, 30, compression, 4);
    return v;
}

struct CChunk {
    std::string id;
    uint32_t size;
};

// A WAV: "RIFF", "WAVE", a "fmt " chunk of `formatSize` bytes (16 or 18), the chunks `before`,
// "data" with `samples` bytes, then the chunks `after`.
inline std::vector<uint8_t> Wav(int bits, uint32_t samples, std::vector<CChunk> before = {},
                                std::vector<CChunk> after = {}, uint32_t formatSize = 16)
{
    std::vector<uint8_t> v(12);
    std::memcpy(v.data(), "RIFF", 4);
    std::memcpy(v.data() + 8, "WAVE", 4);
    auto chunk = [&v](const std::string& id, uint32_t size, unsigned seed) {
        const size_t at = v.size();
        const std::vector<uint8_t> body = Noise(size + (size & 1), seed);
        v.resize(at + 8);
        std::memcpy(v.data() + at, id.data(), 4);
        PutLe(v, at + 4, size, 4);
        v.insert(v.end(), body.begin(), body.end());
        return at + 8;
    };
    const size_t format = chunk("fmt ", formatSize, 0);
    PutLe(v, format, 1, 2);
    PutLe(v, format + 2, 1, 2);
    PutLe(v, format + 4, 8000, 4);
    PutLe(v, format + 8, 8000 * bits / 8, 4);
    PutLe(v, format + 12, bits / 8, 2);
    PutLe(v, format + 14, uint32_t(bits), 2);
    for (const CChunk& c : before)
        chunk(c.id, c.size, 1);
    chunk("data", samples, 2);
    for (const CChunk& c : after)
        chunk(c.id, c.size, 3);
    PutLe(v, 4, uint32_t(v.size() - 8), 4);
    return v;
}

inline bool WriteBytes(const wchar_t* path, const std::vector<uint8_t>& bytes)
{
    FILE* f = _wfopen(MakeBackslashPath(path), L"wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> ReadBytes(const wchar_t* path)
{
    std::vector<uint8_t> v;
    FILE* f = _wfopen(MakeBackslashPath(path), L"rb");
    if (!f)
        return v;
    uint8_t block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        v.insert(v.end(), block, block + n);
    fclose(f);
    return v;
}

// Files and folders matching a pattern ('/' form, wildcards in the name), "." and ".." aside.
inline int CountFiles(const wchar_t* pattern)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(pattern), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        n += wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..");
    while (FindNextFileW(find, &data));
    FindClose(find);
    return n;
}

struct CJpegFailure {
    int code;
};
[[noreturn]] inline void ThrowJpegFailure(j_common_ptr object)
{
    throw CJpegFailure{object->err->msg_code};
}

// A photo-like JPEG (smooth shapes, texture, noise) with a comment and an APP1 marker, 4:2:0.
inline bool WriteJpeg(const wchar_t* path, unsigned width, unsigned height, int quality = 85, unsigned seed = 1)
{
    FILE* f = _wfopen(MakeBackslashPath(path), L"wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegFailure;
    bool ok = true;
    try {
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = width;
        c.image_height = height;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, quality, TRUE);
        jpeg_start_compress(&c, TRUE);
        const char comment[] = "carrier test comment";
        jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment), sizeof comment - 1);
        const char exif[] = "Exif\0\0test-app1-payload";
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif), sizeof exif - 1);
        std::mt19937 rng(seed);
        std::vector<JSAMPLE> row(size_t(width) * 3);
        while (c.next_scanline < height) {
            const unsigned y = c.next_scanline;
            for (unsigned x = 0; x < width; ++x) {
                const int shape = ((x / 37 + y / 23) % 5) * 30;
                const int texture = int((x * 7 + y * 13) % 41);
                const int noise = int(rng() % 25);
                row[3 * x] = JSAMPLE((shape + texture + noise + x / 3) & 0xFF);
                row[3 * x + 1] = JSAMPLE((shape * 2 + noise + y / 4) & 0xFF);
                row[3 * x + 2] = JSAMPLE((200 - shape + texture + noise) & 0xFF);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&c, rows, 1);
        }
        jpeg_finish_compress(&c);
    } catch (const CJpegFailure&) {
        ok = false;
    }
    jpeg_destroy_compress(&c);
    return fclose(f) == 0 && ok;
}

struct CDecodedJpeg {
    bool ok = false;
    unsigned width = 0, height = 0;
    std::vector<std::string> markers;   // COM and APPn markers: marker number and data
};

// Decodes every pixel, as a viewer would; ok is false on any library error or warning.
inline CDecodedJpeg DecodeJpeg(const wchar_t* path)
{
    CDecodedJpeg out;
    FILE* f = _wfopen(MakeBackslashPath(path), L"rb");
    if (!f)
        return out;
    jpeg_decompress_struct d;
    jpeg_error_mgr errors;
    d.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegFailure;
    try {
        jpeg_create_decompress(&d);
        jpeg_stdio_src(&d, f);
        jpeg_save_markers(&d, JPEG_COM, 0xFFFF);
        for (int i = 0; i < 16; ++i)
            jpeg_save_markers(&d, JPEG_APP0 + i, 0xFFFF);
        jpeg_read_header(&d, TRUE);
        for (jpeg_saved_marker_ptr m = d.marker_list; m; m = m->next)
            out.markers.push_back(std::to_string(m->marker) + ":" + std::string(reinterpret_cast<char*>(m->data), m->data_length));
        jpeg_start_decompress(&d);
        std::vector<JSAMPLE> row(size_t(d.output_width) * d.output_components);
        while (d.output_scanline < d.output_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&d, rows, 1);
        }
        jpeg_finish_decompress(&d);
        out.width = d.output_width;
        out.height = d.output_height;
        out.ok = errors.num_warnings == 0;
    } catch (const CJpegFailure&) {
        out.ok = false;
    }
    jpeg_destroy_decompress(&d);
    fclose(f);
    return out;
}

} // namespace CarrierTestFiles
} // namespace Velmorak
