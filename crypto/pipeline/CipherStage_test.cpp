// Tests of the block cipher stage: its on-stream layout, round trips, the password check word
// in both text forms, and the failures a damaged or truncated stream must give.
#include "crypto/pipeline/CipherStage.h"
#include "core/base/Result.h"
#include "core/testing/TestMemoryContainer.h"
#include "core/variants/Variant.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/testing/TestPassword.h"
#include "crypto/primitives/Sha1.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

CVariant Iv(uint8_t id)
{
    CVariant iv;
    std::vector<uint8_t> bytes(CCipherContext::GetBlockSize(id));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(0xA0 + i);
    iv.SetBinary(bytes.data(), int(bytes.size()));
    return iv;
}

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(i * 7 + (i >> 9));
    return bytes;
}

// Writes the bytes through a block stage; returns the stream.
std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& plain, uint8_t id, const wchar_t* password)
{
    CTestMemoryContainer sink;
    EXPECT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    CBlockCipherDataContainer stage;
    const CVariant iv = Iv(id);
    EXPECT_EQ(stage.Open(&sink, TestPassword(password), &iv, id), RESULT_SUCCESS);
    if (!plain.empty()) {
        EXPECT_EQ(stage.Write(plain.data(), uint32_t(plain.size())), RESULT_SUCCESS);
    }
    EXPECT_EQ(stage.Close(), RESULT_SUCCESS);
    return sink.bytes;
}

// Opens a block stage for reading on the stream; the open result, then the read result.
struct ReadOutcome {
    int open;
    int read;
    int textForm;
    std::vector<uint8_t> plain;
};

ReadOutcome Decrypt(const std::vector<uint8_t>& stream, uint8_t id, const wchar_t* password, size_t length)
{
    CTestMemoryContainer source;
    source.bytes = stream;
    EXPECT_EQ(source.OpenRead(), RESULT_SUCCESS);
    CBlockCipherDataContainer stage;
    const CVariant iv = Iv(id);
    ReadOutcome outcome{stage.Open(&source, TestPassword(password), &iv, id), -1, -1, std::vector<uint8_t>(length)};
    if (outcome.open == RESULT_SUCCESS) {
        outcome.textForm = stage.GetTextForm();
        outcome.read = length ? stage.Read(outcome.plain.data(), uint32_t(length)) : RESULT_SUCCESS;
        (void)stage.Close(); // reading: nothing to flush
    }
    return outcome;
}

// A stream built by hand: a check word, then one length record with the given n and a body,
// both encrypted as the stage would with keys derived from the given text form.
std::vector<uint8_t> HandMadeStream(uint8_t id, const wchar_t* password, int textForm, uint32_t n,
                                    const std::vector<uint8_t>& body)
{
    const uint16_t word = CBlockCipherDataContainer::CheckWord(password, textForm);
    std::vector<uint8_t> stream = {uint8_t(word), uint8_t(word >> 8)};
    const CVariant iv = Iv(id);
    CCipherContext length, data;
    EXPECT_EQ(length.Init(id, CIPHER_ENCRYPT, password, &iv, textForm), RESULT_SUCCESS);
    EXPECT_EQ(data.Init(id, CIPHER_ENCRYPT, password, &iv, textForm), RESULT_SUCCESS);
    std::vector<uint8_t> record(CCipherContext::GetBlockSize(id)), padded = body;
    StoreLE32(record.data(), n);
    EXPECT_EQ(length.EncryptBytes(record.data(), uint32_t(record.size())), RESULT_SUCCESS);
    EXPECT_EQ(data.EncryptBytes(padded.data(), uint32_t(padded.size())), RESULT_SUCCESS);
    stream.insert(stream.end(), record.begin(), record.end());
    stream.insert(stream.end(), padded.begin(), padded.end());
    return stream;
}

} // namespace

TEST(CipherStage, StreamLayout)
{
    const uint32_t aesChunk = 16 * 65536;
    const struct { const char* name; uint8_t id; size_t plain; size_t stream; } rows[] = {
        {"empty: the check word alone", CIPHER_AES, 0, 2},
        {"3 Blowfish bytes: 2 + 8 + 8", CIPHER_BLOWFISH, 3, 18},
        {"one full AES chunk", CIPHER_AES, aesChunk, 2 + 16 + aesChunk},
        {"one byte more: a second chunk of one block", CIPHER_AES, aesChunk + 1, 2 + 16 + aesChunk + 16 + 16},
        {"Blowfish chunks are half as large", CIPHER_BLOWFISH, 8 * 65536 + 9, 2 + 8 + 8 * 65536 + 8 + 16},
    };
    uint8_t digest[CSha1::kDigestSize];
    CSha1::Digest("Stage", 5, digest);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> stream = Encrypt(Pattern(row.plain), row.id, L"Stage");
        ASSERT_EQ(stream.size(), row.stream);
        // the check word is the password's SHA-1, first byte first
        EXPECT_EQ(stream[0], digest[0]);
        EXPECT_EQ(stream[1], digest[1]);
        ReadOutcome back = Decrypt(stream, row.id, L"Stage", row.plain);
        EXPECT_EQ(back.read, RESULT_SUCCESS);
        EXPECT_TRUE(back.plain == Pattern(row.plain));
    }
}

TEST(CipherStage, RoundTripsInPieces)
{
    for (uint8_t id : {CIPHER_BLOWFISH, CIPHER_AES}) {
        SCOPED_TRACE(int(id));
        const std::vector<uint8_t> plain = Pattern(3 * 16 * 65536 + 77);
        CTestMemoryContainer sink;
        ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
        CBlockCipherDataContainer writer;
        const CVariant iv = Iv(id);
        ASSERT_EQ(writer.Open(&sink, TestPassword(L"pieces"), &iv, id), RESULT_SUCCESS);
        // pieces that straddle chunk boundaries
        for (size_t at = 0; at < plain.size(); at += 100003)
            ASSERT_EQ(writer.Write(plain.data() + at, uint32_t(std::min<size_t>(100003, plain.size() - at))), RESULT_SUCCESS);
        ASSERT_EQ(writer.Close(), RESULT_SUCCESS);

        CTestMemoryContainer source;
        source.bytes = sink.bytes;
        ASSERT_EQ(source.OpenRead(), RESULT_SUCCESS);
        CBlockCipherDataContainer reader;
        ASSERT_EQ(reader.Open(&source, TestPassword(L"pieces"), &iv, id), RESULT_SUCCESS);
        std::vector<uint8_t> back(plain.size());
        for (size_t at = 0; at < back.size(); at += 65535)
            ASSERT_EQ(reader.Read(back.data() + at, uint32_t(std::min<size_t>(65535, back.size() - at))), RESULT_SUCCESS);
        EXPECT_TRUE(back == plain);
        // past the end: the next length record is missing
        uint8_t more;
        EXPECT_EQ(reader.Read(&more, 1), RESULT_FILE_UNEXPECTEDEOF);
        EXPECT_EQ(reader.GetChunkCount(), uint32_t((plain.size() + reader.GetCapacity() - 1) / reader.GetCapacity()));
    }
}

TEST(CipherStage, PasswordCheckWord)
{
    const std::vector<uint8_t> plain = Pattern(100);
    const std::vector<uint8_t> utf8Stream = Encrypt(plain, CIPHER_AES, L"\x0416-1");
    EXPECT_EQ(Decrypt(utf8Stream, CIPHER_AES, L"wrong", 100).open, RESULT_ENCRYPTION_PASSWORD);
    // differs only in a character outside the ANSI code page: both ANSI forms read "?-1", but
    // the file was written from the UTF-8 form
    EXPECT_EQ(Decrypt(utf8Stream, CIPHER_AES, L"\x0414-1", 100).open, RESULT_ENCRYPTION_PASSWORD);
    ReadOutcome right = Decrypt(utf8Stream, CIPHER_AES, L"\x0416-1", 100);
    EXPECT_EQ(right.open, RESULT_SUCCESS);
    EXPECT_EQ(right.textForm, TEXT_FORM_UTF8);

    // A file written from the ANSI form: its check word is the ANSI form's, and so are its keys.
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "the ANSI code page is UTF-8: both forms are one";
    const std::vector<uint8_t> body = Pattern(16);
    const std::vector<uint8_t> ansiStream = HandMadeStream(CIPHER_AES, L"\x0416-1", TEXT_FORM_ANSI, 16, body);
    ReadOutcome ansi = Decrypt(ansiStream, CIPHER_AES, L"\x0416-1", 16);
    EXPECT_EQ(ansi.open, RESULT_SUCCESS);
    EXPECT_EQ(ansi.textForm, TEXT_FORM_ANSI);
    EXPECT_EQ(ansi.read, RESULT_SUCCESS);
    EXPECT_TRUE(ansi.plain == body);
}

TEST(CipherStage, DamagedStreams)
{
    const std::vector<uint8_t> stream = Encrypt(Pattern(1000), CIPHER_AES, L"damage");
    std::vector<uint8_t> truncated(stream.begin(), stream.end() - 5);
    const struct { const char* name; std::vector<uint8_t> stream; int open; int read; } rows[] = {
        {"cut inside the body", truncated, RESULT_SUCCESS, RESULT_FILE_UNEXPECTEDEOF},
        {"cut inside the length record", std::vector<uint8_t>(stream.begin(), stream.begin() + 10), RESULT_SUCCESS,
         RESULT_FILE_UNEXPECTEDEOF},
        // too short for its check word: damaged, not a wrong password
        {"one byte", std::vector<uint8_t>(stream.begin(), stream.begin() + 1), RESULT_FILE_UNEXPECTEDEOF, -1},
        // a length above the 1 MiB AES capacity stops before the body is read
        {"length 0x00100001", HandMadeStream(CIPHER_AES, L"damage", TEXT_FORM_UTF8, 0x00100001, Pattern(16)),
         RESULT_SUCCESS, RESULT_ENCRYPTION_ERROR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ReadOutcome outcome = Decrypt(row.stream, CIPHER_AES, L"damage", 1000);
        EXPECT_EQ(outcome.open, row.open);
        EXPECT_EQ(outcome.read, row.read);
    }
}

TEST(CipherStage, OpenResults)
{
    CTestMemoryContainer sink;
    ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    CBlockCipherDataContainer stage;
    const CPassword password = TestPassword(L"x");
    EXPECT_EQ(stage.Open(nullptr, password, nullptr, CIPHER_AES), RESULT_OBJECT_INIT_FAILED);
    EXPECT_EQ(stage.Open(&sink, password, nullptr, CIPHER_NONE), RESULT_NOT_SUPPORTED);
    EXPECT_EQ(stage.Open(&sink, password, nullptr, 3), RESULT_NOT_SUPPORTED);
    EXPECT_EQ(stage.GetMode(), CONTAINER_CLOSED);
    CVariant wrongIv = Iv(CIPHER_AES);
    EXPECT_EQ(stage.Open(&sink, password, &wrongIv, CIPHER_BLOWFISH), RESULT_ENCRYPTION_INITVECTOR);
    EXPECT_EQ(stage.GetMode(), CONTAINER_CLOSED);
    CTestMemoryContainer closed;
    EXPECT_EQ(stage.Open(&closed, password, nullptr, CIPHER_AES), RESULT_OBJECT_INIT_FAILED);

    ASSERT_EQ(stage.Open(&sink, password, nullptr, CIPHER_AES), RESULT_SUCCESS);
    uint8_t byte = 0;
    EXPECT_EQ(stage.Read(&byte, 1), RESULT_WRONG_MODE);
    EXPECT_EQ(stage.Write(&byte, 1), RESULT_WRONG_MODE);   // the first error stays
    EXPECT_EQ(stage.Close(), RESULT_WRONG_MODE);
}

// The last chunk is written at Close: a disk that fills up then must show in Close's result,
// or a caller would take a cut file for a saved one.
TEST(CipherStage, CloseReportsTheLastChunksWriteError)
{
    CTestMemoryContainer sink;
    ASSERT_EQ(sink.OpenWrite(), RESULT_SUCCESS);
    sink.writeLimit = 2 + 16;   // room for the check word and the length record only
    CBlockCipherDataContainer stage;
    ASSERT_EQ(stage.Open(&sink, TestPassword(L"full"), nullptr, CIPHER_AES), RESULT_SUCCESS);
    const std::vector<uint8_t> plain = Pattern(100);
    ASSERT_EQ(stage.Write(plain.data(), uint32_t(plain.size())), RESULT_SUCCESS);   // still buffered
    EXPECT_EQ(stage.Close(), RESULT_FILE_WRITE_ERROR);
}
