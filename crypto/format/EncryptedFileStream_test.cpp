// Tests of the encrypted-file stream: the byte layout of a new file, round trips with each
// cipher, the checks a reader makes, header-only reading and headers that try to unpack files.
#include "crypto/format/EncryptedFileStream.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/variants/VariantContainer.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/testing/TestPassword.h"
#include "crypto/primitives/Sha1.h"
#include "FileContents.h"
#include "HexBytes.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

std::vector<uint8_t> ReadAll(const wchar_t* path)
{
    const std::string bytes = FileBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

CVariantContainer Payload(size_t bytes)
{
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        data[i] = char((i * 2654435761u) >> 13);
    CVariant value;
    value.SetBinary(data.data(), int(data.size()));
    CVariantContainer payload;
    payload.SetChild(7, value, true);
    return payload;
}

// A null payload writes nothing behind the header and check word.
int WriteFile(const wchar_t* path, CPassword password, CVariantContainer& header, CVariantContainer* payload,
              uint8_t cipherId = CIPHER_AES)
{
    CQALTZUBDataContainer stream;
    int result = stream.Open(CONTAINER_WRITING, path, password, &header, nullptr, 0, Compression::COMPRESSION_ZLIB_FAST,
                             cipherId);
    if (result != RESULT_SUCCESS)
        return result;
    if (payload)
        result = payload->Serialize(stream);
    const int closed = stream.Close();
    return result ? result : closed;
}

struct ReadBack {
    int result;
    CVariantContainer header;
    CVariantContainer payload;
    CPassword password;
};

ReadBack ReadFile(const wchar_t* path, const wchar_t* password, CONTAINERCONTEXT* context = nullptr)
{
    ReadBack back;
    back.password = TestPassword(password);
    CQALTZUBDataContainer stream;
    back.result = stream.Open(CONTAINER_READING, path, back.password, &back.header, context, 0, 0);
    if (back.result == RESULT_SUCCESS)
        back.result = back.payload.Serialize(stream);
    (void)stream.Close(); // reading: nothing to flush
    return back;
}

// A file made by hand from the stages, for headers and IVs the writer does not make: the
// header as given, then the processing stage with the IV bytes given.
void WriteHandMade(const wchar_t* path, CVariantContainer& header, uint8_t cipherId, const std::vector<uint8_t>& iv,
                   const wchar_t* password, CVariantContainer* payload)
{
    CFileDataContainer file;
    ASSERT_EQ(file.Open(CONTAINER_WRITING, path, nullptr), RESULT_SUCCESS);
    ASSERT_EQ(header.Serialize(file), RESULT_SUCCESS);
    if (payload) {
        CVariant ivValue;
        ivValue.SetBinary(iv.data(), int(iv.size()));
        CQALTProcessDataContainer process;
        ASSERT_EQ(process.Open(&file, TestPassword(password), &ivValue, cipherId, Compression::COMPRESSION_STORED),
                  RESULT_SUCCESS);
        ASSERT_EQ(payload->Serialize(process), RESULT_SUCCESS);
        ASSERT_EQ(process.Close(), RESULT_SUCCESS);
    }
    ASSERT_EQ(file.Close(), RESULT_SUCCESS);
}

CVariantContainer HandMadeHeader(const std::vector<uint8_t>& iv, int cipherId, int compression)
{
    CVariantContainer header;
    CVariant ivValue, magic;
    ivValue.SetBinary(iv.data(), int(iv.size()));
    magic.SetUTF8(kZubMagic);
    header.SetChild(ZUB_KEY_IV, ivValue, true);
    header.SetChild(ZUB_KEY_MAGIC, magic, true);
    if (compression >= 0)
        header.SetByte(ZUB_KEY_COMPRESSION, uint8_t(compression), true);
    if (cipherId >= 0)
        header.SetByte(ZUB_KEY_CIPHER, uint8_t(cipherId), true);
    return header;
}

bool SamePayload(CVariantContainer& a, CVariantContainer& b)
{
    return CompareVariants(a, b) == 0 && a.GetCount() == b.GetCount();
}

} // namespace

// The header of a new file as the encrypted-file object writes it with a progress total: 132
// bytes, the check word right after it.
TEST(EncryptedFileStream, NewFileLayout)
{
    CTestFolder folder;
    CVariantContainer header;
    header.SetLong(ZUB_KEY_TOTAL, 0x1234, true);
    ASSERT_EQ(WriteFile(folder / L"a.zub", TestPassword(L"pw"), header, nullptr), RESULT_SUCCESS);
    const std::vector<uint8_t> bytes = ReadAll(folder / L"a.zub");
    ASSERT_EQ(bytes.size(), 132u + 2u);   // an empty payload is header and check word only

    EXPECT_EQ(ToHex(bytes.data(), 4), "02000000");
    EXPECT_EQ(LoadLE32(bytes.data() + 4), 124u);
    EXPECT_EQ(LoadLE32(bytes.data() + 8), 8u);
    const struct { uint16_t type, key; uint32_t word; std::string payload; } children[] = {
        {40, 30, 4, std::string("\x34\x12\x00\x00", 4)},
        {1, 25, 16, ""},   // random
        {110, 10, 24, std::string("\x17") + "Velmorak Encrypted File"},
        {10, 21, 1, "\x02"},
        {10, 20, 1, "\x02"},
        {40, 510, 4, std::string("\x00\x00\x03\x00", 4)},
        {110, 11, 1, std::string("\x00", 1)},
        {110, 12, 5, "\x04TEXT"},
    };
    size_t at = 12;
    for (const auto& child : children) {
        SCOPED_TRACE(child.key);
        ASSERT_LE(at + 8 + child.word, bytes.size());
        EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, child.type);
        EXPECT_EQ(bytes[at + 2] | bytes[at + 3] << 8, child.key);
        EXPECT_EQ(LoadLE32(bytes.data() + at + 4), child.word);
        if (!child.payload.empty()) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + at + 8, child.word), child.payload);
        }
        at += 8 + child.word;
    }
    EXPECT_EQ(at, 132u);
    uint8_t digest[20];
    CSha1::Digest("pw", 2, digest);
    EXPECT_EQ(bytes[132], digest[0]);
    EXPECT_EQ(bytes[133], digest[1]);
}

// Blowfish files take one 8-byte block of IV, AES files one of 16 bytes.
TEST(EncryptedFileStream, RoundTripWithEachCipher)
{
    CTestFolder folder;
    for (uint8_t id : {CIPHER_BLOWFISH, CIPHER_AES}) {
        SCOPED_TRACE(int(id));
        CVariantContainer header, payload = Payload(300000);
        const TStrW path = folder / (id ? L"aes.zub" : L"bf.zub");
        ASSERT_EQ(WriteFile(path, TestPassword(L"round trip"), header, &payload, id), RESULT_SUCCESS);
        ReadBack back = ReadFile(path, L"round trip");
        ASSERT_EQ(back.result, RESULT_SUCCESS);
        EXPECT_TRUE(SamePayload(back.payload, payload));
        EXPECT_EQ(back.header.GetByte(ZUB_KEY_CIPHER, 99), id);
        EXPECT_EQ(back.header.GetChild(ZUB_KEY_IV).GetSize(), CCipherContext::GetBlockSize(id));
        EXPECT_EQ(ReadFile(path, L"round trip!").result, RESULT_ENCRYPTION_PASSWORD);
    }
}

// 2 MiB of zeros come back exactly, from a file far smaller than the payload.
TEST(EncryptedFileStream, LargeCompressiblePayload)
{
    CTestFolder folder;
    CVariant zeros;
    zeros.AllocBinary(2 * 1024 * 1024);
    CVariantContainer header, payload;
    payload.SetChild(1, zeros, true);
    ASSERT_EQ(WriteFile(folder / L"z.zub", TestPassword(L"z"), header, &payload), RESULT_SUCCESS);
    EXPECT_LT(GetFileSizeByPath(folder / L"z.zub"), 64u * 1024);
    ReadBack back = ReadFile(folder / L"z.zub", L"z");
    ASSERT_EQ(back.result, RESULT_SUCCESS);
    EXPECT_TRUE(SamePayload(back.payload, payload));
}

TEST(EncryptedFileStream, ReaderChecks)
{
    CTestFolder folder;
    CVariantContainer payload = Payload(1000);
    const std::vector<uint8_t> iv16(16, 0x5A), iv8(iv16.begin(), iv16.begin() + 8);

    CVariantContainer noMagic = HandMadeHeader(iv16, CIPHER_AES, 2);
    noMagic.RemoveChild(ZUB_KEY_MAGIC);
    CVariantContainer compression3 = HandMadeHeader(iv16, CIPHER_AES, 3);
    CVariantContainer cipher1 = HandMadeHeader(iv16, CIPHER_NONE, 0);
    CVariantContainer noCipher = HandMadeHeader(iv8, -1, 0);
    CVariantContainer oldBlowfish = HandMadeHeader(iv16, CIPHER_BLOWFISH, 0);   // 16 IV bytes, as older writers made
    CVariantContainer shortIv = HandMadeHeader(std::vector<uint8_t>(4, 1), CIPHER_AES, 0);
    const struct { const char* name; CVariantContainer* header; uint8_t streamCipher; std::vector<uint8_t> streamIv;
                   bool stream; int result; } rows[] = {
        {"no magic text", &noMagic, CIPHER_AES, iv16, true, RESULT_FORMAT_UNKNOWN},
        // refused before the password is looked at: there is no check word at all
        {"compression type 3", &compression3, CIPHER_AES, iv16, false, RESULT_COMPRESSION_UNKNOWN},
        {"cipher id 1", &cipher1, CIPHER_AES, iv16, true, RESULT_FORMAT_UNKNOWN},
        {"no cipher key reads as Blowfish", &noCipher, CIPHER_BLOWFISH, iv8, true, RESULT_SUCCESS},
        {"16 IV bytes for Blowfish: the first block counts", &oldBlowfish, CIPHER_BLOWFISH, iv8, true, RESULT_SUCCESS},
        {"an IV shorter than a block reads as zeros", &shortIv, CIPHER_AES, std::vector<uint8_t>(16), true, RESULT_SUCCESS},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW path = folder / (TStrW(L"r") + TStrW(std::to_wstring(n++).c_str()) + L".zub");
        WriteHandMade(path, *row.header, row.streamCipher, row.streamIv, L"check", row.stream ? &payload : nullptr);
        ReadBack back = ReadFile(path, L"check");
        EXPECT_EQ(back.result, row.result);
        if (row.result == RESULT_SUCCESS) {
            EXPECT_TRUE(SamePayload(back.payload, payload));
        }
    }
}

TEST(EncryptedFileStream, HeaderOnlyNeedsNoPassword)
{
    CTestFolder folder;
    CVariantContainer header, payload = Payload(10);
    header.SetLong(ZUB_KEY_TOTAL, 77, true);
    CPassword writer = TestPassword(L"secret");
    writer.SetID(L"device-7");
    writer.SetType(L"KEY_DEVICE");
    ASSERT_EQ(WriteFile(folder / L"h.zub", writer, header, &payload), RESULT_SUCCESS);

    CPassword unknown;
    CVariantContainer read;
    CQALTZUBDataContainer stream;
    EXPECT_EQ(stream.Open(CONTAINER_READING, folder / L"h.zub", unknown, &read, nullptr, 1, 0), RESULT_SUCCESS);
    EXPECT_EQ(stream.GetMode(), CONTAINER_CLOSED);
    EXPECT_EQ(read.GetLong(ZUB_KEY_TOTAL, 0), 77);
    EXPECT_EQ(read.GetString(ZUB_KEY_MAGIC, L""), kZubMagic);
    // the stored identity reaches the caller's password, which can then ask the key device
    EXPECT_EQ(unknown.GetID(), L"device-7");
    EXPECT_EQ(unknown.GetType(), L"KEY_DEVICE");
}

TEST(EncryptedFileStream, EmptyPayloadEndsAtTheCheckWord)
{
    CTestFolder folder;
    CVariantContainer header;
    ASSERT_EQ(WriteFile(folder / L"e.zub", TestPassword(L"e"), header, nullptr), RESULT_SUCCESS);
    CPassword password = TestPassword(L"e");
    CVariantContainer read;
    CQALTZUBDataContainer stream;
    ASSERT_EQ(stream.Open(CONTAINER_READING, folder / L"e.zub", password, &read, nullptr, 0, 0), RESULT_SUCCESS);
    uint8_t byte;
    EXPECT_EQ(stream.Read(&byte, 1), RESULT_FILE_UNEXPECTEDEOF);
}

// A header is read before the password is checked: a file object planted in it must not put a
// file on disk.
TEST(EncryptedFileStream, HeaderNeverUnpacksFiles)
{
    CTestFolder source, target;
    ASSERT_TRUE(source.WriteFile(L"planted.txt", "payload", 7));
    CVariantContainer header = HandMadeHeader(std::vector<uint8_t>(16), CIPHER_AES, 0);
    CFileObject planted;
    planted.Init(L"", L"planted.txt", FILEOBJECT_FILE);
    header.AddFileObject(planted);
    {
        CONTAINERCONTEXT packing;
        packing.baseFolder = source.Path();
        CFileDataContainer file;
        ASSERT_EQ(file.Open(CONTAINER_WRITING, source / L"p.zub", &packing), RESULT_SUCCESS);
        ASSERT_EQ(header.Serialize(file), RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), RESULT_SUCCESS);
    }
    CONTAINERCONTEXT unpacking;
    unpacking.baseFolder = target.Path();
    EXPECT_NE(ReadFile(source / L"p.zub", L"any", &unpacking).result, RESULT_SUCCESS);
    EXPECT_FALSE(IsFile(target / L"planted.txt"));

    // nor does a writer pack files into the plain header
    CVariantContainer writtenHeader, payload;
    writtenHeader.AddFileObject(planted);
    CONTAINERCONTEXT packing;
    packing.baseFolder = source.Path();
    CQALTZUBDataContainer stream;
    CPassword password = TestPassword(L"w");
    EXPECT_NE(stream.Open(CONTAINER_WRITING, target / L"w.zub", password, &writtenHeader, &packing, 0, 2),
              RESULT_SUCCESS);
}

TEST(EncryptedFileStream, OpenRefusals)
{
    CTestFolder folder;
    CVariantContainer header;
    CPassword password = TestPassword(L"x");
    CQALTZUBDataContainer stream;
    EXPECT_EQ(stream.Open(3, folder / L"a.zub", password, &header, nullptr, 0, 2), RESULT_WRONG_MODE);
    EXPECT_EQ(stream.Open(CONTAINER_WRITING, folder / L"a.zub", password, nullptr, nullptr, 0, 2), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(stream.Open(CONTAINER_WRITING, folder / L"a.zub", password, &header, nullptr, 1, 2), RESULT_WRONG_MODE);
    EXPECT_EQ(stream.Open(CONTAINER_WRITING, folder / L"no/such/a.zub", password, &header, nullptr, 0, 2),
              RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(stream.Open(CONTAINER_READING, folder / L"missing.zub", password, &header, nullptr, 0, 0),
              RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(stream.GetMode(), CONTAINER_CLOSED);
}
