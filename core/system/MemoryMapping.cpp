// CMemoryMapping: a named block of shared memory backed by the page file, with its view.
#include "core/system/MemoryMapping.h"

namespace Velmorak {

int CMemoryMapping::Create(const wchar_t* name, DWORD size)
{
    (void)Close(); // a mapping the system refuses to close cannot be reused either way
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    m_existed = GetLastError() == ERROR_ALREADY_EXISTS;
    m_lastOSError = 0;
    if (!m_mapping) {
        m_lastOSError = GetLastError();
        return 1;
    }
    if (!m_view.Map(m_mapping, FILE_MAP_ALL_ACCESS, size)) {
        m_lastOSError = GetLastError();
        CloseHandle(m_mapping);
        m_mapping = nullptr;
        return 1;
    }
    // The system hands out a new page-file section zero-filled. Clearing it here would race with
    // another process that opened the same name between CreateFileMapping and this line and has
    // written its bytes already: the single-instance word of the form-fill agent was lost that way
    // to a poll of the server, and the agent ran on unseen.
    return 0;
}

int CMemoryMapping::Close()
{
    if (!m_mapping)
        return 0;
    m_view.Unmap();
    int closed = CloseHandle(m_mapping);
    m_mapping = nullptr;
    return closed;
}

} // namespace Velmorak
