// Tests of the document holder the product and channel loaders use.
#include "core/xml/XmlDocument.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::XML;

TEST(XmlDocument, LoadsACopyAndFindsTheElement)
{
    const wchar_t text[] = L"<?xml version=\"1.0\"?><productframework><product id=\"Tavrix\"/></productframework>";
    CXMLDocument document;
    ASSERT_EQ(document.Load(text, L"/productframework/product"), RESULT_SUCCESS);
    EXPECT_STREQ(document.GetElement().GetName(), L"product");
    EXPECT_STREQ(document.GetElement().GetAttribute(0).GetValue(), L"Tavrix");
    // The caller's text is not cut: the holder parses its own copy.
    EXPECT_EQ(wcslen(text), sizeof(text) / sizeof(text[0]) - 1);
    EXPECT_EQ(document.Load(text, L"/productframework/channel"), RESULT_ERROR);
    EXPECT_TRUE(document.GetElement().IsEmpty());
    EXPECT_EQ(document.Load(L"", L"/productframework/product"), RESULT_ERROR);
    EXPECT_EQ(document.Load(nullptr, L"/productframework/product"), RESULT_ERROR);
    ASSERT_EQ(document.Load(text, L"/productframework/product"), RESULT_SUCCESS);
    document.Release();
    EXPECT_TRUE(document.GetElement().IsEmpty());
    EXPECT_TRUE(document.GetDocument().IsEmpty());
}
