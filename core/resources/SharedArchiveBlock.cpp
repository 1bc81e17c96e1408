// Resource archives in named shared memory, created for and accepted from the current user only.
#include "core/resources/SharedArchiveBlock.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <aclapi.h>
#include <cstring>

namespace Velmorak {

namespace {

// The SID of the account this process runs as, in a buffer of its own.
class CCurrentUser {
public:
    CCurrentUser() : m_buffer(0)
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD bytes = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &bytes);
        if (bytes && m_buffer.Reset(bytes) && GetTokenInformation(token, TokenUser, m_buffer.Get(), bytes, &bytes))
            m_sid = reinterpret_cast<TOKEN_USER*>(m_buffer.Get())->User.Sid;
        CloseHandle(token);
    }
    PSID Sid() const { return m_sid; }

private:
    CWipedBuffer<unsigned char> m_buffer;
    PSID m_sid = nullptr;
};

// A security descriptor whose DACL grants the current user everything and nobody else anything.
class COwnerOnlySecurity {
public:
    COwnerOnlySecurity() : m_acl(0)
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
    SECURITY_ATTRIBUTES* Attributes() { return m_ready ? &m_attributes : nullptr; }

private:
    CCurrentUser m_user;
    CWipedBuffer<unsigned char> m_acl;
    SECURITY_DESCRIPTOR m_descriptor = {};
    SECURITY_ATTRIBUTES m_attributes = {};
    bool m_ready = false;
};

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

// Holds the fill lock of a block for its life. Without the lock (another account made a mutex
// of that name, or it timed out) the block goes on unguarded: the length check still keeps a
// reader inside the view.
class CFillLock {
public:
    explicit CFillLock(const wchar_t* name)
    {
        COwnerOnlySecurity security;
        m_mutex = CreateMutexW(security.Attributes(), FALSE, CSharedArchiveBlock::FillLockName(name).c_str());
        DWORD waited = m_mutex ? WaitForSingleObject(m_mutex, 10000) : WAIT_FAILED;
        m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~CFillLock()
    {
        if (m_held)
            ReleaseMutex(m_mutex);
        if (m_mutex)
            CloseHandle(m_mutex);
    }
    CFillLock(const CFillLock&) = delete;
    CFillLock& operator=(const CFillLock&) = delete;

private:
    HANDLE m_mutex = nullptr;
    bool m_held = false;
};

} // namespace

std::wstring CSharedArchiveBlock::FillLockName(const wchar_t* name)
{
    return std::wstring(name ? name : L"") + L"-fill";
}

int CSharedArchiveBlock::Open(const wchar_t* name)
{
    Close();
    CFillLock lock(name);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name);
    if (!mapping)
        return RESULT_FILE_NOTFOUND;
    if (!OwnedByCurrentUser(mapping)) {
        CloseHandle(mapping);
        return RESULT_ACCESSDENIED;
    }
    CMappedView view;
    if (!view.Map(mapping, FILE_MAP_READ)) {
        CloseHandle(mapping);
        return RESULT_ERROR;
    }
    // The length field comes from whoever filled the block: it must fit what is mapped.
    SIZE_T mapped = view.MappedSize();
    uint32_t length = 0;
    if (mapped >= HEADER_SIZE)
        memcpy(&length, view.Data(), sizeof(length));
    if (mapped < HEADER_SIZE || length > mapped - HEADER_SIZE) {
        CloseHandle(mapping);
        return RESULT_FORMAT_INVALID;
    }
    m_mapping = mapping;
    m_view = static_cast<CMappedView&&>(view);
    m_length = length;
    return RESULT_SUCCESS;
}

int CSharedArchiveBlock::Create(const wchar_t* name, const void* archive, uint32_t length)
{
    Close();
    if (length > 0xFFFFFFFFu - HEADER_SIZE)
        return RESULT_ERROR;
    COwnerOnlySecurity security;
    if (!security.Attributes())
        return RESULT_ERROR;
    CFillLock lock(name);
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE, 0,
                                        length + HEADER_SIZE, name);
    if (!mapping)
        return RESULT_ERROR;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mapping);
        return RESULT_ITEM_EXISTS;
    }
    CMappedView view;
    if (!view.Map(mapping, FILE_MAP_ALL_ACCESS)) {
        CloseHandle(mapping);
        return RESULT_ERROR;
    }
    unsigned char* bytes = view.Bytes();
    memcpy(bytes, &length, sizeof(length));
    memset(bytes + 4, 0, 4);
    if (length)
        memcpy(bytes + HEADER_SIZE, archive, length);
    m_mapping = mapping;
    m_view = static_cast<CMappedView&&>(view);
    m_length = length;
    return RESULT_SUCCESS;
}

void CSharedArchiveBlock::Close()
{
    m_view.Unmap();
    if (m_mapping)
        CloseHandle(m_mapping);
    m_mapping = nullptr;
    m_length = 0;
}

} // namespace Velmorak
