// Tests of the carrier stream: a payload hidden with the size it really has, the carrier left
// alone when it cannot take the stream, and kinds that carry nothing.
#include "crypto/format/EncryptedFileCarrier.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/variants/VariantContainer.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/testing/TestPassword.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <new>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Encryption;

// This test program's operator new, so that a test can make large allocations fail as they do
// in a crowded 32-bit address space. Only requests above the limit fail, and only while a test
// has set it; everything else is plain malloc, which the default operator delete frees.
namespace {
size_t g_allocationLimit = 0; // 0: no limit
}

void* operator new(size_t bytes)
{
    if (g_allocationLimit && bytes > g_allocationLimit)
        throw std::bad_alloc();
    if (void* block = malloc(bytes ? bytes : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    free(block);
}

namespace {

CVariantContainer Payload(size_t bytes, unsigned seed)
{
    const std::vector<uint8_t> noise = CarrierTestFiles::Noise(bytes, seed);
    CVariant value;
    value.SetBinary(noise.data(), int(noise.size()));
    CVariantContainer payload;
    payload.SetChild(3, value, true);
    return payload;
}

int Hide(const wchar_t* path, CVariantContainer& header, CVariantContainer& payload)
{
    CPassword password = TestPassword(L"carrier");
    CQALTCarrierDataContainer stream;
    int result = stream.Open(CONTAINER_WRITING, path, Steganography::DetectCarrierType(path), password, &header,
                             nullptr, 0);
    if (result == RESULT_SUCCESS)
        result = payload.Serialize(stream);
    const int closed = stream.Close();
    return result ? result : closed;
}

} // namespace

// Whatever size the caller announced, the stream is hidden with the size it has.
TEST(EncryptedFileCarrier, HiddenWithItsRealSize)
{
    CTestFolder folder;
    const std::vector<uint8_t> bmp = CarrierTestFiles::Bmp(1000000, 24);
    ASSERT_TRUE(PutFileBytes(folder / L"a.bmp", std::string(bmp.begin(), bmp.end())));
    CVariantContainer header, payload = Payload(20000, 1);
    header.SetLong(Steganography::CCarrierDataContainer::KeyPayloadLength, 5, true);   // a wrong guess
    ASSERT_EQ(Hide(folder / L"a.bmp", header, payload), RESULT_SUCCESS);
    EXPECT_GT(header.GetLong(Steganography::CCarrierDataContainer::KeyPayloadLength, 0), 20000);
    EXPECT_EQ(header.GetChild(ZUB_KEY_CARRIER_IV).GetSize(), 8u);

    CPassword password = TestPassword(L"carrier");
    CVariantContainer read, back;
    CQALTCarrierDataContainer stream;
    ASSERT_EQ(stream.Open(CONTAINER_READING, folder / L"a.bmp", Steganography::CARRIER_BMP24, password, &read, nullptr, 0),
              RESULT_SUCCESS);
    ASSERT_EQ(back.Serialize(stream), RESULT_SUCCESS);
    (void)stream.Close(); // reading: nothing to flush
    EXPECT_EQ(CompareVariants(back, payload), 0);
}

TEST(EncryptedFileCarrier, CarriersThatCannotTakeIt)
{
    CTestFolder folder;
    const std::vector<uint8_t> bmp = CarrierTestFiles::Bmp(100000, 24);
    const std::string original(bmp.begin(), bmp.end());
    ASSERT_TRUE(PutFileBytes(folder / L"small.bmp", original));
    CVariantContainer header, payload = Payload(50000, 2);   // noise does not compress
    EXPECT_EQ(Hide(folder / L"small.bmp", header, payload), RESULT_CARRIER_CAPACITY_LOW);
    EXPECT_TRUE(FileBytes(folder / L"small.bmp") == original);

    ASSERT_TRUE(PutFileBytes(folder / L"text.txt", "no carrier"));
    CPassword password = TestPassword(L"x");
    CQALTCarrierDataContainer stream;
    EXPECT_EQ(stream.Open(CONTAINER_WRITING, folder / L"text.txt", 0, password, &header, nullptr, 0),
              RESULT_FORMAT_UNKNOWN);
    EXPECT_EQ(stream.Open(CONTAINER_WRITING, folder / L"small.bmp", Steganography::CARRIER_BMP16, password, &header,
                          nullptr, 0),
              RESULT_FORMAT_UNKNOWN);
    EXPECT_EQ(stream.Open(CONTAINER_WRITING, folder / L"small.bmp", Steganography::CARRIER_BMP24, password, nullptr,
                          nullptr, 0),
              RESULT_PARAMETER_INVALID);
    EXPECT_EQ(FileBytes(folder / L"text.txt"), "no carrier");
}

// The stream waits in memory until Close hides it; a carrier large enough to take a big stream
// can ask for more than the address space has. That is RESULT_MEMORY_LOW like any other
// shortage, no exception escapes the write, and the carrier is not touched.
TEST(EncryptedFileCarrier, NoMemoryForTheStreamLeavesTheCarrierAlone)
{
    CTestFolder folder;
    const std::vector<uint8_t> bmp = CarrierTestFiles::Bmp(7000000, 24);
    const std::string original(bmp.begin(), bmp.end());
    ASSERT_TRUE(PutFileBytes(folder / L"large.bmp", original));
    CVariantContainer header, payload = Payload(800000, 3);   // noise: the stream stays as large
    int result = RESULT_SUCCESS;
    // the stages' own blocks stay below the limit; the growing stream goes past it
    g_allocationLimit = 600000;
    try {
        result = Hide(folder / L"large.bmp", header, payload);
    } catch (...) {
        result = -1;
    }
    g_allocationLimit = 0;
    EXPECT_EQ(result, RESULT_MEMORY_LOW);
    EXPECT_TRUE(FileBytes(folder / L"large.bmp") == original);
}
