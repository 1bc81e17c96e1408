// Tests of the current user's name, security identifier and administrator rights.
#include "core/system/CurrentUser.h"
#include "core/system/WindowsVersion.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;

namespace {

// The thread runs on a copy of the process token in which Administrators only denies access,
// as it does in the filtered token of an administrator without elevation.
class CDenyOnlyAdministrators {
public:
    CDenyOnlyAdministrators()
    {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID administrators = nullptr;
        HANDLE process = nullptr;
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                      0, 0, &administrators))
            return;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE, &process)) {
            SID_AND_ATTRIBUTES disable = {administrators, 0};
            HANDLE restricted = nullptr;
            if (CreateRestrictedToken(process, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted)) {
                if (DuplicateToken(restricted, SecurityImpersonation, &m_token))
                    m_active = SetThreadToken(nullptr, m_token) != FALSE;
                CloseHandle(restricted);
            }
            CloseHandle(process);
        }
        FreeSid(administrators);
    }
    ~CDenyOnlyAdministrators()
    {
        if (m_active)
            RevertToSelf();
        if (m_token)
            CloseHandle(m_token);
    }
    bool Active() const { return m_active; }
    // Whether the token really carries the group as deny-only (Wine may not filter).
    bool GroupIsDenyOnly() const
    {
        BYTE buffer[4096];
        DWORD size = 0;
        if (!m_token || !GetTokenInformation(m_token, TokenGroups, buffer, sizeof(buffer), &size))
            return false;
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID administrators = nullptr;
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &administrators);
        bool denyOnly = false;
        const TOKEN_GROUPS* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer);
        for (DWORD i = 0; i < groups->GroupCount; ++i) {
            if (EqualSid(groups->Groups[i].Sid, administrators))
                denyOnly = (groups->Groups[i].Attributes & SE_GROUP_USE_FOR_DENY_ONLY) != 0;
        }
        FreeSid(administrators);
        return denyOnly;
    }

private:
    HANDLE m_token = nullptr;
    bool m_active = false;
};

} // namespace

TEST(CurrentUser, NameAndSid)
{
    EXPECT_FALSE(GetCurrentUserName().IsEmpty());
    TStrW sid = GetCurrentUserSidString();
    EXPECT_TRUE(sid.StartsWith(L"S-1-5-")) << sid.GetBuffer();
}

TEST(CurrentUser, IsUserAdmin)
{
    // The test prefixes run their user as an administrator.
    EXPECT_TRUE(IsUserAdmin());
    {
        CDenyOnlyAdministrators restricted;
        if (!restricted.Active() || !restricted.GroupIsDenyOnly()) {
            GTEST_SKIP() << "this Wine makes no deny-only groups";
        }
        // The group is still listed in the token, but it grants nothing.
        EXPECT_FALSE(IsUserAdmin());
    }
    EXPECT_TRUE(IsUserAdmin());
}

TEST(CurrentUser, EveryoneIsAdministratorOnThe95Line)
{
    CWindowsVersionScope windows98(WINVER_CODE_98);
    CDenyOnlyAdministrators restricted;
    EXPECT_TRUE(IsUserAdmin());
}
