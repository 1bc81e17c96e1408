// Tests of the JPEG side of the carriers: reading and writing coefficients through libjpeg,
// its errors turned into result codes (thrown through the library's own frames), and the
// coefficient index space.
#include "crypto/carriers/JpegCarrierFile.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/jpeg/JpegCoefficientTable.h"
#include "crypto/jpeg/JpegError.h"
#include "crypto/jpeg/JpegHandle.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption::Steganography;

namespace {

// Offset of the first byte after the marker `code` (0xFFxx) in a JPEG file.
size_t FindMarker(const std::vector<uint8_t>& v, uint8_t code)
{
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        if (v[i] == 0xFF && v[i + 1] == code)
            return i + 2;
    }
    return 0;
}

} // namespace

TEST(JpegCarrierFile, ExtensionTest)
{
    struct Row { const wchar_t* path; int expected; };
    const Row rows[] = {
        {L"a.jpg", 1}, {L"C:/x/a.JPEG", 1}, {L"a.Jpe", 1}, {L"a.jpg.bmp", 0}, {L"jpg", 0},
        {L"a.jpgx", 0}, {L"a.", 0}, {L"C:/f.jpg/a", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path);
        EXPECT_EQ(HasJPEGExtension(row.path), row.expected);
    }
}

TEST(JpegCarrierFile, CopyKeepsCoefficientsMarkersAndDecodes)
{
    CTestFolder folder;
    const TStrW source = folder / L"cover.jpg", copy = folder / L"copy.jpg";
    ASSERT_TRUE(WriteJpeg(source, 200, 120));
    ASSERT_EQ(CopyCoefficients(source, copy), RESULT_SUCCESS);
    const CDecodedJpeg a = DecodeJpeg(source), b = DecodeJpeg(copy);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.width, 200u);
    EXPECT_EQ(b.height, 120u);
    // JFIF is written by the library itself, not copied a second time
    EXPECT_EQ(b.markers, a.markers);
    ASSERT_GE(b.markers.size(), 3u);

    JPGSourceHandle sa(source), sb(copy);
    CJpegCoefficientTable ta, tb;
    ASSERT_EQ(sa.Open(), 0);
    ASSERT_EQ(sa.ReadCoefficients(&ta), 0);
    ASSERT_EQ(sb.Open(), 0);
    ASSERT_EQ(sb.ReadCoefficients(&tb), 0);
    ASSERT_EQ(ta.GetCount(), tb.GetCount());
    for (uint64_t x = 0; x < ta.GetCount(); ++x)
        ASSERT_EQ(ta.At(x), tb.At(x)) << x;
}

TEST(JpegCarrierFile, IndexSpaceCountsSubsampledComponentsByTheirFactors)
{
    // 4:2:0, 200 x 120: luminance 25 x 15 blocks with factors 2 x 2 counts (15/2) * (25/2) =
    // 84 blocks, each chroma component 13 x 8 = 104 blocks
    CTestFolder folder;
    ASSERT_TRUE(WriteJpeg(folder / L"c.jpg", 200, 120));
    JPGSourceHandle source(folder / L"c.jpg");
    CJpegCoefficientTable table;
    ASSERT_EQ(source.Open(), 0);
    ASSERT_EQ(source.ReadCoefficients(&table), 0);
    EXPECT_EQ(table.GetCount(), (84u + 2 * 104) * 64);
    // the luminance part ends in row 84 / 25 = 3 of its 15 rows
    EXPECT_NO_THROW(table.At(84 * 64 - 1));
    EXPECT_NO_THROW(table.At(84 * 64));
    EXPECT_NO_THROW(table.At(table.GetCount() - 1));
    try {
        table.At(table.GetCount());
        ADD_FAILURE() << "an index beyond the table must be refused";
    } catch (const CJpegError& e) {
        EXPECT_EQ(MapJpegMessageCode(e.GetMessageCode()), RESULT_FORMAT_INVALID);
    }
}

TEST(JpegCarrierFile, LibraryErrorsBecomeResultCodes)
{
    // Each of these makes libjpeg's error exit throw from deep inside its own C frames; the
    // handle must come back with the mapped code and nothing may escape.
    CTestFolder folder;
    ASSERT_TRUE(WriteJpeg(folder / L"good.jpg", 64, 64));
    const std::vector<uint8_t> good = ReadBytes(folder / L"good.jpg");
    const size_t sof = FindMarker(good, 0xC0);
    const size_t dqt = FindMarker(good, 0xDB);
    ASSERT_NE(sof, 0u);
    ASSERT_NE(dqt, 0u);
    struct Row { const char* name; std::vector<uint8_t> bytes; int open; };
    std::vector<uint8_t> badSampling = good, badTable = good, noImage(good.begin(), good.begin() + 2);
    badSampling[sof + 2 + 6 + 1] = 0x00;   // first component: sampling factors 0 x 0
    badTable[dqt + 2] = 0x07;              // quantisation table number 7
    const Row rows[] = {
        {"no SOI marker", Noise(3000, 1), RESULT_FORMAT_INVALID},
        {"empty file", {}, RESULT_FORMAT_INVALID},
        {"zero sampling factors", badSampling, RESULT_FORMAT_INVALID},
        {"bad quantisation table number", badTable, RESULT_FORMAT_INVALID},
        {"nothing after SOI", noImage, RESULT_FORMAT_INVALID},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW path = folder / L"bad.jpg";
        ASSERT_TRUE(WriteBytes(path, row.bytes));
        JPGSourceHandle source(path);
        CJpegCoefficientTable table;
        int r = source.Open();
        if (r == RESULT_SUCCESS)
            r = source.ReadCoefficients(&table);
        EXPECT_EQ(r, row.open);
        EXPECT_EQ(source.Close(), row.open);
        EXPECT_EQ(IsJPEGCarrier(path), CARRIER_NONE);
        EXPECT_EQ(GetJPEGCapacity(path), 0u);
        EXPECT_NE(CopyCoefficients(path, folder / L"out.jpg"), RESULT_SUCCESS);
    }
}

TEST(JpegCarrierFile, HandleFailuresWithoutTheLibrary)
{
    CTestFolder folder;
    JPGSourceHandle missing(folder / L"missing.jpg");
    EXPECT_EQ(missing.Open(), RESULT_FILE_OPEN_ERROR);
    CJpegCoefficientTable table;
    EXPECT_EQ(missing.ReadCoefficients(nullptr), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(missing.Close(), RESULT_FILE_OPEN_ERROR);
    JPGDestHandle nowhere(folder / L"no-such-folder/out.jpg");
    EXPECT_EQ(nowhere.Open(), RESULT_FILE_OPEN_ERROR);
}
