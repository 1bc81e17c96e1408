// Tests of the carrier container: the carrier header with its enciphered length and check
// blocks, the choice of carrier by kind, and the limits around the declared payload length.
#include "crypto/carriers/CarrierDataContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/variants/Variant.h"
#include "core/variants/VariantContainer.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/testing/TestPassword.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption::Steganography;

namespace {

// The stream header as the encrypted-file object fills it for a carrier.
CVariantContainer Header(uint32_t payload, uint8_t saltSeed = 1)
{
    CVariantContainer header;
    header.SetLong(CCarrierDataContainer::KeyPayloadLength, int32_t(payload), true);
    const std::vector<uint8_t> salt = Noise(8, saltSeed);
    CVariant value;
    header.SetChild(CCarrierDataContainer::KeySalt, value.SetBinary(salt.data(), 8), true);
    return header;
}

int Write(const wchar_t* path, const wchar_t* password, const std::vector<uint8_t>& payload, uint32_t declared)
{
    CCarrierDataContainer c;
    CVariantContainer header = Header(declared);
    int r = c.Open(1, path, DetectCarrierType(path), TestPassword(password), header, nullptr, 0);
    if (r == RESULT_SUCCESS && !payload.empty())
        r = c.Write(payload.data(), uint32_t(payload.size()));
    const int closed = c.Close();
    return r ? r : closed;
}

struct CCarrierFile {
    const char* name;
    const wchar_t* file;
    std::vector<uint8_t> bytes;   // empty: a JPEG
};

} // namespace

TEST(CarrierDataContainer, EveryKindCarriesAPayload)
{
    const CCarrierFile files[] = {
        {"8-bit BMP", L"a.bmp", Bmp(200000, 8, 40, 256)},
        {"24-bit BMP", L"a.bmp", Bmp(200000, 24)},
        {"8-bit WAV", L"a.wav", Wav(8, 200000)},
        {"16-bit WAV", L"a.wav", Wav(16, 200000)},
        {"JPEG", L"a.jpg", {}},
    };
    for (const CCarrierFile& f : files) {
        SCOPED_TRACE(f.name);
        CTestFolder folder;
        const TStrW path = folder / f.file;
        ASSERT_TRUE(f.bytes.empty() ? WriteJpeg(path, 640, 480) : WriteBytes(path, f.bytes));
        const std::vector<uint8_t> payload = Noise(3000, 2);
        ASSERT_EQ(Write(path, L"secret", payload, 3000), 0);

        CCarrierDataContainer c;
        CVariantContainer header;
        ASSERT_EQ(c.Open(2, path, DetectCarrierType(path), TestPassword(L"secret"), header, nullptr, 0), 0);
        EXPECT_EQ(header.GetLong(CCarrierDataContainer::KeyPayloadLength, 0), 3000);
        const CVariant salt = header.GetChild(CCarrierDataContainer::KeySalt);
        ASSERT_EQ(salt.GetSize(), 8u);
        EXPECT_EQ(0, memcmp(salt.GetData(), Noise(8, 1).data(), 8));
        std::vector<uint8_t> back(3000);
        ASSERT_EQ(c.Read(back.data(), 3000), 0);
        EXPECT_EQ(back, payload);
        // one byte more than announced: passed on, then refused
        uint8_t extra = 0;
        EXPECT_EQ(c.Read(&extra, 1), RESULT_DATA_INTEGRITY);
        EXPECT_EQ(c.Close(), 0);
        EXPECT_EQ(c.Read(&extra, 1), RESULT_WRONG_MODE);
    }
}

TEST(CarrierDataContainer, WrongPasswordOrNoHiddenData)
{
    const CCarrierFile files[] = {{"BMP", L"w.bmp", Bmp(100000, 24)}, {"JPEG", L"w.jpg", {}}};
    for (const CCarrierFile& f : files) {
        SCOPED_TRACE(f.name);
        CTestFolder folder;
        const TStrW path = folder / f.file;
        ASSERT_TRUE(f.bytes.empty() ? WriteJpeg(path, 320, 240) : WriteBytes(path, f.bytes));
        CVariantContainer header;
        {
            CCarrierDataContainer c;
            EXPECT_EQ(c.Open(2, path, DetectCarrierType(path), TestPassword(L"secret"), header, nullptr, 0),
                      RESULT_CARRIER_NO_VALID_DATA);
        }
        ASSERT_EQ(Write(path, L"secret", Noise(100, 3), 100), 0);
        CCarrierDataContainer c;
        EXPECT_EQ(c.Open(2, path, DetectCarrierType(path), TestPassword(L"Secret"), header, nullptr, 0),
                  RESULT_CARRIER_NO_VALID_DATA);
        EXPECT_EQ(c.GetMode(), CONTAINER_CLOSED);
    }
}

TEST(CarrierDataContainer, RefusalsBeforeAnythingIsWritten)
{
    CTestFolder folder;
    const TStrW bmp = folder / L"r.bmp", bmp16 = folder / L"r16.bmp";
    ASSERT_TRUE(WriteBytes(bmp, Bmp(20000, 24)));
    ASSERT_TRUE(WriteBytes(bmp16, Bmp(400000, 16)));
    const std::vector<uint8_t> original = ReadBytes(bmp);
    const uint32_t capacity = GetCarrierCapacity(bmp);
    struct Row { const char* name; const TStrW* path; uint32_t kind; uint32_t payload; int expected; };
    const Row rows[] = {
        {"payload + 24 above the capacity", &bmp, CARRIER_BMP24, capacity - 23, RESULT_CARRIER_CAPACITY_LOW},
        {"16-bit BMP", &bmp16, CARRIER_BMP16, 10, RESULT_FORMAT_UNKNOWN},
        {"no carrier", &bmp, CARRIER_NONE, 10, RESULT_FORMAT_UNKNOWN},
        {"compressed BMP", &bmp, CARRIER_BMP_COMPRESSED, 10, RESULT_FORMAT_UNKNOWN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCarrierDataContainer c;
        CVariantContainer header = Header(row.payload);
        EXPECT_EQ(c.Open(1, *row.path, row.kind, TestPassword(L"pw"), header, nullptr, 0), row.expected);
        EXPECT_EQ(ReadBytes(bmp), original);
    }
    {
        SCOPED_TRACE("more payload than announced");
        CCarrierDataContainer c;
        CVariantContainer header = Header(10);
        ASSERT_EQ(c.Open(1, bmp, CARRIER_BMP24, TestPassword(L"pw"), header, nullptr, 0), 0);
        const std::vector<uint8_t> payload = Noise(11, 5);
        EXPECT_EQ(c.Write(payload.data(), 11), RESULT_DATA_INTEGRITY);
        EXPECT_EQ(c.Close(), RESULT_DATA_INTEGRITY);
        EXPECT_EQ(ReadBytes(bmp), original);
    }
}
