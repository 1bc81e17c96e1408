// Kernel objects for the current user alone: the user's security id, and security attributes
// whose DACL grants that user everything and nobody else anything.
#pragma once
#include "core/base/Wipe.h"
#include <windows.h>

namespace Velmorak {

// The SID of the account this process runs as, in a buffer of its own; null when the token
// cannot be read.
class CCurrentUser {
public:
    CCurrentUser();
    PSID Sid() const { return m_sid; }

private:
    CWipedBuffer<unsigned char> m_buffer;
    PSID m_sid = nullptr;
};

// Attributes() is what CreateFileMappingW, CreateMutexW and the like take to make an object only
// the current user may open; null when the descriptor could not be built (the caller decides
// whether the object may then be made at all).
class COwnerOnlySecurity {
public:
    COwnerOnlySecurity();
    COwnerOnlySecurity(const COwnerOnlySecurity&) = delete;
    COwnerOnlySecurity& operator=(const COwnerOnlySecurity&) = delete;
    SECURITY_ATTRIBUTES* Attributes() { return m_ready ? &m_attributes : nullptr; }

private:
    CCurrentUser m_user;
    CWipedBuffer<unsigned char> m_acl;
    SECURITY_DESCRIPTOR m_descriptor = {};
    SECURITY_ATTRIBUTES m_attributes = {};
    bool m_ready = false;
};

// True when the kernel object's owner is the current user.
bool OwnedByCurrentUser(HANDLE object);

} // namespace Velmorak
