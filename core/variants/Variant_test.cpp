// Tests of CVariant values: setters, copies, order, sorting and text forms.
#include "core/variants/Variant.h"
#include "core/text/TextConversion.h"
#include "core/variants/VariantContainer.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

CVariant Long(int32_t value, uint16_t key = 0)
{
    CVariant v;
    v.SetLong(value).SetKey(key);
    return v;
}

} // namespace

TEST(Variant, SettersAndClearKeepTheKey)
{
    CVariant v;
    v.SetKey(7).SetString(L"abc");
    EXPECT_EQ(v.GetType(), VARIANT_UTF16);
    EXPECT_EQ(v.GetSize(), 8u);
    v.SetStringA("abc");
    EXPECT_EQ(v.GetType(), VARIANT_ANSI);
    EXPECT_EQ(v.GetSize(), 4u);
    v.SetDualString(CDualString("gr\xC3\xBC\xC3\x9F"));
    EXPECT_EQ(v.GetType(), VARIANT_UTF8);
    EXPECT_EQ(v.GetSize(), 7u);
    EXPECT_EQ(v.GetString(), L"gr\u00fc\u00df");
    v.Clear();
    EXPECT_EQ(v.GetType(), VARIANT_EMPTY);
    EXPECT_EQ(v.GetKey(), 7);

    v.SetString(nullptr);
    EXPECT_EQ(v.GetType(), VARIANT_UTF16);
    EXPECT_EQ(v.GetData(), nullptr);
    v.AllocBinary(0);
    EXPECT_EQ(v.GetType(), VARIANT_BYTES);
    EXPECT_EQ(v.GetSize(), 0u);
    v.SetBinary("ab", 2).AppendBinary("cd", 2);
    ASSERT_EQ(v.GetSize(), 4u);
    EXPECT_EQ(memcmp(v.GetData(), "abcd", 4), 0);
    v.AppendBinary(nullptr, 3);
    EXPECT_EQ(v.GetSize(), 4u);
    // Appending to a value that holds no bytes replaces it.
    v.SetLong(3).AppendBinary("x", 1);
    EXPECT_EQ(v.GetType(), VARIANT_BYTES);
    EXPECT_EQ(v.GetSize(), 1u);
    // Setting from the own buffer works.
    v.SetBinary("hello", 5);
    v.SetBinary(v.GetData(), 3);
    EXPECT_EQ(memcmp(v.GetData(), "hel", 3), 0);
    EXPECT_EQ(v.GetKey(), 7);
}

TEST(Variant, CopiesAreDeep)
{
    CVariant list;
    list.SetType(VARIANT_LIST);
    list.GetList()->Add(Long(5, 1));
    CVariant text;
    text.SetString(L"child");
    list.GetList()->SetChild(2, text, false);
    CVariant copy(list);
    list.GetList()->RemoveAll();
    ASSERT_EQ(copy.GetList()->GetCount(), 2);
    EXPECT_EQ(copy.GetChild(2).GetString(), L"child");

    // Unknown codes copy as bytes.
    CVariant odd;
    odd.SetBinary("xyz", 3);
    odd.SetKey(9);
    CVariant unknown(odd);
    EXPECT_EQ(unknown.GetType(), VARIANT_BYTES);
    EXPECT_EQ(unknown.GetKey(), 9);
    // A reference copies pointer and length only.
    static const char buffer[] = "referenced";
    CVariant reference;
    reference.SetReference(buffer, 10);
    CVariant sameReference(reference);
    EXPECT_EQ(sameReference.GetData(), buffer);
    EXPECT_EQ(sameReference.GetSize(), 10u);
}

TEST(Variant, GetChildOfMissingKeyCarriesTheKey)
{
    CVariant list;
    list.SetType(VARIANT_LIST);
    list.GetList()->Add(Long(5, 1));
    CVariant missing = list.GetChild(42);
    EXPECT_EQ(missing.GetType(), VARIANT_EMPTY);
    EXPECT_EQ(missing.GetKey(), 42);
    EXPECT_EQ(list.GetChild(1).GetLong(), 5);
}

TEST(Variant, CompareVariants)
{
    CVariant byte5, list2, list3, list3b, bytesA, bytesB, textA, textB;
    byte5.SetByte(5);
    EXPECT_EQ(CompareVariants(Long(5), byte5), 30); // the difference of the type codes
    list2.SetType(VARIANT_LIST);
    list2.GetList()->Add(Long(1));
    list2.GetList()->Add(Long(2));
    list3 = list2;
    list3.GetList()->Add(Long(3));
    list3b = list3;
    (*list3b.GetList())[1].SetLong(9);
    EXPECT_EQ(CompareVariants(list2, list3), 1);
    EXPECT_EQ(CompareVariants(list3, list3b), -1);
    EXPECT_EQ(CompareVariants(list3, list3), 0);
    bytesA.SetBinary("\x01\x80", 2);
    bytesB.SetBinary("\x01\x7F", 2);
    EXPECT_EQ(CompareVariants(bytesA, bytesB), 1); // unsigned bytes
    textA.SetString(L"ab");
    textB.SetString(L"abc");
    EXPECT_LT(CompareVariants(textA, textB), 0);
    EXPECT_EQ(CompareVariants(Long(-1), Long(1)), -2);
    // Keys play no part.
    EXPECT_EQ(CompareVariants(Long(4, 1), Long(4, 2)), 0);
}

TEST(Variant, SortKeepsKeysAndSizes)
{
    CVariantContainer container;
    container.SetChild(10, Long(3), false);
    container.SetChild(11, Long(1), false);
    container.SetChild(12, Long(2), false);
    container.Sort();
    const int32_t values[] = {1, 2, 3};
    const uint16_t keys[] = {11, 12, 10};
    for (int i = 0; i < 3; ++i) {
        CVariant child = container.GetAt(i);
        EXPECT_EQ(child.GetLong(), values[i]);
        EXPECT_EQ(child.GetKey(), keys[i]);
    }
    EXPECT_EQ(container.GetAt(-1).GetLong(), 3);
}

TEST(Variant, ToText)
{
    CVariant v;
    const struct {
        const char* name;
        CVariant value;
        int mode;
        const wchar_t* text;
    } rows[] = {
        {"hex of bytes", CVariant(v.SetBinary("\x0A\xFF", 2)), 1, L"0A FF"},
        {"hex of three bytes", CVariant(v.SetBinary("\x0A\xFF\x3C", 3)), 1, L"0A FF 3C"},
        // A number made in memory has size 0: no bytes to show.
        {"hex of an inline number", CVariant(v.SetLong(1)), 1, L""},
        {"double 2.0", CVariant(v.SetDouble(2.0)), 0, L"2.0"},
        {"double 0.5", CVariant(v.SetDouble(0.5)), 0, L"0.5"},
        {"double 123.456", CVariant(v.SetDouble(123.456)), 0, L"123.456"},
        {"double 1e10", CVariant(v.SetDouble(1e10)), 0, L"1.0e+010"},
        {"double 1.5e-5", CVariant(v.SetDouble(1.5e-5)), 0, L"1.5e-005"},
        {"double 0.0", CVariant(v.SetDouble(0.0)), 0, L"0.0"},
        {"signed 32-bit", CVariant(v.SetLong(-5)), 0, L"-5"},
        {"unsigned 32-bit", CVariant(v.SetDWORD(0xFFFFFFFFu)), 0, L"4294967295"},
        {"byte", CVariant(v.SetByte(200)), 0, L"200"},
        {"word", CVariant(v.SetWord(65535)), 0, L"65535"},
        {"ansi text", CVariant(v.SetStringA("abc")), 0, L"abc"},
        {"utf-8 text", CVariant(v.SetDualString(CDualString("\xE2\x82\xAC"))), 0, L"\u20ac"},
        {"bytes as UTF-16", CVariant(v.SetBinary("h\0i\0", 4)), 0, L"hi"},
        {"odd bytes as UTF-16", CVariant(v.SetBinary("h\0i", 3)), 0, L"h"},
        {"empty", CVariant(v.Reset()), 0, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.value.ToText(row.mode).GetBuffer(), row.text);
    }
}

TEST(Variant, StringLists)
{
    TArray<TStrW> strings;
    strings.Add(TStrW(L"one"));
    strings.Add(TStrW(L"two"));
    CVariant v;
    v.SetKey(3);
    EXPECT_EQ(v.SetStringList(strings), 2);
    EXPECT_EQ(v.GetType(), VARIANT_LIST);
    EXPECT_EQ(v.GetKey(), 3);
    TArray<TStrW> back;
    back.Add(TStrW(L"stale"));
    EXPECT_EQ(v.GetStringList(back), 2);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back[1], L"two");
}

TEST(VariantContainer, TypedAccessAndBorrowedLists)
{
    CVariantContainer container;
    container.SetByte(1, 7, true);
    container.SetLong(2, -3, true);
    container.SetByte(1, 8, true); // replaces
    container.SetByte(1, 9, false); // appends; lookups take the first
    EXPECT_EQ(container.GetCount(), 3);
    EXPECT_EQ(container.GetByte(1, 0), 8);
    EXPECT_EQ(container.GetLong(2, 0), -3);
    EXPECT_EQ(container.GetLong(1, 99), 99); // wrong type gives the default
    EXPECT_EQ(container.GetByte(5, 4), 4);
    CVariant text;
    container.SetChild(3, text.SetUTF8(L"\u20ac"), true);
    container.SetChild(4, text.SetStringA("ansi"), true);
    EXPECT_EQ(container.GetString(3, L"x"), L"\u20ac");
    EXPECT_EQ(container.GetString(4, L"x"), L"ansi");
    EXPECT_EQ(container.GetString(2, L"x"), L"x");

    CVariantList owned;
    owned.Add(Long(11, 1));
    {
        CVariantContainer view;
        view.Attach(&owned);
        EXPECT_TRUE(view.IsBorrowed());
        EXPECT_EQ(view.GetLong(1, 0), 11);
        view.SetLong(2, 12, true);
        view.Reset(); // drops the view, does not free the list
        EXPECT_FALSE(view.IsBorrowed());
        EXPECT_EQ(view.GetCount(), 0);
        view.Attach(&owned);
    } // the destructor drops the view too
    EXPECT_EQ(owned.GetCount(), 2);
    EXPECT_EQ(owned[1].GetLong(), 12);
}
