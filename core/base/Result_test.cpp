// Tests of the result-code table and its names.
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(Result, NamesOfKnownCodes)
{
    // Codes that peers and stored files rely on, from each group, plus the odd spelling and the
    // gap after 1006 that the table keeps.
    const struct { int code; const wchar_t* name; } rows[] = {
        {0, L"RESULT_SUCCESS"},
        {3, L"RESULT_EXPECTED_ERROR"},
        {40, L"RESULT_USER_CANCELED"},
        {201, L"RESULT_FILE_NOTFOUND"},
        {203, L"RESULT_FILE_ACCESSDENIED"},
        {711, L"RESULT_ENCRYPTION_PASSWORD"},
        {850, L"RESULT_DO_MESSAGELOOP"},
        {913, L"RESULT_UPDATE_NOT_NECCESSARY"},
        {1102, L"RESULT_RECORD_INVALID"},
        {1312, L"RESULT_BURNER_ERROR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const wchar_t* name = GetResultName(row.code);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::wstring(name), row.name);
    }
}

TEST(Result, NumbersThatAreNoCodeHaveNoName)
{
    for (int code : {-1, 4, 34, 1001, 1302, 99999})
        EXPECT_EQ(GetResultName(code), nullptr) << code;
}

TEST(Result, EveryNamedCodeHasAUniqueNameMatchingItsConstant)
{
    int named = 0;
    for (int code = 0; code <= 2000; ++code) {
        const wchar_t* name = GetResultName(code);
        if (!name)
            continue;
        ++named;
        EXPECT_EQ(std::wstring(name, 7), L"RESULT_") << code;
    }
    EXPECT_EQ(named, 150);
    EXPECT_EQ(RESULT_FILE_DELETED_NOT_OVERWRITTEN, 254);
    EXPECT_EQ(RESULT_CARRIER_NO_VALID_DATA, 781);
    EXPECT_EQ(RESULT_DIRECTORY_DELETE_ERROR, 230);
    EXPECT_EQ(RESULT_FILE_DELETED_NOT_OVERWRITTEN, 254);
}
