// CMemoryMapping: a named block of shared memory backed by the page file, with its view.
#include "core/system/MemoryMapping.h"
#include <cstring>

namespace Velmorak {

int CMemoryMapping::Create(const wchar_t* name, DWORD size)
{
    (void)Close();
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    m_existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!m_mapping)
        return 1;
    m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!m_view) {
        CloseHandle(m_mapping);
        m_mapping = nullptr;
        return 1;
    }
    if (!m_existed)
        memset(m_view, 0, size);
    return 0;
}

int CMemoryMapping::Close()
{
    if (!m_mapping)
        return 0;
    if (m_view)
        UnmapViewOfFile(m_view);
    m_view = nullptr;
    int closed = CloseHandle(m_mapping);
    m_mapping = nullptr;
    return closed;
}

} // namespace Velmorak
