// The folder the setup runs from: fresh, private to the user and the administrators, and gone
// with what it holds at the end of its scope.
#include "features/update/install/UpdateInstall.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;

namespace {

// The current user's SID.
std::vector<BYTE> CurrentUser()
{
    std::vector<BYTE> buffer;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return buffer;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    if (!size || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        buffer.clear();
    CloseHandle(token);
    return buffer;
}

} // namespace

// Only the user and the administrators are named, nothing is inherited from the parent, and
// what the folder holds gets the same list. (The list the folder is made with: Wine keeps no
// access list on its files to read back.)
TEST(SetupFolder, OnlyTheUserAndAdministratorsMayWrite)
{
    CSetupFolderSecurity security;
    ASSERT_TRUE(security.Build());
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(security.Descriptor(), &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(security.Descriptor(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(dacl, nullptr);
    const std::vector<BYTE> user = CurrentUser();
    ASSERT_FALSE(user.empty());
    PSID userSid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                         &admins));
    ASSERT_EQ(dacl->AceCount, 2);
    bool sawUser = false, sawAdmins = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_TRUE(allowed->Header.AceFlags & OBJECT_INHERIT_ACE);
        PSID sid = &allowed->SidStart;
        sawUser = sawUser || EqualSid(sid, userSid);
        sawAdmins = sawAdmins || EqualSid(sid, admins);
    }
    EXPECT_TRUE(sawUser);
    EXPECT_TRUE(sawAdmins);
    FreeSid(admins);
}

// Every folder is new: a name that exists is never taken over, and the end of the scope
// removes the folder with its files.
TEST(SetupFolder, FreshAndRemoved)
{
    CTestFolder parent;
    TStrW first;
    {
        CSetupFolder a, b;
        ASSERT_EQ(a.Create(parent.Path()), RESULT_SUCCESS);
        ASSERT_EQ(b.Create(parent.Path()), RESULT_SUCCESS);
        EXPECT_NE(a.Path(), b.Path());
        first = a.Path();
        const TStrW file = MakeBackslashPath(a.Path() + L"setup.exe");
        HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        CloseHandle(handle);
    }
    EXPECT_EQ(GetFileAttributesW(MakeBackslashPath(first)), INVALID_FILE_ATTRIBUTES);
    CSetupFolder none;
    EXPECT_EQ(none.Create(L"Q:/no/such/parent/"), RESULT_FILE_CREATE_ERROR);
    EXPECT_TRUE(none.Path().IsEmpty());
}
