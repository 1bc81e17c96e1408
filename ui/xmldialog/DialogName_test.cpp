// Tests of the description names of dialog classes.
#include "ui/xmldialog/DialogName.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(DialogName, QualifiedClassNamesBecomeCapitalsJoinedByUnderscores)
{
    struct Case {
        const wchar_t* className;
        const wchar_t* expected;
    } cases[] = {
        {L"Velmorak::CDlgDiags", L"DLG_VELMORAK_CDLGDIAGS"},
        {L"Velmorak::PasswordManager::CPasswordManagerDlg", L"DLG_VELMORAK_PASSWORDMANAGER_CPASSWORDMANAGERDLG"},
        {L"CPlain", L"DLG_CPLAIN"},
        {L"", L"DLG_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(c.expected, MakeDialogName(c.className).GetBuffer());
    }
}
