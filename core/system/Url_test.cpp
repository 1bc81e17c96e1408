// Tests of the addresses OpenUrl accepts. Accepted ones are not opened here: the test would
// start a browser.
#include "core/system/Url.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(Url, AcceptedAndRefusedAddresses)
{
    const struct { const wchar_t* text; int result; const wchar_t* url; } rows[] = {
        {L"www.example.com", RESULT_SUCCESS, L"http://www.example.com"},
        {L"", RESULT_SUCCESS, L"http://"},
        {L"http://example.com/a?b=c:d", RESULT_SUCCESS, L"http://example.com/a?b=c:d"},
        {L"HTTPS://example.com", RESULT_SUCCESS, L"HTTPS://example.com"},
        {L"mailto:someone@example.com", RESULT_SUCCESS, L"mailto:someone@example.com"},
        {L"Ftp://files.example.com/a", RESULT_SUCCESS, L"Ftp://files.example.com/a"},
        // each of these would start a program or open a local document
        {L"C:\\Windows\\system32\\calc.exe", RESULT_PARAMETER_INVALID, L""},
        {L"file:///C:/Windows/notepad.exe", RESULT_PARAMETER_INVALID, L""},
        {L"\\\\server\\share\\tool.exe:x", RESULT_PARAMETER_INVALID, L""},
        {L"javascript:alert(1)", RESULT_PARAMETER_INVALID, L""},
        {L" http://example.com", RESULT_PARAMETER_INVALID, L""},
        {L"httpx://example.com", RESULT_PARAMETER_INVALID, L""},
        {L"example.com:8080", RESULT_PARAMETER_INVALID, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        TStrW url(L"previous");
        EXPECT_EQ(MakeOpenableUrl(row.text, url), row.result);
        EXPECT_EQ(std::wstring(url.GetBuffer() ? url.GetBuffer() : L""), row.url);
    }
}

TEST(Url, RefusedAddressIsNotOpened)
{
    EXPECT_EQ(OpenUrl(L"C:\\Windows\\system32\\calc.exe"), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(OpenUrl(L"file:C:/boot.ini"), RESULT_PARAMETER_INVALID);
}
