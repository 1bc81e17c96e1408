// Tests of CPassword: defaults, the identifier that fills an empty alias, copies, validation.
#include "crypto/keys/Password.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(Password, IdentifierFillsAnEmptyAliasAndCopiesKeepAll)
{
    CPassword password;
    EXPECT_TRUE(password.GetPassword().IsEmpty());
    EXPECT_EQ(password.GetType(), L"TEXT");
    password.SetPassword(L"secret");
    password.SetID(L"device-1");
    EXPECT_EQ(password.GetAlias(), L"device-1");
    password.SetID(L"device-2");
    EXPECT_EQ(password.GetAlias(), L"device-1");   // only an empty alias follows
    password.SetAlias(L"Travel");
    password.SetID(L"device-2");
    EXPECT_EQ(password.GetAlias(), L"Travel");
    password.SetType(L"KEY_DEVICE");
    password.SetNumber(5);

    CPassword copy(password), assigned;
    assigned = password;
    for (const CPassword* p : {&copy, &assigned}) {
        EXPECT_EQ(p->GetPassword(), L"secret");
        EXPECT_EQ(p->GetID(), L"device-2");
        EXPECT_EQ(p->GetType(), L"KEY_DEVICE");
        EXPECT_EQ(p->GetAlias(), L"Travel");
        EXPECT_EQ(p->GetNumber(), 5);
    }
}

TEST(Password, ValidateComparesTheTextOnly)
{
    CPassword own, same, other;
    own.SetPassword(L"abc");
    same.SetPassword(L"abc");
    same.SetID(L"another id");
    other.SetPassword(L"abd");
    EXPECT_EQ(own.Validate(same), RESULT_SUCCESS);
    EXPECT_EQ(own.Validate(other), RESULT_PASSWORD_MISMATCH);
    EXPECT_EQ(own.Validate(CPassword()), RESULT_PASSWORD_MISMATCH);
}
