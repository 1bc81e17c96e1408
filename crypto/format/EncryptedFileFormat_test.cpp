// Tests of the format pieces: legacy detection, the processing stage shared by files and
// carriers, and the measured size of a processed stream.
#include "crypto/format/EncryptedFileFormat.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestMemoryContainer.h"
#include "core/variants/VariantContainer.h"
#include "crypto/keys/Password.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Encryption;

TEST(EncryptedFileFormat, LegacyFormatKind)
{
    CTestFolder folder;
    const std::string magic1 = "Velmorak Encrypted File", magic2 = "VelmorakEncryptedFile";
    const struct { const char* name; std::string bytes; int kind; } rows[] = {
        {"current format", std::string("\x02\x00\x00\x00", 4) + std::string(40, 'x'), 0},
        {"legacy 1, 24 bytes", magic1 + "!", 1},
        {"legacy 2", magic2 + "...", 2},
        {"only the 23-byte magic", magic1, 0},
        {"empty", "", 0},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW name = TStrW(L"f") + TStrW(std::to_wstring(n++).c_str()) + L".zub";
        ASSERT_TRUE(folder.WriteFile(name, row.bytes.data(), DWORD(row.bytes.size())));
        EXPECT_EQ(GetLegacyFormatKind(folder / name), row.kind);
    }
    EXPECT_EQ(GetLegacyFormatKind(folder / L"missing.zub"), 0);
}

TEST(EncryptedFileFormat, ProcessingStageRoundTrip)
{
    CPassword password;
    password.SetPassword(L"zeros");
    CVariant iv;
    iv.AllocBinary(16);
    const std::vector<uint8_t> zeros(2 * 1024 * 1024);

    CTestMemoryContainer sink;
    ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    CQALTProcessDataContainer writer;
    ASSERT_EQ(writer.Open(&sink, password, &iv, CIPHER_AES, Compression::COMPRESSION_ZLIB_FAST), RESULT_SUCCESS);
    ASSERT_EQ(writer.Write(zeros.data(), uint32_t(zeros.size())), RESULT_SUCCESS);
    ASSERT_EQ(writer.Close(), RESULT_SUCCESS);
    // zeros compress: the stored chunks are far smaller than the payload
    EXPECT_LT(sink.bytes.size(), zeros.size() / 50);

    CTestMemoryContainer source;
    source.bytes = sink.bytes;
    ASSERT_EQ(source.OpenRead(), RESULT_SUCCESS);
    CQALTProcessDataContainer reader;
    ASSERT_EQ(reader.Open(&source, password, &iv, CIPHER_AES, Compression::COMPRESSION_ZLIB_FAST), RESULT_SUCCESS);
    std::vector<uint8_t> back(zeros.size(), 0xFF);
    ASSERT_EQ(reader.Read(back.data(), uint32_t(back.size())), RESULT_SUCCESS);
    EXPECT_TRUE(back == zeros);
    uint8_t more;
    EXPECT_EQ(reader.Read(&more, 1), RESULT_FILE_UNEXPECTEDEOF);
}

TEST(EncryptedFileFormat, ProcessingStageResults)
{
    CPassword password;
    CTestMemoryContainer closed, sink;
    CQALTProcessDataContainer stage;
    EXPECT_EQ(stage.Open(nullptr, password, nullptr, CIPHER_AES, 0), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(stage.Open(&closed, password, nullptr, CIPHER_AES, 0), RESULT_OBJECT_INIT_FAILED);
    ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    EXPECT_EQ(stage.Open(&sink, password, nullptr, CIPHER_AES, 3), RESULT_NOT_SUPPORTED);
    EXPECT_EQ(stage.GetMode(), CONTAINER_CLOSED);

    // compression holds the bytes until Close, and the cipher behind it too: a disk that is
    // full by then must show in Close's result
    ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    sink.writeLimit = 2;
    ASSERT_EQ(stage.Open(&sink, password, nullptr, CIPHER_AES, 0), RESULT_SUCCESS);
    ASSERT_EQ(stage.Write("0123456789", 10), RESULT_SUCCESS);
    EXPECT_EQ(stage.Close(), RESULT_FILE_WRITE_ERROR);
}

// Carriers need the size of the processed stream before they embed it.
TEST(EncryptedFileFormat, MeasuredSizeIsTheStreamSize)
{
    CVariantContainer payload;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += char('a' + (i * i) % 26);
    CVariant bytes;
    bytes.SetBinary(text.data(), int(text.size()));
    payload.SetChild(5, bytes, true);

    const uint32_t measured = MeasureProcessedSize(payload, nullptr);

    CTestMemoryContainer sink;
    ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    CVariant iv;
    iv.AllocBinary(8);
    CQALTProcessDataContainer stage;
    ASSERT_EQ(stage.Open(&sink, CPassword(), &iv, CIPHER_BLOWFISH, Compression::COMPRESSION_ZLIB_BEST), RESULT_SUCCESS);
    ASSERT_EQ(payload.Serialize(stage), RESULT_SUCCESS);
    ASSERT_EQ(stage.Close(), RESULT_SUCCESS);
    EXPECT_EQ(measured, sink.bytes.size());
    EXPECT_GT(measured, 2u);
}
