// CMemoryMapping: a named block of shared memory backed by the page file, with its view.
#pragma once
#include "core/system/MappedView.h"
#include <windows.h>

namespace Velmorak {

// Every process (and every framework copy in this one) that creates the same name sees the
// same bytes. The creator of a new mapping finds it zero-filled (the system's pages); a later
// creator keeps what is there and learns it from Existed(). Create never writes the bytes: what
// another creator wrote the moment after the section was made stays.
class CMemoryMapping {
public:
    CMemoryMapping() : m_mapping(nullptr), m_existed(false) {}
    ~CMemoryMapping() { (void)Close(); } // nothing to report from a destructor
    CMemoryMapping(const CMemoryMapping&) = delete;
    CMemoryMapping& operator=(const CMemoryMapping&) = delete;

    // 0 on success, 1 when the mapping or its view cannot be made (then nothing is held).
    [[nodiscard]] int Create(const wchar_t* name, DWORD size);
    // The result of closing the handle; 0 when nothing was held.
    [[nodiscard]] int Close();

    void* Data() const { return m_view.Data(); }
    bool Existed() const { return m_existed; }
    HANDLE Handle() const { return m_mapping; }
    // GetLastError() of the last Create that failed (0 after one that succeeded), for the
    // message beside the result code.
    DWORD LastOSError() const { return m_lastOSError; }

private:
    HANDLE m_mapping;
    CMappedView m_view;
    bool m_existed;
    DWORD m_lastOSError = 0;
};

} // namespace Velmorak
