// The user the process runs for: name, security identifier and administrator rights.
#include "core/system/CurrentUser.h"
#include "core/system/Sid.h"
#include "core/system/WindowsVersion.h"
#include <windows.h>

namespace Velmorak {

namespace {

// A token handle, closed on every way out.
class CTokenHandle {
public:
    CTokenHandle() : m_token(nullptr) {}
    ~CTokenHandle()
    {
        if (m_token)
            CloseHandle(m_token);
    }
    CTokenHandle(const CTokenHandle&) = delete;
    CTokenHandle& operator=(const CTokenHandle&) = delete;
    HANDLE* Out() { return &m_token; }
    HANDLE Get() const { return m_token; }

private:
    HANDLE m_token;
};

// The thread's token when it impersonates, else the process's.
bool OpenQueryToken(CTokenHandle& token)
{
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Out()))
        return true;
    if (GetLastError() != ERROR_NO_TOKEN)
        return false;
    return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out()) != FALSE;
}

} // namespace

TStrW GetCurrentUserName()
{
    wchar_t buffer[256] = {};
    DWORD size = 256;
    return GetUserNameW(buffer, &size) == TRUE ? TStrW(buffer) : TStrW();
}

TStrW GetCurrentUserSidString()
{
    CTokenHandle token;
    if (!OpenQueryToken(token))
        return TStrW();
    // TOKEN_USER with a SID of up to 15 sub-authorities fits with room to spare
    alignas(TOKEN_USER) BYTE buffer[256];
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, buffer, sizeof(buffer), &size))
        return TStrW();
    wchar_t text[256] = {};
    DWORD textSize = sizeof(text);
    if (!SidToText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, text, &textSize))
        return TStrW();
    return TStrW(text);
}

bool IsUserAdmin()
{
    if (GetWindowsVersion() & 0x10000)
        return true;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
        return false;
    // Walking TokenGroups for the SID would also count a group marked deny-only (a restricted
    // token, or an elevated user's filtered token); the system's own check does not.
    BOOL member = FALSE;
    BOOL checked = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return checked && member;
}

} // namespace Velmorak
