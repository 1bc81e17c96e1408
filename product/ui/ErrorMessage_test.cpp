// Tests of the error dialog's message: the code line in the user and developer forms, the
// developer switch, and what the UI service hands to the message dialog.
#include "product/ui/ErrorMessage.h"
#include "core/base/Result.h"
#include "core/streams/DataContainer.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include "core/testing/LanguageScope.h"
#include "product/ui/UI.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The message dialog is the seam: the real one is tested with the common dialog.
class CMessageRecorder : public CUI {
public:
    int ShowMessage(const wchar_t* text, int buttons, int icon, int layout, const wchar_t* dontShowKey,
                    int dontShowValue, int defaultResult) override
    {
        m_text = text;
        m_args = {buttons, icon, layout, dontShowValue, defaultResult};
        m_dontShowKey = dontShowKey;
        ++m_calls;
        return 0;
    }
    std::wstring m_text;
    std::wstring m_dontShowKey;
    std::vector<int> m_args;
    int m_calls = 0;
};

} // namespace

TEST(ErrorDialog, CodeLineInUserAndDeveloperForm)
{
    const struct { const wchar_t* text; int code; const wchar_t* line; const wchar_t* user; const wchar_t* developer; } rows[] = {
        // code 0: the text alone, no blank line
        {L"Failed.", 0, L"Error code: %i", L"Failed.", L"Failed."},
        {L"Failed.", 203, L"Error code: %i", L"Failed.\n\nError code: 203",
         L"Failed.\n\nError code: RESULT_FILE_ACCESSDENIED"},
        {L"x", 203, L"100%% sure: %i", L"x\n\n100% sure: 203", L"x\n\n100% sure: RESULT_FILE_ACCESSDENIED"},
        // %d is a number for users; the developer conversion knows only %i and %s
        {L"x", 203, L"Code %d.", L"x\n\nCode 203.", L"x\n\nCode ."},
        // a number that is no code: its number, or the empty name
        {L"x", 4711, L"Code %i", L"x\n\nCode 4711", L"x\n\nCode "},
        // the caller's blank line stays; the page splits at the first one
        {L"First.\n\nMore.", 1312, L"(%i)", L"First.\n\nMore.\n\n(1312)", L"First.\n\nMore.\n\n(RESULT_BURNER_ERROR)"},
        // a text whose conversions do not fit one number is shown as it stands to users; for
        // developers every conversion is the one name
        {L"x", 5, L"%s %s", L"x\n\n%s %s", L"x\n\nRESULT_ADMIN_REQUIRED RESULT_ADMIN_REQUIRED"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(std::wstring(ComposeErrorMessage(row.text, row.code, row.line, false)), row.user);
        EXPECT_EQ(std::wstring(ComposeErrorMessage(row.text, row.code, row.line, true)), row.developer);
    }
}

TEST(ErrorDialog, ConvertPrintfToPlaceholders)
{
    const struct { const wchar_t* text; const wchar_t* result; } rows[] = {
        {L"%i %s %d %% %", L"{0} {0}  % "},
        {L"no conversion", L"no conversion"},
        {L"%5i", L"i"},
        {L"%", L""},
        {L"", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::wstring(ConvertPrintfToPlaceholders(row.text)), row.result) << row.text;
}

// The names are for developers only: both values must be set.
TEST(ErrorDialog, DeveloperFormNeedsDebugAndShowErrorString)
{
    const struct { DWORD debug; DWORD show; bool developer; } rows[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.debug << row.show);
        CTestRegistryKey key;
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Path(), L"Debug", row.debug), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Path(), L"ShowErrorString", row.show), RESULT_SUCCESS);
        CDeveloperConfig config(key.Path());
        EXPECT_EQ(IsShowErrorString(config), row.developer);
        const std::wstring message(ComposeErrorMessage(L"Denied.", 203, L"Error code: %i", IsShowErrorString(config)));
        EXPECT_EQ(message.find(L"RESULT_FILE_ACCESSDENIED") != std::wstring::npos, row.developer);
        EXPECT_EQ(message.find(L"203") != std::wstring::npos, !row.developer);
    }
}

// The UI service shows the message with the shipped "IDS_ERROR_DLG" through its message dialog:
// OK only, the error icon, layout 1, no don't-show key.
TEST(ErrorDialog, ShownThroughTheMessageDialog)
{
    ASSERT_FALSE(IsShowErrorString()) << "the test prefix has developer settings switched on";
    CLanguageScope language(L"EN");
    CMessageRecorder ui;
    ui.ErrorDlg(L"The file could not be opened.", RESULT_FILE_ACCESSDENIED);
    EXPECT_EQ(ui.m_text, L"The file could not be opened.\n\nError code: 203");
    EXPECT_EQ(ui.m_args, (std::vector<int>{0, 3, 1, 0, 0}));
    EXPECT_EQ(ui.m_dontShowKey, L"");

    ui.ErrorDlg(L"Only text.", 0);
    EXPECT_EQ(ui.m_text, L"Only text.");
    // the encrypted-file messages come the same way, with code 0
    EXPECT_TRUE(ui.ShowEncryptedFileError(L"C:/a.zub", CONTAINER_READING, RESULT_ENCRYPTION_PASSWORD));
    EXPECT_EQ(ui.m_text, L"C:/a.zub\n\nThe password is wrong.");
    EXPECT_EQ(ui.m_calls, 3);
}
