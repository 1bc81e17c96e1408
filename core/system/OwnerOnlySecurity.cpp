// Kernel objects for the current user alone.
#include "core/system/OwnerOnlySecurity.h"
#include "core/system/KernelHandle.h"
#include <aclapi.h>

namespace Velmorak {

CCurrentUser::CCurrentUser() : m_buffer(0)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return;
    const CKernelHandle token(opened);
    DWORD bytes = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &bytes);
    if (bytes && m_buffer.Reset(bytes) && GetTokenInformation(token.Get(), TokenUser, m_buffer.Get(), bytes, &bytes))
        m_sid = reinterpret_cast<TOKEN_USER*>(m_buffer.Get())->User.Sid;
}

COwnerOnlySecurity::COwnerOnlySecurity() : m_acl(0)
{
    PSID sid = m_user.Sid();
    if (!sid)
        return;
    DWORD aclBytes = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
    if (!m_acl.Reset(aclBytes))
        return;
    PACL acl = reinterpret_cast<PACL>(m_acl.Get());
    if (!InitializeAcl(acl, aclBytes, ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) ||
        !InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorOwner(&m_descriptor, sid, FALSE))
        return;
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = &m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    m_ready = true;
}

bool OwnedByCurrentUser(HANDLE object)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    CCurrentUser user;
    bool same = owner && user.Sid() && EqualSid(owner, user.Sid());
    LocalFree(descriptor);
    return same;
}

} // namespace Velmorak
