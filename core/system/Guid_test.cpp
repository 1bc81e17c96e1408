// Tests of the GUID text and the system error text.
#include "core/system/Guid.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(Guid, TextIsLowerCaseWithHyphensAndOptionalBraces)
{
    const GUID guid = {0x914B4AEF, 0x946C, 0x46E5, {0xA7, 0x43, 0x37, 0x70, 0xB5, 0x23, 0xE3, 0x27}};
    EXPECT_EQ(GuidToString(guid, false), L"914b4aef-946c-46e5-a743-3770b523e327");
    EXPECT_EQ(GuidToString(guid, true), L"{914b4aef-946c-46e5-a743-3770b523e327}");
}

TEST(Guid, FreshGuidsDiffer)
{
    TStrW a = NewGuidString(false), b = NewGuidString(false);
    EXPECT_EQ(a.GetLength(), 36);
    EXPECT_NE(a, b);
}

TEST(Guid, SystemErrorTextKnownAndUnknownCode)
{
    EXPECT_FALSE(GetSystemErrorText(ERROR_FILE_NOT_FOUND).IsEmpty());
    // no system message carries this number: the empty text, not an error
    EXPECT_TRUE(GetSystemErrorText(0x2FFFFFFF).IsEmpty());
}
