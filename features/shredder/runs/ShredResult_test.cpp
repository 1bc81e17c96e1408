// Tests of the closing message of an Explorer shredding and of its confirmation question.
#include "features/shredder/runs/ShredResult.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "features/shredder/testing/RecordingShredderUI.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Shredder;

TEST(ShredResult, EachResultHasItsMessage)
{
    CLanguageScope language(L"EN");
    const struct {
        int result;
        std::wstring message;
    } rows[] = {
        {RESULT_SUCCESS, Info(L"IDS_SHREDDER_MSG_SUCCESS")},
        {RESULT_USER_CANCELED, Info(L"IDS_SHREDDER_ERR_USERCANCELED")},
        {RESULT_FILE_ACCESSDENIED, Info(L"IDS_SHREDDER_ERR_ACCESSDENIED")},
        {RESULT_DIRECTORY_INVALID, Info(L"IDS_SHREDDER_ERR_ACCESSDENIED")},
        {RESULT_DIRECTORY_ACCESSDENIED, Info(L"IDS_SHREDDER_ERR_ACCESSDENIED")},
        {RESULT_DEVICE_READONLY, Error(L"IDS_SHREDDER_ERR", RESULT_DEVICE_READONLY)},
        {RESULT_PARAMETER_INVALID, Error(L"IDS_SHREDDER_ERR", RESULT_PARAMETER_INVALID)},
    };
    EXPECT_NE(Info(L"IDS_SHREDDER_MSG_SUCCESS"), L"info:IDS_SHREDDER_MSG_SUCCESS") << "the shipped text";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        CRecordingShredderUI ui;
        ShowShredResult(ui, row.result);
        EXPECT_EQ(ui.shown, std::vector<std::wstring>{row.message});
    }
}

TEST(ShredResult, ConfirmationDefaultsToNo)
{
    CLanguageScope language(L"EN");
    for (bool yes : {true, false}) {
        CRecordingShredderUI ui;
        ui.answerYes = yes;
        EXPECT_EQ(AskReallyShred(ui), yes);
        EXPECT_EQ(ui.askedYesIsDefault, 0);
        EXPECT_EQ(ui.shown, std::vector<std::wstring>{L"ask:" + std::wstring(LoadStringTableText(L"IDS_SHREDDER_ASK_REALLYSHRED"))});
    }
}
