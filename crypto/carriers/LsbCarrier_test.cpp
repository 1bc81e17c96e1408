// Tests of the LSB carriers driven as the carrier container drives them: the carrier header at
// one bit per element, the payload limits, the payload in cells; and back. Also what a failure
// leaves behind: nothing, the carrier stays as it was.
#include "crypto/carriers/LsbKindCarriers.h"
#include "core/files/FileInfo.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption::Steganography;

namespace {

const uint32_t kHeader = 24;

template <class CARRIER>
int WriteStream(CARRIER& c, const std::vector<uint8_t>& stream, uint32_t capacity, size_t declared = 0)
{
    if (!declared)
        declared = stream.size();
    for (uint32_t i = 0; i < kHeader; i += 8) {
        if (int r = c.Write(stream.data() + i, 8))
            return r;
    }
    if (int r = c.SetPayloadLimits(capacity - kHeader, uint32_t(declared - kHeader)))
        return r;
    for (size_t at = kHeader; at < stream.size(); at += 777) {
        const uint32_t n = uint32_t(stream.size() - at < 777 ? stream.size() - at : 777);
        if (int r = c.Write(stream.data() + at, n))
            return r;
    }
    return 0;
}

template <class CARRIER>
int ReadStream(const wchar_t* path, uint32_t capacity, std::vector<uint8_t>& out, size_t size)
{
    CARRIER c;
    int r = c.Open(2, path, nullptr);
    out.assign(size, 0);
    for (uint32_t i = 0; r == 0 && i < kHeader; i += 8)
        r = c.Read(out.data() + i, 8);
    if (r == 0)
        r = c.SetPayloadLimits(capacity - kHeader, uint32_t(size - kHeader));
    if (r == 0)
        r = c.Read(out.data() + kHeader, uint32_t(size - kHeader));
    EXPECT_EQ(c.Close(), 0);
    return r;
}

// Files beside the carrier other than the carrier itself.
int CountSiblings(const CTestFolder& folder)
{
    return CountFiles(folder / L"*.tmp");
}

struct CKindCase {
    const char* name;
    uint32_t kind;
    std::vector<uint8_t> file;
};

// Writes, reads back, and checks which bytes changed: none before the data offset, only the
// lowest bit of elements (every step-th byte from the offset) after it.
template <class CARRIER>
void RoundTrip(const CKindCase& row, size_t payload)
{
    SCOPED_TRACE(testing::Message() << row.name << ", payload " << payload);
    CTestFolder folder;
    const TStrW path = folder / (row.kind >> 16 == 1 ? L"c.bmp" : L"c.wav");
    ASSERT_TRUE(WriteBytes(path, row.file));
    ASSERT_EQ(DetectCarrierType(path), row.kind);
    const uint32_t capacity = GetCarrierCapacity(path);
    const std::vector<uint8_t> stream = Noise(kHeader + payload, unsigned(payload));
    {
        CARRIER c;
        ASSERT_EQ(c.Open(1, path, nullptr), 0);
        ASSERT_EQ(WriteStream(c, stream, capacity), 0);
        ASSERT_EQ(c.Close(), 0);
    }
    EXPECT_EQ(CountSiblings(folder), 0);
    const std::vector<uint8_t> after = ReadBytes(path);
    ASSERT_EQ(after.size(), row.file.size());
    const CCarrierLayout* layout = GetCarrierLayout(row.kind);
    const unsigned step = layout->bitsPerSample / 8;
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == row.file[i])
            continue;
        ++changed;
        ASSERT_GE(i, layout->dataOffset) << i;
        ASSERT_EQ((i - layout->dataOffset) % step, 0u) << i;
        ASSERT_EQ(after[i] ^ row.file[i], 1) << i;
    }
    EXPECT_GT(changed, 0u);
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadStream<CARRIER>(path, capacity, back, stream.size()), 0);
    EXPECT_EQ(back, stream);
}

} // namespace

TEST(LsbCarrier, EveryKindRoundTripsAtSeveralCellSizes)
{
    const CKindCase bmp8{"8-bit BMP", CARRIER_BMP8, Bmp(300000, 8, 40, 256)};
    const CKindCase bmp24{"24-bit BMP", CARRIER_BMP24, Bmp(300000, 24)};
    const CKindCase wav8{"8-bit WAV", CARRIER_WAV8, Wav(8, 300000)};
    const CKindCase wav16{"16-bit WAV", CARRIER_WAV16, Wav(16, 300000)};
    // from a large cell (k near 16) to the fullest the margin allows (k = 1)
    for (size_t payload : {size_t(0), size_t(1), size_t(1000), size_t(30000)}) {
        RoundTrip<CBMP8CarrierDataContainer>(bmp8, payload);
        RoundTrip<CBMP24CarrierDataContainer>(bmp24, payload);
        RoundTrip<CWAV8CarrierDataContainer>(wav8, payload);
    }
    // 16-bit WAV: (300044 - 65) / 16 - 31 = 18717 bytes of capacity
    for (size_t payload : {size_t(1), size_t(1000), size_t(16000)})
        RoundTrip<CWAV16CarrierDataContainer>(wav16, payload);
}

TEST(LsbCarrier, HeaderTakesTheFirst192ElementsOneBitEach)
{
    CTestFolder folder;
    const TStrW path = folder / L"h.bmp";
    const std::vector<uint8_t> file = Bmp(100000, 24);
    ASSERT_TRUE(WriteBytes(path, file));
    std::vector<uint8_t> header(kHeader);
    for (uint32_t i = 0; i < kHeader; ++i)
        header[i] = uint8_t(i * 37 + 1);
    CBMP24CarrierDataContainer c;
    ASSERT_EQ(c.Open(1, path, nullptr), 0);
    ASSERT_EQ(c.Write(header.data(), kHeader), 0);
    ASSERT_EQ(c.SetPayloadLimits(GetCarrierCapacity(path) - kHeader, 0), 0);
    ASSERT_EQ(c.Close(), 0);
    const std::vector<uint8_t> after = ReadBytes(path);
    for (uint32_t t = 0; t < 8 * kHeader; ++t)
        ASSERT_EQ(after[64 + t] & 1, (header[t / 8] >> (t % 8)) & 1) << t;
    // an empty payload adds nothing after the header
    for (size_t i = 64 + 8 * kHeader; i < after.size(); ++i)
        ASSERT_EQ(after[i], file[i]) << i;
}

TEST(LsbCarrier, ReadOnlyCarrierKeepsAttributesAndTimes)
{
    CTestFolder folder;
    const TStrW path = folder / L"ro.bmp";
    const std::vector<uint8_t> file = Bmp(100000, 24);
    ASSERT_TRUE(WriteBytes(path, file));
    // times well in the past, so that a rewrite would show
    HANDLE h = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const FILETIME past = {0x33333300, 0x01D20000};
    ASSERT_TRUE(SetFileTime(h, &past, &past, &past));
    CloseHandle(h);
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(path), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    WIN32_FILE_ATTRIBUTE_DATA before, after;
    ASSERT_TRUE(GetFileAttributesExW(MakeBackslashPath(path), GetFileExInfoStandard, &before));

    const std::vector<uint8_t> stream = Noise(kHeader + 500, 3);
    {
        CBMP24CarrierDataContainer c;
        ASSERT_EQ(c.Open(1, path, nullptr), 0);
        ASSERT_EQ(WriteStream(c, stream, GetCarrierCapacity(path)), 0);
        ASSERT_EQ(c.Close(), 0);
    }
    ASSERT_TRUE(GetFileAttributesExW(MakeBackslashPath(path), GetFileExInfoStandard, &after));
    EXPECT_EQ(after.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(CompareFileTime(&after.ftCreationTime, &before.ftCreationTime), 0);
    EXPECT_EQ(CompareFileTime(&after.ftLastAccessTime, &before.ftLastAccessTime), 0);
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &past), 0);
    EXPECT_NE(ReadBytes(path), file);
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadStream<CBMP24CarrierDataContainer>(path, GetCarrierCapacity(path), back, stream.size()), 0);
    EXPECT_EQ(back, stream);
    EXPECT_EQ(CountSiblings(folder), 0);
}

TEST(LsbCarrier, FailuresLeaveTheCarrierAsItWas)
{
    CTestFolder folder;
    const TStrW path = folder / L"f.wav";
    const std::vector<uint8_t> file = Wav(8, 50000);
    ASSERT_TRUE(WriteBytes(path, file));
    const uint32_t capacity = GetCarrierCapacity(path);
    struct Row { const char* name; size_t sent, declared; uint32_t claimedCapacity; int write, close; };
    const Row rows[] = {
        // the stream stops one byte short of what the header announced
        {"short stream", kHeader + 999, kHeader + 1000, capacity, 0, RESULT_DATA_INTEGRITY},
        // no cell size leaves a buffer of margin: refused at the limits
        {"no margin", kHeader + 10, capacity - 31, capacity, RESULT_CARRIER_CAPACITY_LOW, RESULT_CARRIER_CAPACITY_LOW},
        // a capacity the file does not have gives cells of 65535 bytes: the payload stays in
        // the buffer, and the final flush at Close runs past the end of the file and must be
        // reported, not taken for success
        {"final flush fails", kHeader + 20, kHeader + 20, 40 * capacity, 0, RESULT_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWAV8CarrierDataContainer c;
        ASSERT_EQ(c.Open(1, path, nullptr), 0);
        EXPECT_EQ(WriteStream(c, Noise(row.sent, 4), row.claimedCapacity, row.declared), row.write);
        EXPECT_EQ(c.Close(), row.close);
        EXPECT_EQ(ReadBytes(path), file);
        EXPECT_EQ(CountSiblings(folder), 0);
    }
}

TEST(LsbCarrier, ModesAndMissingFiles)
{
    CTestFolder folder;
    const TStrW path = folder / L"m.bmp";
    ASSERT_TRUE(WriteBytes(path, Bmp(10000, 24)));
    uint8_t byte = 0;
    {
        CBMP24CarrierDataContainer c;
        EXPECT_EQ(c.Open(3, path, nullptr), RESULT_WRONG_MODE);
        EXPECT_EQ(c.Open(1, folder / L"missing.bmp", nullptr), RESULT_ERROR);
        EXPECT_EQ(c.Open(2, folder / L"missing.bmp", nullptr), RESULT_ERROR);
    }
    {
        CBMP24CarrierDataContainer c;
        ASSERT_EQ(c.Open(2, path, nullptr), 0);
        EXPECT_EQ(c.Write(&byte, 1), RESULT_WRONG_MODE);
        EXPECT_EQ(c.Close(), 0);
    }
    {
        // reading past the end of the carrier fails, and keeps failing
        CBMP24CarrierDataContainer c;
        ASSERT_EQ(c.Open(2, path, nullptr), 0);
        std::vector<uint8_t> all(10000);
        EXPECT_EQ(c.Read(all.data(), uint32_t(all.size())), RESULT_ERROR);
        EXPECT_EQ(c.Read(&byte, 1), RESULT_ERROR);
        EXPECT_EQ(c.Close(), 0);
    }
    EXPECT_EQ(CountSiblings(folder), 0);
}
