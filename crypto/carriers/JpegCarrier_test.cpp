// Tests of the JPEG carrier driven as the carrier container drives it: the 24-byte carrier
// header in three parts, the payload limits, the payload; and back.
#include "crypto/carriers/JpegCarrier.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/jpeg/F5.h"
#include "crypto/carriers/JpegCarrierFile.h"
#include "crypto/jpeg/JpegCoefficientTable.h"
#include "crypto/jpeg/JpegHandle.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption::Steganography;

namespace {

const uint32_t kJpegHeader = 24;

// Files in the folder that TMP names whose names start with the carrier's name.
int CountTempFiles(const wchar_t* carrierName)
{
    wchar_t tmp[MAX_PATH];
    GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
    return CountFiles(MakeSlashDirectoryPath(tmp) + carrierName + L"*");
}

// The stream as the carrier container sends it: header parts, limits, payload in pieces.
// declared: the stream size the limits announce (0: the size of `stream`).
int WriteStream(CJPGCarrierDataContainer& c, const std::vector<uint8_t>& stream, uint32_t capacity, size_t declared = 0)
{
    const uint32_t piece = 1000;
    if (!declared)
        declared = stream.size();
    for (uint32_t i = 0; i < kJpegHeader; i += 8) {
        const int r = c.Write(stream.data() + i, 8);
        if (r)
            return r;
    }
    const int limits = c.SetPayloadLimits(capacity - kJpegHeader, uint32_t(declared) - kJpegHeader);
    if (limits)
        return limits;
    for (size_t at = kJpegHeader; at < stream.size(); at += piece) {
        const uint32_t n = uint32_t(stream.size() - at < piece ? stream.size() - at : piece);
        const int r = c.Write(stream.data() + at, n);
        if (r)
            return r;
    }
    return 0;
}

int ReadStream(const wchar_t* path, const wchar_t* password, std::vector<uint8_t>& out, size_t size)
{
    CJPGCarrierDataContainer c;
    int r = c.Open(2, path, password, nullptr);
    out.assign(size, 0);
    for (uint32_t i = 0; r == 0 && i < kJpegHeader; i += 8)
        r = c.Read(out.data() + i, 8);
    if (r == 0)
        r = c.SetPayloadLimits(0, uint32_t(size - kJpegHeader));
    if (r == 0)
        r = c.Read(out.data() + kJpegHeader, uint32_t(size - kJpegHeader));
    if (r == 0 && c.GetState() != CJPGCarrierDataContainer::STATE_FINISHED)
        r = -1;
    if (r == 0) {
        uint8_t extra;
        EXPECT_EQ(c.Read(&extra, 1), RESULT_CARRIER_CAPACITY_LOW);
    }
    EXPECT_EQ(c.Close(), 0);
    return r;
}

struct CCover {
    CTestFolder folder;
    TStrW path;
    std::vector<uint8_t> original;
    std::vector<std::string> markers;
    uint32_t capacity = 0;
    explicit CCover(const wchar_t* name = L"cover.jpg", unsigned w = 320, unsigned h = 240)
    {
        path = folder / name;
        EXPECT_TRUE(WriteJpeg(path, w, h));
        original = ReadBytes(path);
        markers = DecodeJpeg(path).markers;
        capacity = GetJPEGCapacity(path);
    }
    bool Unchanged() const { return ReadBytes(path) == original; }
};

} // namespace

TEST(JpegCarrier, WritesAndReadsBackKeepingMarkers)
{
    CCover cover(L"roundtrip.jpg");
    ASSERT_GT(cover.capacity, 1000u);
    ASSERT_EQ(cover.markers.size(), 3u);   // JFIF, comment, APP1
    // the smallest stream, a middle one, and the largest that fits: Q - 52 payload bytes
    for (uint32_t size : {kJpegHeader + 1, kJpegHeader + 500, cover.capacity - 52 + kJpegHeader}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> stream = Noise(size, size);
        {
            CJPGCarrierDataContainer c;
            ASSERT_EQ(c.Open(1, cover.path, L"pass word", nullptr), 0);
            EXPECT_EQ(CountTempFiles(L"roundtrip.jpg"), 1);
            ASSERT_EQ(WriteStream(c, stream, cover.capacity), 0);
            EXPECT_EQ(c.GetState(), CJPGCarrierDataContainer::STATE_FINISHED);
            EXPECT_EQ(c.Close(), 0);
        }
        EXPECT_EQ(CountTempFiles(L"roundtrip.jpg"), 0);
        const CDecodedJpeg decoded = DecodeJpeg(cover.path);
        EXPECT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.width, 320u);
        EXPECT_EQ(decoded.markers, cover.markers);
        std::vector<uint8_t> back;
        ASSERT_EQ(ReadStream(cover.path, L"pass word", back, size), 0);
        EXPECT_EQ(back, stream);
    }
}

TEST(JpegCarrier, CarrierUntouchedUntilTheLastByte)
{
    CCover cover(L"partial.jpg");
    const std::vector<uint8_t> stream = Noise(kJpegHeader + 400, 1);
    CJPGCarrierDataContainer c;
    ASSERT_EQ(c.Open(1, cover.path, L"pw", nullptr), 0);
    ASSERT_EQ(WriteStream(c, std::vector<uint8_t>(stream.begin(), stream.end() - 1), cover.capacity, stream.size()), 0);
    EXPECT_TRUE(cover.Unchanged());
    // the stream stopped one byte short: nothing happens to the carrier, and Close says so
    EXPECT_EQ(c.Close(), RESULT_DATA_INTEGRITY);
    EXPECT_TRUE(cover.Unchanged());
    EXPECT_EQ(CountTempFiles(L"partial.jpg"), 0);
}

TEST(JpegCarrier, FailuresLeaveTheCarrierUnchanged)
{
    CCover cover(L"fail.jpg");
    const uint32_t Q = cover.capacity;
    struct Row { const char* name; uint32_t payload; int expected; };
    // Q - 51 passes the container's capacity check but not F5's status check
    const Row rows[] = {{"one byte more than fits", Q - 51, RESULT_CARRIER_CAPACITY_LOW},
                        {"the whole capacity", Q - 24, RESULT_CARRIER_CAPACITY_LOW}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJPGCarrierDataContainer c;
        ASSERT_EQ(c.Open(1, cover.path, L"pw", nullptr), 0);
        EXPECT_EQ(WriteStream(c, Noise(kJpegHeader + row.payload, 2), Q), row.expected);
        EXPECT_EQ(c.Close(), row.expected);
        EXPECT_TRUE(cover.Unchanged());
        EXPECT_EQ(CountTempFiles(L"fail.jpg"), 0);
    }
    {
        SCOPED_TRACE("payload before the limits");
        CJPGCarrierDataContainer c;
        ASSERT_EQ(c.Open(1, cover.path, L"pw", nullptr), 0);
        const std::vector<uint8_t> bytes = Noise(40, 3);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(c.Write(bytes.data(), 8), 0);
        EXPECT_EQ(c.GetState(), CJPGCarrierDataContainer::STATE_HEADER_COMPLETE);
        EXPECT_EQ(c.Write(bytes.data(), 8), RESULT_FATAL_ERROR);
        EXPECT_EQ(c.Close(), RESULT_FATAL_ERROR);
        EXPECT_TRUE(cover.Unchanged());
    }
    {
        SCOPED_TRACE("read-only carrier");
        ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(cover.path), FILE_ATTRIBUTE_READONLY));
        CJPGCarrierDataContainer c;
        ASSERT_EQ(c.Open(1, cover.path, L"pw", nullptr), 0);
        EXPECT_EQ(WriteStream(c, Noise(kJpegHeader + 100, 4), Q), RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(c.Close(), RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(CountTempFiles(L"fail.jpg"), 0);
        ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(cover.path), FILE_ATTRIBUTE_NORMAL));
        EXPECT_TRUE(cover.Unchanged());
    }
}

TEST(JpegCarrier, OpenFailures)
{
    CTestFolder folder;
    ASSERT_TRUE(WriteBytes(folder / L"garbage.jpg", Noise(4000, 5)));
    ASSERT_TRUE(WriteJpeg(folder / L"good.jpg", 64, 64));
    struct Row { const char* name; int mode; TStrW path; int expected; };
    const Row rows[] = {
        {"a missing carrier", 1, folder / L"missing.jpg", RESULT_FILE_NOTFOUND},
        {"no JPEG, writing", 1, folder / L"garbage.jpg", RESULT_FORMAT_INVALID},
        {"no JPEG, reading", 2, folder / L"garbage.jpg", RESULT_FORMAT_INVALID},
        {"mode 3", 3, folder / L"good.jpg", RESULT_WRONG_MODE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CJPGCarrierDataContainer c;
        EXPECT_EQ(c.Open(row.mode, row.path, L"pw", nullptr), row.expected);
        (void)c.Close();
        EXPECT_EQ(CountTempFiles(L"garbage.jpg"), 0);
    }
}

TEST(JpegCarrier, KeyIsTheLowBytesOfTheFirstTwentyCharacters)
{
    CCover cover(L"key.jpg");
    const std::vector<uint8_t> stream = Noise(kJpegHeader + 200, 6);
    {
        CJPGCarrierDataContainer c;
        ASSERT_EQ(c.Open(1, cover.path, L"abcdefghijklmnopqrst-tail", nullptr), 0);
        ASSERT_EQ(WriteStream(c, stream, cover.capacity), 0);
        ASSERT_EQ(c.Close(), 0);
    }
    struct Row { const char* name; const wchar_t* password; int expected; };
    const Row rows[] = {
        {"same first twenty characters", L"abcdefghijklmnopqrst-other", 0},
        {"same low bytes (U+0161 is 0x61 low)", L"\x0161" L"bcdefghijklmnopqrst", 0},
        {"one character differs", L"abcdefghijklmnopqrsT", RESULT_CARRIER_NO_VALID_DATA},
        {"shorter", L"abcdefghijklmnopqrs", RESULT_CARRIER_NO_VALID_DATA},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> back;
        EXPECT_EQ(ReadStream(cover.path, row.password, back, stream.size()), row.expected);
        if (row.expected == 0) {
            EXPECT_EQ(back, stream);
        }
    }
}

TEST(JpegCarrier, RefusesAWriteThatWouldNotReadBack)
{
    // 'é' (0xE9, odd and above 127) makes a stage of the coefficient order -1: the order then
    // visits indices twice, and for this cover and stream F5 reports success while the stream
    // does not read back. The carrier must refuse the write and stay as it was.
    CCover cover(L"revisit.jpg");
    const std::vector<uint8_t> stream = Noise(kJpegHeader + 10, 7);
    const wchar_t* password = L"caf\x00e9 au lait";
    {
        JPGSourceHandle source(cover.path);
        CJpegCoefficientTable table;
        ASSERT_EQ(source.Open(), 0);
        ASSERT_EQ(source.ReadCoefficients(&table), 0);
        uint8_t key[F5::KeySize] = {};
        for (size_t i = 0; password[i] && i < F5::KeySize; ++i)
            key[i] = uint8_t(password[i]);
        F5 f5(table, key);
        f5.SetCapacity(8 * uint64_t(cover.capacity));
        ASSERT_EQ(f5.EmbedKeyCheck(key), 0);
        ASSERT_EQ(f5.EmbedStatus(uint32_t(stream.size())), 0);
        ASSERT_EQ(f5.Embed(stream.data(), uint32_t(stream.size())), 0);
        ASSERT_NE(F5VerifyEmbedded(table, key, stream.data(), uint32_t(stream.size())), 0)
            << "the case no longer shows the fault; pick another password";
    }
    CJPGCarrierDataContainer c;
    ASSERT_EQ(c.Open(1, cover.path, password, nullptr), 0);
    EXPECT_EQ(WriteStream(c, stream, cover.capacity), RESULT_CARRIER_CAPACITY_LOW);
    EXPECT_EQ(c.Close(), RESULT_CARRIER_CAPACITY_LOW);
    EXPECT_TRUE(cover.Unchanged());
    EXPECT_EQ(CountTempFiles(L"revisit.jpg"), 0);

    // the same stream with a password of plain letters goes in and comes back
    CJPGCarrierDataContainer plain;
    ASSERT_EQ(plain.Open(1, cover.path, L"cafe au lait", nullptr), 0);
    ASSERT_EQ(WriteStream(plain, stream, cover.capacity), 0);
    ASSERT_EQ(plain.Close(), 0);
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadStream(cover.path, L"cafe au lait", back, stream.size()), 0);
    EXPECT_EQ(back, stream);
}
