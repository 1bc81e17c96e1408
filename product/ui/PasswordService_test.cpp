// Tests of the UI service's password operations without the password library: they answer
// RESULT_NOT_INSTALLED and show nothing until a module installs it, and reach what it installs.
#include "product/ui/PasswordService.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "crypto/keys/Password.h"
#include "product/ui/UI.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// Records which operation was reached, with which service.
class CRecordingPasswordService : public IPasswordService {
public:
    int GetNewPasswordDlg(CUI& ui, const wchar_t*, CPassword&, IPasswordPolicy*, const CNewPasswordOptions& options) override
    {
        m_ui = &ui;
        return 100 + options.plainPassword;
    }
    TStrW GetPasswordQualityText(CUI&, int bits) override { return bits == 64 ? TStrW(L"fair") : TStrW(); }
    int AskUseBadPassword(CUI&, const CPassword&) override { return RESULT_USER_CANCELED; }
    int GeneratePasswordDlg(CUI&, TStrW& password) override
    {
        m_emptied = password.IsEmpty();
        password = L"generated";
        return 0;
    }
    int GetRandomDataFromUser(CUI&, CVariant& data) override { return int(data.GetSize()); }

    CUI* m_ui = nullptr;
    bool m_emptied = false;
};

} // namespace

TEST(PasswordService, OperationsReachTheInstalledServiceOnly)
{
    CUI ui;
    CPassword password;
    TStrW generated = L"old";
    CVariant data;
    data.SetBinary("1234", 4);
    ASSERT_EQ(GetPasswordService(), nullptr);
    EXPECT_EQ(ui.GetNewPasswordDlg(L"", password, nullptr, CNewPasswordOptions()), RESULT_NOT_INSTALLED);
    EXPECT_TRUE(ui.GetPasswordQualityText(64).IsEmpty());
    EXPECT_EQ(ui.AskUseBadPassword(password), RESULT_NOT_INSTALLED);
    EXPECT_EQ(ui.GeneratePasswordDlg(generated), RESULT_NOT_INSTALLED);
    EXPECT_TRUE(generated.IsEmpty()) << "the out string is emptied first";
    EXPECT_EQ(ui.GetRandomDataFromUser(data), RESULT_NOT_INSTALLED);

    CRecordingPasswordService service;
    SetPasswordService(&service);
    CNewPasswordOptions plain;
    plain.plainPassword = 1;
    EXPECT_EQ(ui.GetNewPasswordDlg(L"", password, nullptr, plain), 101);
    EXPECT_EQ(service.m_ui, &ui);
    EXPECT_EQ(ui.GetPasswordQualityText(64), L"fair");
    EXPECT_EQ(ui.AskUseBadPassword(password), RESULT_USER_CANCELED);
    generated = L"old";
    EXPECT_EQ(ui.GeneratePasswordDlg(generated), 0);
    EXPECT_TRUE(service.m_emptied);
    EXPECT_EQ(generated, L"generated");
    EXPECT_EQ(ui.GetRandomDataFromUser(data), 4);
    SetPasswordService(nullptr);
}

TEST(PasswordService, NonTextPasswordsAreThoseOfAnotherType)
{
    CUI ui;
    CPassword password;
    EXPECT_EQ(ui.IsNonTextPassword(password), 0);
    password.SetType(L"KEY_DEVICE");
    EXPECT_EQ(ui.IsNonTextPassword(password), 1);
}
