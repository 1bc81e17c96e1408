// End to end: a folder packed by the encrypted-file object into BMP, WAV and JPEG carriers and
// unpacked again, through the whole chain (compression, Blowfish, carrier header, carrier).
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/testing/TestPassword.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption;
using namespace Velmorak::Encryption::Steganography;

namespace {

// The files the tests hide: a text, and random bytes in a subfolder.
struct CWorkFiles {
    std::vector<uint8_t> text = std::vector<uint8_t>(6000, 's');
    std::vector<uint8_t> key = Noise(1500, 11);
    bool PutInto(const TStrW& folder) const
    {
        return WriteBytes(folder + L"secret.txt", text) && CreateDirectoryW(MakeBackslashPath(folder + L"sub"), nullptr) &&
               WriteBytes(folder + L"sub/key.bin", key);
    }
    void ExpectIn(const TStrW& folder) const
    {
        EXPECT_EQ(ReadBytes(folder + L"secret.txt"), text);
        EXPECT_EQ(ReadBytes(folder + L"sub/key.bin"), key);
    }
};

int Pack(const wchar_t* carrier, const wchar_t* password, const std::vector<uint8_t>* extra = nullptr)
{
    QALT writer;
    if (writer.Open(L"") != RESULT_SUCCESS || !CWorkFiles().PutInto(writer.GetWorkFolder()))
        return -1;
    if (extra && !WriteBytes(writer.GetWorkFolder() + L"extra.bin", *extra))
        return -1;
    const int r = writer.Write(carrier, TestPassword(password), nullptr);
    EXPECT_EQ(writer.Close(nullptr), RESULT_SUCCESS);
    return r;
}

int Unpack(const wchar_t* carrier, const wchar_t* password, bool expectFiles)
{
    QALT reader;
    if (reader.Open(L"") != RESULT_SUCCESS)
        return -1;
    int r = reader.SetTarget(carrier);
    if (r == RESULT_SUCCESS)
        r = reader.SetPassword(TestPassword(password));
    if (r == RESULT_SUCCESS)
        r = reader.TransferContainer(CONTAINER_READING, nullptr);
    if (r == RESULT_SUCCESS && expectFiles)
        CWorkFiles().ExpectIn(reader.GetWorkFolder());
    EXPECT_EQ(reader.Close(nullptr), RESULT_SUCCESS);
    return r;
}

struct CKindRow {
    const char* name;
    const wchar_t* file;
    uint32_t kind;
    std::vector<uint8_t> bytes;   // empty: a JPEG made by the test
};

} // namespace

TEST(CarrierRoundTrip, LsbCarriersKeepSizeAttributesAndTimes)
{
    const CKindRow rows[] = {
        {"8-bit BMP", L"picture.bmp", CARRIER_BMP8, Bmp(600000, 8, 40, 256)},
        {"24-bit BMP", L"picture.BMP", CARRIER_BMP24, Bmp(600000, 24)},
        {"8-bit WAV", L"sound.wav", CARRIER_WAV8, Wav(8, 600000)},
        {"16-bit WAV", L"sound.wav", CARRIER_WAV16, Wav(16, 600000)},
    };
    for (const CKindRow& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        const TStrW path = folder / row.file;
        ASSERT_TRUE(WriteBytes(path, row.bytes));
        ASSERT_EQ(DetectCarrierType(path), row.kind);
        HANDLE h = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const FILETIME past = {0x44444400, 0x01D30000};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &past));
        CloseHandle(h);
        ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(path), FILE_ATTRIBUTE_READONLY));

        ASSERT_EQ(Pack(path, L"hidden"), RESULT_SUCCESS);
        const std::vector<uint8_t> after = ReadBytes(path);
        EXPECT_EQ(after.size(), row.bytes.size());
        EXPECT_NE(after, row.bytes);
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExW(MakeBackslashPath(path), GetFileExInfoStandard, &data));
        EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &past), 0);
        EXPECT_EQ(CountFiles(folder / L"*"), 1);   // no copy left beside it

        EXPECT_EQ(Unpack(path, L"hidden", true), RESULT_SUCCESS);
        EXPECT_EQ(Unpack(path, L"Hidden", false), RESULT_CARRIER_NO_VALID_DATA);
    }
}

TEST(CarrierRoundTrip, JpegKeepsMarkersAndStillDecodes)
{
    CTestFolder folder;
    const TStrW path = folder / L"photo.jpg";
    ASSERT_TRUE(WriteJpeg(path, 640, 480));
    const CDecodedJpeg before = DecodeJpeg(path);
    ASSERT_TRUE(before.ok);

    ASSERT_EQ(Pack(path, L"hidden"), RESULT_SUCCESS);
    const CDecodedJpeg after = DecodeJpeg(path);
    EXPECT_TRUE(after.ok);
    EXPECT_EQ(after.width, 640u);
    EXPECT_EQ(after.height, 480u);
    EXPECT_EQ(after.markers, before.markers);
    EXPECT_EQ(CountFiles(folder / L"*"), 1);

    EXPECT_EQ(Unpack(path, L"hidden", true), RESULT_SUCCESS);
    EXPECT_EQ(Unpack(path, L"hidde", false), RESULT_CARRIER_NO_VALID_DATA);
}

TEST(CarrierRoundTrip, RefusalsLeaveTheCarrierAsItWas)
{
    CTestFolder folder;
    const TStrW bmp = folder / L"small.bmp", jpg = folder / L"small.jpg", garbage = folder / L"garbage.jpg";
    ASSERT_TRUE(WriteBytes(bmp, Bmp(60000, 24)));
    ASSERT_TRUE(WriteJpeg(jpg, 320, 240));
    ASSERT_TRUE(WriteBytes(garbage, Noise(20000, 3)));
    const std::vector<uint8_t> noise = Noise(40000, 4);   // more than either can hide
    struct Row { const char* name; const TStrW* path; const std::vector<uint8_t>* extra; int expected; };
    const Row rows[] = {
        {"BMP too small", &bmp, &noise, RESULT_CARRIER_CAPACITY_LOW},
        {"JPEG too small", &jpg, &noise, RESULT_CARRIER_CAPACITY_LOW},
        {"not a JPEG", &garbage, nullptr, RESULT_FORMAT_UNKNOWN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> before = ReadBytes(*row.path);
        EXPECT_EQ(Pack(*row.path, L"pw", row.extra), row.expected);
        EXPECT_EQ(ReadBytes(*row.path), before);
    }
    EXPECT_EQ(GetCarrierCapacity(garbage), 0u);
    {
        SCOPED_TRACE("read-only JPEG");
        const TStrW readOnly = folder / L"read-only.jpg";
        ASSERT_TRUE(WriteJpeg(readOnly, 640, 480));
        ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(readOnly), FILE_ATTRIBUTE_READONLY));
        const std::vector<uint8_t> before = ReadBytes(readOnly);
        EXPECT_EQ(Pack(readOnly, L"pw"), RESULT_FILE_OPEN_ERROR);
        EXPECT_EQ(ReadBytes(readOnly), before);
    }
    EXPECT_EQ(CountFiles(folder / L"*"), 4);
}
