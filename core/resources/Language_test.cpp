// Tests of the language table, the thread locale and the shared current language.
#include "core/resources/Language.h"
#include "core/files/KnownFolders.h"
#include "core/system/MemoryMapping.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

using namespace Velmorak;

TEST(Language, CodeFromLocale)
{
    const struct { WORD lcid; const wchar_t* code; } rows[] = {
        {0x0409, L"EN"}, {0x0809, L"EN"},   // English (United Kingdom): only the primary language counts
        {0x0407, L"DE"}, {0x040C, L"FR"}, {0x0410, L"IT"}, {0x0C0A, L"ES"}, {0x040A, L"ES"},
        {0x0413, L"NL"}, {0x0411, L"JP"}, {0x0415, L"PL"}, {0x0804, L"CN"},
        {0x0404, L"CN"},                    // Chinese (Taiwan)
        {0x041D, L""},                      // Swedish is none of the nine
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lcid);
        EXPECT_EQ(GetLanguageFromLCID(row.lcid), row.code);
    }
}

TEST(Language, LocaleFromCode)
{
    const struct { const wchar_t* text; int result; LCID lcid; } rows[] = {
        {L"es", RESULT_SUCCESS, 3082},
        {L"ENGLISH", RESULT_SUCCESS, 1033},
        {L"en-US", RESULT_SUCCESS, 1033},
        {L"cn", RESULT_SUCCESS, 2052},
        {L"E", RESULT_LANGUAGE_NOT_SUPPORTED, 77},
        {L"xx", RESULT_LANGUAGE_NOT_SUPPORTED, 77},
        {L"", RESULT_LANGUAGE_NOT_SUPPORTED, 77},
        {nullptr, RESULT_LANGUAGE_NOT_SUPPORTED, 77},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.text ? row.text : L"(null)"));
        LCID lcid = 77;   // must stay untouched on failure
        EXPECT_EQ(GetLCIDFromLanguage(row.text, lcid), row.result);
        EXPECT_EQ(lcid, row.lcid);
    }
}

TEST(Language, CodePages)
{
    const struct { const wchar_t* text; UINT page; } rows[] = {
        {L"JP", 932}, {L"PL", 1250}, {L"FR", 1252}, {L"DE", 1252}, {L"EN", 1252}, {L"CN", 936},
        {L"IT", 0}, {L"ES", 0}, {L"NL", 0}, {L"jp", 0}, {L"JPN", 0}, {nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.text ? row.text : L"(null)"));
        EXPECT_EQ(GetCodePageFromLanguage(row.text), row.page);
    }
}

TEST(Language, ThreadLanguage)
{
    ASSERT_EQ(SetThreadLanguage(L"de"), RESULT_SUCCESS);
    EXPECT_EQ(GetThreadLanguage(), L"DE");
    EXPECT_EQ(SetThreadLanguage(L"xx"), RESULT_LANGUAGE_NOT_SUPPORTED);
    EXPECT_EQ(GetThreadLanguage(), L"DE");
    ASSERT_EQ(SetThreadLanguage(L"EN"), RESULT_SUCCESS);
}

TEST(Language, MappingName)
{
    EXPECT_EQ(MakeCurrentLanguageMappingName(L"D:/Programs/App/app.exe", 1234),
              L"Velmorak.MemoryMapping.CurrentLanguage.D__Programs_App_app.exe.1234");
}

namespace {
// What another framework copy in this process sees: the block opened by its name.
std::wstring ReadOwnBlock()
{
    CMemoryMapping block;
    if (block.Create(MakeCurrentLanguageMappingName(GetExePath(), GetCurrentProcessId()), 128) != RESULT_SUCCESS)
        return L"(no block)";
    return static_cast<const wchar_t*>(block.Data());
}
} // namespace

TEST(Language, CurrentLanguageIsStoredUpperCasedEvenWhenUnknown)
{
    EXPECT_EQ(SetCurrentLanguage(L"xx"), RESULT_LANGUAGE_NOT_SUPPORTED);
    EXPECT_EQ(GetCurrentLanguage(), L"XX");
    EXPECT_EQ(ReadOwnBlock(), L"XX");
    EXPECT_EQ(SetCurrentLanguage(L"fr"), RESULT_SUCCESS);
    EXPECT_EQ(ReadOwnBlock(), L"FR");
    // An empty block takes the thread's language on the next read.
    ASSERT_EQ(SetThreadLanguage(L"NL"), RESULT_SUCCESS);
    (void)SetCurrentLanguage(L"");
    EXPECT_EQ(GetCurrentLanguage(), L"NL");
    (void)SetCurrentLanguage(L"EN");
}

TEST(Language, ALongTextIsCutToTheBlock)
{
    // 100 characters used to run past the 128-byte block into whatever followed it.
    std::wstring longText(100, L'A');
    (void)SetCurrentLanguage(longText.c_str());
    EXPECT_EQ(GetCurrentLanguage(), std::wstring(CURRENT_LANGUAGE_MAX, L'A').c_str());
    EXPECT_EQ(ReadOwnBlock(), std::wstring(CURRENT_LANGUAGE_MAX, L'A'));
    (void)SetCurrentLanguage(L"EN");
}

// Run in a child process by the test below: reads the parent's block by the parent's name and
// checks that its own current language is its own.
TEST(Language, DISABLED_ChildReadsTheParentsBlock)
{
    const char* parent = getenv("VELMORAK_LANGUAGE_PARENT");
    ASSERT_NE(parent, nullptr);
    CMemoryMapping block;
    ASSERT_EQ(block.Create(MakeCurrentLanguageMappingName(GetExePath(), DWORD(atol(parent))), 128), RESULT_SUCCESS);
    EXPECT_TRUE(block.Existed());
    EXPECT_STREQ(static_cast<const wchar_t*>(block.Data()), L"PL");
    EXPECT_NE(GetCurrentLanguage(), L"PL");
}

TEST(Language, AnotherProcessSeesTheBlockByNameButKeepsItsOwn)
{
    (void)SetCurrentLanguage(L"PL");
    SetEnvironmentVariableA("VELMORAK_LANGUAGE_PARENT", std::to_string(GetCurrentProcessId()).c_str());
    std::wstring command = L"\"" + std::wstring(GetModuleFilePath(nullptr).Replace(L'/', L'\\')) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=Language.DISABLED_ChildReadsTheParentsBlock";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(GetCurrentLanguage(), L"PL");
    (void)SetCurrentLanguage(L"EN");
}
