// Carrier kinds, the type test and the capacity rule.
#include "crypto/carriers/CarrierType.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/carriers/BmpHeader.h"
#include "crypto/carriers/JpegCarrierFile.h"
#include "crypto/carriers/WavHeader.h"
#include <cstdio>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {

// The offsets are those stored carriers were written with (1088, not the 1078 of a 256-colour
// header; 64, not 54; 65, not 44); they hold for every file whose data starts no later.
const CCarrierLayout kLayouts[] = {
    {CARRIER_BMP8, 1088, 8, 8},
    {CARRIER_BMP24, 64, 8, 8},
    {CARRIER_WAV8, 65, 8, 8},
    {CARRIER_WAV16, 65, 16, 16},
    {CARRIER_BMP16, 262208, 0, 16},
};

const size_t kHeadBytes = 100;
// Header bytes the type test reads (the low bytes of little-endian fields).
const size_t kWavMarker = 8;        // 'W' of "WAVE"
const size_t kWavBitsPerSample = 34;
const size_t kBmpBitCount = 28;
const size_t kBmpCompression = 30;
// Bytes of capacity kept free at the end of every LSB carrier.
const int64_t kCapacityReserve = 31;

uint32_t BmpKind(const uint8_t* head)
{
    if (head[0] != 'B')
        return CARRIER_NONE;
    if (head[kBmpCompression] != 0)
        return CARRIER_BMP_COMPRESSED;
    const uint8_t bits = head[kBmpBitCount];
    if (bits < 8)
        return CARRIER_BMP_FEW_BITS;
    switch (bits) {
    case 8: return CARRIER_BMP8;
    case 16: return CARRIER_BMP16;
    case 24: return CARRIER_BMP24;
    default: return CARRIER_NONE;
    }
}

uint32_t WavKind(const uint8_t* head)
{
    if (head[kWavMarker] != 'W')
        return CARRIER_NONE;
    switch (head[kWavBitsPerSample]) {
    case 8: return CARRIER_WAV8;
    case 16: return CARRIER_WAV16;
    default: return CARRIER_NONE;
    }
}

// Whether hiding from the kind's offset to the end of the file touches only pixels or samples.
bool DataCoversLayout(uint32_t kind, const uint8_t* head, uint64_t fileSize)
{
    const CCarrierLayout* layout = GetCarrierLayout(kind);
    if (kind == CARRIER_BMP8 || kind == CARRIER_BMP24) {
        const uint64_t start = GetBmpPixelDataStart(head, kHeadBytes);
        return start != 0 && start <= layout->dataOffset;
    }
    CWavSampleRange samples;
    if (!FindWavSamples(head, kHeadBytes, fileSize, samples))
        return false;
    // a chunk after the samples would be changed as well; one pad byte is part of the data chunk
    return samples.formatFirst && samples.start <= layout->dataOffset && samples.end + 1 >= fileSize;
}

bool ReadHead(const wchar_t* path, uint8_t* head)
{
    FILE* file = _wfopen(MakeBackslashPath(path), L"rb");
    if (!file)
        return false;
    const bool complete = fread(head, 1, kHeadBytes, file) == kHeadBytes;
    fclose(file);
    return complete;
}

} // namespace

const CCarrierLayout* GetCarrierLayout(uint32_t kind)
{
    for (const CCarrierLayout& layout : kLayouts) {
        if (layout.kind == kind)
            return &layout;
    }
    return nullptr;
}

uint32_t DetectCarrierType(const wchar_t* path)
{
    if (!IsFile(path))
        return CARRIER_NONE;
    if (IsJPEGCarrier(path))
        return CARRIER_JPEG;
    const TStrW extension = GetFileExtension(path).ToUpper();
    const bool wav = extension == L"WAV";
    if (!wav && extension != L"BMP")
        return CARRIER_NONE;
    uint8_t head[kHeadBytes];
    if (!ReadHead(path, head))
        return CARRIER_NONE;
    const uint32_t kind = wav ? WavKind(head) : BmpKind(head);
    if (kind == CARRIER_NONE || kind == CARRIER_BMP16 || !GetCarrierLayout(kind))
        return kind;
    return DataCoversLayout(kind, head, GetFileSizeByPath(path)) ? kind : CARRIER_NONE;
}

uint32_t GetCarrierCapacity(const wchar_t* path)
{
    const uint64_t size = GetFileSizeByPath(path);
    if (size == 0)
        return 0;
    const uint32_t kind = DetectCarrierType(path);
    if (kind == CARRIER_JPEG)
        return GetJPEGCapacity(path);
    const CCarrierLayout* layout = GetCarrierLayout(kind);
    // the format counts with the low 32 bits of the size
    const uint32_t low = uint32_t(size);
    if (!layout || low <= layout->dataOffset)
        return 0;
    const int64_t capacity = int64_t((low - layout->dataOffset) / layout->divisor) - kCapacityReserve;
    return capacity >= 1 ? uint32_t(capacity) : 0;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
