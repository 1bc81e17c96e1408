// Resource archives in named shared memory, created for and accepted from the current user only.
#include "core/resources/SharedArchiveBlock.h"
#include "core/base/Result.h"
#include "core/system/OwnerOnlySecurity.h"
#include <cstring>

namespace Velmorak {

namespace {

// Holds the fill lock of a block for its life. Without the lock (another account made a mutex
// of that name, or it timed out) the block goes on unguarded: the length check still keeps a
// reader inside the view.
class CFillLock {
public:
    explicit CFillLock(const wchar_t* name)
    {
        COwnerOnlySecurity security;
        m_mutex.Reset(CreateMutexW(security.Attributes(), FALSE, CSharedArchiveBlock::FillLockName(name).c_str()));
        DWORD waited = m_mutex ? WaitForSingleObject(m_mutex.Get(), 10000) : WAIT_FAILED;
        m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~CFillLock()
    {
        if (m_held)
            ReleaseMutex(m_mutex.Get());
    }
    CFillLock(const CFillLock&) = delete;
    CFillLock& operator=(const CFillLock&) = delete;

private:
    CKernelHandle m_mutex;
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
    CKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name));
    if (!mapping)
        return RESULT_FILE_NOTFOUND;
    if (!OwnedByCurrentUser(mapping.Get()))
        return RESULT_ACCESSDENIED;
    CMappedView view;
    if (!view.Map(mapping.Get(), FILE_MAP_READ))
        return RESULT_ERROR;
    // The length field comes from whoever filled the block: it must fit what is mapped.
    SIZE_T mapped = view.MappedSize();
    uint32_t length = 0;
    if (mapped >= HEADER_SIZE)
        memcpy(&length, view.Data(), sizeof(length));
    if (mapped < HEADER_SIZE || length > mapped - HEADER_SIZE)
        return RESULT_FORMAT_INVALID;
    m_mapping = static_cast<CKernelHandle&&>(mapping);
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
    CKernelHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE, 0,
                                             length + HEADER_SIZE, name));
    if (!mapping)
        return RESULT_ERROR;
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return RESULT_ITEM_EXISTS;
    CMappedView view;
    if (!view.Map(mapping.Get(), FILE_MAP_ALL_ACCESS))
        return RESULT_ERROR;
    unsigned char* bytes = view.Bytes();
    memcpy(bytes, &length, sizeof(length));
    memset(bytes + 4, 0, 4);
    if (length)
        memcpy(bytes + HEADER_SIZE, archive, length);
    m_mapping = static_cast<CKernelHandle&&>(mapping);
    m_view = static_cast<CMappedView&&>(view);
    m_length = length;
    return RESULT_SUCCESS;
}

void CSharedArchiveBlock::Close()
{
    m_view.Unmap();
    m_mapping.Reset();
    m_length = 0;
}

} // namespace Velmorak
