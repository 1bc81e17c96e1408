// Tests of the carrier type test and the capacity rule, on BMP, WAV and JPEG files made here.
#include "crypto/carriers/CarrierType.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/JpegCarrierFile.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption::Steganography;

namespace {

std::vector<uint8_t> WithByte(std::vector<uint8_t> v, size_t at, uint8_t value)
{
    v[at] = value;
    return v;
}

} // namespace

TEST(CarrierType, KindsAndCapacitiesOfBmpAndWavFiles)
{
    struct Row {
        const char* name;
        const wchar_t* file;
        std::vector<uint8_t> bytes;
        uint32_t kind;
        uint32_t capacity;
    };
    const uint32_t L = 1000064;
    const Row rows[] = {
        {"24-bit BMP", L"a.bmp", Bmp(L, 24), CARRIER_BMP24, 124969},
        {"extension in mixed case", L"a.bMp", Bmp(L, 24), CARRIER_BMP24, 124969},
        {"8-bit BMP, 256 colours", L"a.bmp", Bmp(L, 8, 40, 256), CARRIER_BMP8, (L - 1088) / 8 - 31},
        {"8-bit BMP, V5 header and 16 colours: pixels from 202", L"a.bmp", Bmp(L, 8, 124, 16), CARRIER_BMP8, (L - 1088) / 8 - 31},
        {"16-bit BMP: recognised, capacity by its own rule", L"a.bmp", Bmp(L, 16), CARRIER_BMP16, (L - 262208) / 16 - 31},
        {"compressed BMP", L"a.bmp", Bmp(L, 8, 40, 256, 1), CARRIER_BMP_COMPRESSED, 0},
        {"4-bit BMP", L"a.bmp", Bmp(L, 4, 40, 16), CARRIER_BMP_FEW_BITS, 0},
        {"32-bit BMP", L"a.bmp", Bmp(L, 32), CARRIER_NONE, 0},
        {"not starting with B", L"a.bmp", WithByte(Bmp(L, 24), 0, 'b'), CARRIER_NONE, 0},
        {"8-bit BMP not larger than its offset", L"a.bmp", Bmp(1088, 8, 40, 256), CARRIER_BMP8, 0},
        {"shorter than 100 bytes", L"a.bmp", Bmp(99, 24), CARRIER_NONE, 0},
        {"another extension after .bmp", L"a.bmp.txt", Bmp(L, 24), CARRIER_NONE, 0},
        {"8-bit WAV", L"a.wav", Wav(8, 400000), CARRIER_WAV8, (400044 - 65) / 8 - 31},
        {"16-bit WAV", L"a.WAV", Wav(16, 400000), CARRIER_WAV16, (400044 - 65) / 16 - 31},
        {"WAV with an 18-byte format and a fact chunk: samples from 58", L"a.wav",
         Wav(16, 400000, {{"fact", 4}}, {}, 18), CARRIER_WAV16, (400058 - 65) / 16 - 31},
        {"WAV, byte 8 not W", L"a.wav", WithByte(Wav(8, 4000), 8, 'w'), CARRIER_NONE, 0},
        {"24-bit WAV", L"a.wav", Wav(24, 4000), CARRIER_NONE, 0},
        {"WAV shorter than 100 bytes", L"a.wav", Wav(8, 40), CARRIER_NONE, 0},
    };
    CTestFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW path = folder / row.file;
        ASSERT_TRUE(WriteBytes(path, row.bytes));
        EXPECT_EQ(DetectCarrierType(path), row.kind);
        EXPECT_EQ(GetCarrierCapacity(path), row.capacity);
        DeleteFileW(MakeBackslashPath(path));
    }
}

TEST(CarrierType, RefusesFilesWhoseDataStartsBehindTheFixedOffset)
{
    // Hiding starts at a fixed offset; where the file's own pixels or samples begin later, or
    // other chunks follow the samples, it would flip header bits. Such files are no carriers.
    struct Row { const char* name; const wchar_t* file; std::vector<uint8_t> bytes; };
    const uint32_t L = 200000;
    const Row rows[] = {
        {"24-bit BMP with V4 header: pixels from 122", L"v4.bmp", Bmp(L, 24, 108)},
        {"24-bit BMP with V5 header: pixels from 138", L"v5.bmp", Bmp(L, 24, 124)},
        {"8-bit BMP with V5 header and 256 colours: pixels from 1162", L"v5p.bmp", Bmp(L, 8, 124, 256)},
        {"WAV with a LIST chunk before the samples", L"list.wav", Wav(16, L, {{"LIST", 26}})},
        {"WAV with a LIST chunk after the samples", L"tail.wav", Wav(16, L, {}, {{"LIST", 26}})},
        {"WAV whose first chunk is not the format", L"junk.wav", [] {
             std::vector<uint8_t> v = Wav(8, L);
             std::memcpy(v.data() + 12, "JUNK", 4);
             return v;
         }()},
    };
    CTestFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW path = folder / row.file;
        ASSERT_TRUE(WriteBytes(path, row.bytes));
        EXPECT_EQ(DetectCarrierType(path), CARRIER_NONE);
        EXPECT_EQ(GetCarrierCapacity(path), 0u);
    }
}

TEST(CarrierType, JpegByItsCoefficientsNotByItsName)
{
    CTestFolder folder;
    ASSERT_TRUE(WriteJpeg(folder / L"photo.JPG", 320, 240));
    EXPECT_EQ(DetectCarrierType(folder / L"photo.JPG"), CARRIER_JPEG);
    const uint32_t capacity = GetCarrierCapacity(folder / L"photo.JPG");
    EXPECT_GT(capacity, 500u);
    EXPECT_EQ(capacity, GetJPEGCapacity(folder / L"photo.JPG"));

    // the same bytes under other names, and other bytes under a JPEG name
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(folder / L"photo.JPG"), MakeBackslashPath(folder / L"photo.bmp"), FALSE));
    EXPECT_EQ(DetectCarrierType(folder / L"photo.bmp"), CARRIER_NONE);
    ASSERT_TRUE(WriteBytes(folder / L"garbage.jpg", Noise(5000, 3)));
    EXPECT_EQ(DetectCarrierType(folder / L"garbage.jpg"), CARRIER_NONE);
    EXPECT_EQ(GetCarrierCapacity(folder / L"garbage.jpg"), 0u);
    EXPECT_EQ(DetectCarrierType(folder / L"missing.jpg"), CARRIER_NONE);
    EXPECT_EQ(GetCarrierCapacity(folder / L"missing.bmp"), 0u);
}
