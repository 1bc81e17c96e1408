// Tests of the serialised form of variants: exact bytes, round trips and hostile streams.
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestMemoryContainer.h"
#include "core/text/TextConversion.h"
#include "core/variants/Variant.h"
#include "core/variants/VariantContainer.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes Write(CVariant& v)
{
    CTestMemoryContainer out;
    EXPECT_EQ(out.OpenWrite(), 0);
    EXPECT_EQ(v.Serialize(out), 0);
    return out.bytes;
}

int Read(const Bytes& bytes, CVariant& v, size_t* consumed = nullptr)
{
    CTestMemoryContainer in;
    in.bytes = bytes;
    EXPECT_EQ(in.OpenRead(), 0);
    int result = v.Serialize(in);
    if (consumed)
        *consumed = in.readPosition;
    return result;
}

// The keyed list of the format's own example: a byte 1 under key 1, the text abc under key 2.
CVariant Example(bool wide)
{
    CVariantContainer list;
    list.SetByte(1, 1, false);
    CVariant text;
    if (wide)
        text.SetString(L"abc");
    else
        text.SetStringA("abc");
    list.SetChild(2, text, false);
    return list;
}

const Bytes kExample = {0x02, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                        0x00, 0x0A, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x73,
                        0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x63};

} // namespace

TEST(VariantStream, WritesTheDocumentedExample)
{
    CVariant list = Example(false);
    EXPECT_EQ(Write(list), kExample);
    CVariantContainer back;
    ASSERT_EQ(Read(kExample, back), 0);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetAt(0).GetType(), VARIANT_BYTE);
    EXPECT_EQ(back.GetAt(0).GetSize(), 1u);
    EXPECT_EQ(back.GetByte(1, 0), 1);
    EXPECT_EQ(back.GetAt(1).GetType(), VARIANT_ANSI);
    EXPECT_EQ(back.GetAt(1).GetSize(), 4u);
    EXPECT_EQ(back.GetString(2, L""), L"abc");

    // UTF-16 text that the code page holds is written the same way under type 116.
    CVariant wide = Example(true);
    Bytes expected = kExample;
    expected[21] = 0x74;
    EXPECT_EQ(Write(wide), expected);
    ASSERT_EQ(Read(expected, back), 0);
    EXPECT_EQ(back.GetAt(1).GetType(), VARIANT_UTF16);
    EXPECT_EQ(back.GetAt(1).GetSize(), 8u);
    EXPECT_EQ(back.GetString(2, L""), L"abc");
}

TEST(VariantStream, EdgeEncodings)
{
    CVariant v;
    std::string long255(255, 'x');
    const struct {
        const char* name;
        CVariant value;
        Bytes prefix; // the first bytes written
        size_t size;
        uint16_t typeBack;
        uint32_t sizeBack;
    } rows[] = {
        {"empty bytes read back as empty", CVariant(v.SetBinary(nullptr, 0).SetKey(3)), {1, 0, 3, 0, 0, 0, 0, 0}, 8,
         VARIANT_EMPTY, 0},
        {"empty ANSI text", CVariant(v.SetStringA("").SetKey(0)), {115, 0, 0, 0, 1, 0, 0, 0, 0}, 9, VARIANT_ANSI, 1},
        {"255-byte text", CVariant(v.SetStringA(long255.c_str())), {115, 0, 0, 0, 4, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0},
         8 + 5 + 255, VARIANT_ANSI, 256},
        {"254-byte text", CVariant(v.SetStringA(long255.c_str() + 1)), {115, 0, 0, 0, 255, 0, 0, 0, 254}, 8 + 1 + 254,
         VARIANT_ANSI, 255},
        {"reference", CVariant(v.SetReference("abc", 3).SetKey(2)), {100, 0, 2, 0, 0, 0, 0, 0}, 8, VARIANT_REFERENCE, 0},
        {"word", CVariant(v.SetWord(0x1234).SetKey(0)), {20, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12}, 10, VARIANT_WORD, 2},
        {"dword", CVariant(v.SetDWORD(0xA1B2C3D4).SetKey(0)), {41, 0, 0, 0, 4, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}, 12,
         VARIANT_DWORD, 4},
        {"long", CVariant(v.SetLong(-2).SetKey(0)), {40, 0, 0, 0, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}, 12, VARIANT_LONG, 4},
        {"double", CVariant(v.SetDouble(1.0).SetKey(0)), {80, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 16,
         VARIANT_DOUBLE, 8},
        {"64-bit", CVariant(v.SetInt64(0x0102030405060708ull).SetKey(0)), {81, 0, 0, 0, 8, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}, 16,
         VARIANT_INT64, 8},
        {"empty", CVariant(v.Reset().SetKey(0xBEEF)), {0, 0, 0xEF, 0xBE, 0, 0, 0, 0}, 8, VARIANT_EMPTY, 0},
        {"empty list", CVariant(v.SetType(VARIANT_LIST).SetKey(0)), {2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, 12,
         VARIANT_LIST, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CVariant value(row.value);
        Bytes bytes = Write(value);
        EXPECT_EQ(bytes.size(), row.size);
        ASSERT_GE(bytes.size(), row.prefix.size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + row.prefix.size()), row.prefix);
        // A counting container measures the same number of bytes.
        CDataContainer counter;
        ASSERT_EQ(counter.Open(CONTAINER_WRITING, nullptr), 0);
        EXPECT_EQ(value.Serialize(counter), 0);
        EXPECT_EQ(counter.GetCount(), row.size);
        EXPECT_EQ(value.GetSerializedSize(counter), row.size);
        CVariant back;
        size_t consumed = 0;
        ASSERT_EQ(Read(bytes, back, &consumed), 0);
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(back.GetType(), row.typeBack);
        EXPECT_EQ(back.GetKey(), value.GetKey());
        EXPECT_EQ(back.GetSize(), row.sizeBack);
        if (row.typeBack == value.GetType() && row.typeBack != VARIANT_REFERENCE) {
            EXPECT_EQ(CompareVariants(back, value), 0);
        }
    }
}

TEST(VariantStream, EveryTypeRoundTripsInsideAList)
{
    CVariantContainer list;
    CVariant v;
    list.SetChild(1, v.SetBinary("\x00\x01\x02", 3), false);
    list.SetChild(2, v.SetByte(0xFE), false);
    list.SetChild(3, v.SetWord(0xFFFE), false);
    list.SetChild(4, v.SetLong(-123456), false);
    list.SetChild(5, v.SetDWORD(4000000000u), false);
    list.SetChild(6, v.SetDouble(-0.25), false);
    list.SetChild(7, v.SetInt64(~0ull), false);
    list.SetChild(8, v.SetUTF8(L"\u00e9t\u00e9 \u20ac"), false);
    list.SetChild(9, v.SetStringA("plain"), false);
    list.SetChild(10, v.SetString(L"wide"), false);
    CVariantContainer inner;
    inner.SetLong(1, 77, false);
    list.SetChild(11, inner, false);
    list.SetChild(12, v.SetObject(nullptr), false);
    list.SetChild(13, v.Reset(), false);
    Bytes bytes = Write(list);
    CDataContainer counter;
    ASSERT_EQ(counter.Open(CONTAINER_WRITING, nullptr), 0);
    EXPECT_EQ(list.GetSerializedSize(counter), bytes.size());
    CVariantContainer back;
    ASSERT_EQ(Read(bytes, back), 0);
    ASSERT_EQ(back.GetCount(), list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "child " << i);
        EXPECT_EQ(back.GetAt(i).GetType(), list.GetAt(i).GetType());
        EXPECT_EQ(back.GetAt(i).GetKey(), list.GetAt(i).GetKey());
        EXPECT_EQ(CompareVariants(back.GetAt(i), list.GetAt(i)), 0);
    }
    EXPECT_EQ(back.GetChild(7).GetInt64(), ~0ull);
    EXPECT_EQ(back.GetString(8, L""), L"\u00e9t\u00e9 \u20ac");
}

TEST(VariantStream, UnknownTypeReadsAsBytes)
{
    // Type 7, key 5, word 3 and three bytes.
    Bytes stream = {7, 0, 5, 0, 3, 0, 0, 0, 'x', 'y', 'z'};
    CVariant back;
    ASSERT_EQ(Read(stream, back), 0);
    EXPECT_EQ(back.GetType(), VARIANT_BYTES);
    EXPECT_EQ(back.GetKey(), 5);
    ASSERT_EQ(back.GetSize(), 3u);
    EXPECT_EQ(memcmp(back.GetData(), "xyz", 3), 0);
}

TEST(VariantStream, WideTextOutsideTheCodePageIsKeptAsUtf8)
{
    // The euro sign, Greek and CJK letters are not all in any single-byte code page; the
    // stream keeps them as UTF-8 instead of replacing them with question marks.
    const wchar_t* text = L"\u20ac \u03a9 \u4e2d \u00e4";
    CVariant wide;
    wide.SetString(text).SetKey(4);
    Bytes bytes = Write(wide);
    EXPECT_EQ(bytes[0], 110);
    CVariant back;
    ASSERT_EQ(Read(bytes, back), 0);
    EXPECT_EQ(back.GetType(), VARIANT_UTF8);
    EXPECT_EQ(back.GetString(), text);
    EXPECT_EQ(back.ToText(0), text);
    // Readers still accept type 116.
    Bytes ansi = {116, 0, 0, 0, 3, 0, 0, 0, 2, 'o', 'k'};
    ASSERT_EQ(Read(ansi, back), 0);
    EXPECT_EQ(back.GetType(), VARIANT_UTF16);
    EXPECT_EQ(back.GetString(), L"ok");
}

TEST(VariantStream, CopyOfUtf8TextMendsAnsiBytes)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs the Western code page";
    // A stored type-110 value holding ANSI bytes (0xE4 is a-umlaut) becomes UTF-8 when copied.
    Bytes stream = {110, 0, 0, 0, 2, 0, 0, 0, 1, 0xE4};
    CVariant back;
    ASSERT_EQ(Read(stream, back), 0);
    EXPECT_EQ(back.GetSize(), 2u);
    CVariant copy(back);
    EXPECT_EQ(copy.GetSize(), 3u);
    EXPECT_STREQ(static_cast<const char*>(copy.GetData()), "\xC3\xA4");
    EXPECT_EQ(copy.GetString(), L"\u00e4");
}

TEST(VariantStream, HostileStreamsFailCleanly)
{
    Bytes deep;
    for (int i = 0; i < 100; ++i) {
        const unsigned char level[] = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
        deep.insert(deep.end(), level, level + sizeof(level));
    }
    const struct {
        const char* name;
        Bytes stream;
        int result;
    } rows[] = {
        {"a huge count in a short stream", {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, RESULT_FILE_UNEXPECTEDEOF},
        {"a count its byte length cannot hold", {2, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         RESULT_FORMAT_INVALID},
        {"a child longer than its list", {2, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}, RESULT_FORMAT_INVALID},
        {"a list length below its count word", {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, RESULT_FORMAT_INVALID},
        {"lists nested beyond the limit", deep, RESULT_FORMAT_INVALID},
        {"a byte count near 4 GiB", {1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 1, 2}, RESULT_FORMAT_INVALID},
        {"a byte count beyond the stream", {1, 0, 0, 0, 0, 0, 0, 0x10, 1, 2}, RESULT_FILE_UNEXPECTEDEOF},
        {"a text length beyond the stream", {115, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F}, RESULT_FILE_UNEXPECTEDEOF},
        {"a text longer than its list",
         {2, 0, 0, 0, 13, 0, 0, 0, 1, 0, 0, 0, 115, 0, 0, 0, 9, 0, 0, 0, 8, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
         RESULT_FORMAT_INVALID},
        {"a stream ending inside the header", {2, 0, 0}, RESULT_FILE_UNEXPECTEDEOF},
        {"an object of an unknown class", {0xD6, 0x0B, 0, 0, 0, 0, 0, 0, 3, 'B', 'a', 'd'}, RESULT_FORMAT_UNKNOWN},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CVariant back;
        EXPECT_EQ(Read(row.stream, back), row.result);
    }
}

TEST(VariantStream, ClosedContainerIsAnError)
{
    CTestMemoryContainer closed;
    CVariant v;
    v.SetLong(1);
    EXPECT_EQ(v.Serialize(closed), RESULT_WRONG_MODE);
}
