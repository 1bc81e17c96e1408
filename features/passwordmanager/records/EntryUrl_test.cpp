// A record's web address: the values put in, the schemes taken and refused, and that a refused
// address never reaches the shell.
#include "features/passwordmanager/records/EntryUrl.h"
#include "core/base/Result.h"
#include "features/passwordmanager/records/PasswordEntry.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

struct UrlCase {
    const char* name;
    const wchar_t* stored;
    const wchar_t* user;
    const wchar_t* password;
    int result;
    const wchar_t* url;
};

const UrlCase kCases[] = {
    {"no scheme gets http", L"site/login?u=*USERNAME*&p=*PASSWORD*", L"anna", L"pw", RESULT_SUCCESS,
     L"http://site/login?u=anna&p=pw"},
    // '&', '#', '%' and blanks in a value would end the parameter, cut the query or read as escapes
    {"values are percent-encoded", L"site/login?u=*USERNAME*&p=*PASSWORD*", L"a&b c", L"x#y%z=", RESULT_SUCCESS,
     L"http://site/login?u=a%26b%20c&p=x%23y%25z%3D"},
    {"every occurrence, the PIN too", L"https://h/*PIN*/*PASSWORD*/*USERNAME*/*USERNAME*", L"u", L"1234",
     RESULT_SUCCESS, L"https://h/1234/1234/u/u"},
    // a user name holding a placeholder is not expanded again
    {"no second expansion", L"h?u=*USERNAME*", L"*PASSWORD*", L"secret", RESULT_SUCCESS, L"http://h?u=%2APASSWORD%2A"},
    {"non-ASCII as UTF-8", L"h?u=*USERNAME*", L"J\u00fcrgen", L"", RESULT_SUCCESS, L"http://h?u=J%C3%BCrgen"},
    {"placeholders are case-sensitive", L"h?u=*username*", L"u", L"", RESULT_SUCCESS, L"http://h?u=*username*"},
    {"ftp and upper-case schemes", L"FTP://files/*USERNAME*", L"u", L"", RESULT_SUCCESS, L"FTP://files/u"},
    {"empty stays empty", L"", L"u", L"p", RESULT_SUCCESS, L""},
    {"file: is refused", L"file:///C:/x.exe", L"", L"", RESULT_PARAMETER_INVALID, L""},
    {"a drive path is refused", L"C:\\x.exe", L"", L"", RESULT_PARAMETER_INVALID, L""},
    {"mailto is taken", L"mailto:a@b", L"", L"", RESULT_SUCCESS, L"mailto:a@b"},
    {"javascript is refused", L"javascript:alert(1)", L"", L"", RESULT_PARAMETER_INVALID, L""},
    {"a colon first is refused", L":x", L"", L"", RESULT_PARAMETER_INVALID, L""},
};

std::vector<std::wstring> g_opened;
int Record(const wchar_t* url)
{
    g_opened.push_back(url);
    return RESULT_SUCCESS;
}

} // namespace

TEST(EntryUrl, BuildsAndChecksTheAddress)
{
    for (const UrlCase& row : kCases) {
        SCOPED_TRACE(row.name);
        TStrW url(L"previous");
        EXPECT_EQ(MakeEntryUrl(row.stored, row.user, row.password, url), row.result);
        EXPECT_EQ(std::wstring(url.IsEmpty() ? L"" : url.GetBuffer()), row.url);
    }
}

TEST(EntryUrl, OpensFromTheStoredCellsAndNeverARefusedAddress)
{
    EntryUrlOpener previous = SetEntryUrlOpener(&Record);
    g_opened.clear();
    CPasswordEntry entry;
    entry.SetString(L"PWDATA_URL", L"site/login?u=*USERNAME*&p=*PASSWORD*");
    entry.SetString(L"PWDATA_USERNAME", L"a&b");
    entry.SetString(L"PWDATA_PASSWORD", L"p#1");
    EXPECT_EQ(OpenEntryUrl(entry), RESULT_SUCCESS);
    entry.SetString(L"PWDATA_URL", L"file:///C:/x.exe");
    EXPECT_EQ(OpenEntryUrl(entry), RESULT_PARAMETER_INVALID);
    entry.SetString(L"PWDATA_URL", L"C:\\x.exe");
    EXPECT_EQ(OpenEntryUrl(entry), RESULT_PARAMETER_INVALID);
    entry.SetString(L"PWDATA_URL", L"");
    EXPECT_EQ(OpenEntryUrl(entry), RESULT_SUCCESS);
    SetEntryUrlOpener(previous);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], L"http://site/login?u=a%26b&p=p%231");
}
