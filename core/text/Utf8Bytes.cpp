// Lossless UTF-8 bytes and text.
#include "core/text/Utf8Bytes.h"

namespace Velmorak {

namespace {

// The code point of the well-formed sequence at bytes[i] and its length, or 0 for a malformed one.
size_t DecodeOne(const std::string& bytes, size_t i, unsigned long& point)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t length;
    unsigned long minimum;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

void Append(std::string& out, unsigned long point)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

} // namespace

std::wstring TextFromUtf8Bytes(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        unsigned long point = 0;
        const size_t length = DecodeOne(bytes, i, point);
        if (!length) {
            text += wchar_t(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            text += wchar_t(0xD800 + (point >> 10));
            text += wchar_t(0xDC00 + (point & 0x3FF));
        } else {
            text += wchar_t(point);
        }
        i += length;
    }
    return text;
}

std::string Utf8BytesFromText(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned long unit = static_cast<unsigned long>(text[i]) & 0xFFFF;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const unsigned long low = static_cast<unsigned long>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Append(bytes, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xDC80 && unit <= 0xDCFF)
            bytes += char(unit - 0xDC00); // a byte that was no UTF-8
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            Append(bytes, 0xFFFD);
        else
            Append(bytes, unit);
    }
    return bytes;
}

} // namespace Velmorak
