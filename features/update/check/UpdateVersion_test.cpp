// Version texts compare by number, part by part.
#include "features/update/check/UpdateVersion.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(UpdateVersion, ComparedPartByPartAsNumbers)
{
    const struct { const wchar_t* a; const wchar_t* b; int sign; } rows[] = {
        {L"8.1.9", L"8.1.10", -1},   // as text 8.1.10 would sort first
        {L"8.1.10", L"8.1.9", 1},
        {L"8.1.9", L"8.1.9", 0},
        {L"8.1", L"8.1.0", 0},       // a missing part is 0
        {L"8.1", L"8.1.1", -1},
        {L"9", L"8.99.99", 1},
        {L"8.01.9", L"8.1.9", 0},
        {L"", L"0.0.1", -1},
        {L"8.1.9beta", L"8.1.9", 0}, // the leading digits of a part count
        {L"99999999999999999999999.1", L"99999999999999999999998.1", 0}, // saturated alike
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " / " << row.b);
        const int result = CompareVersionTexts(row.a, row.b);
        EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, row.sign);
    }
}
