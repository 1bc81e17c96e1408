// CFile: a Windows file handle owned by a stack object, opened by a word of open flags.
#pragma once
#include <windows.h>
#include <cstdint>

namespace Velmorak {

// Open flags of CFile::OpenHandle; the first disposition bit in the order below wins, none
// means OPEN_ALWAYS; no attribute bit means FILE_ATTRIBUTE_NORMAL.
enum : uint32_t {
    FILE_OPEN_READ = 0x1,
    FILE_OPEN_WRITE = 0x2,
    FILE_OPEN_SHARE_DELETE = 0x4,
    FILE_OPEN_SHARE_READ = 0x8,
    FILE_OPEN_SHARE_WRITE = 0x10,
    FILE_OPEN_CREATE_NEW = 0x20,
    FILE_OPEN_CREATE_ALWAYS = 0x40,
    FILE_OPEN_OPEN_EXISTING = 0x80,
    FILE_OPEN_OPEN_ALWAYS = 0x100,
    FILE_OPEN_TRUNCATE_EXISTING = 0x200,
    FILE_OPEN_HIDDEN = 0x1000,
};

// What CreateFile receives for a word of open flags.
struct CFileOpenArgs {
    DWORD access;
    DWORD share;
    DWORD disposition;
    DWORD attributes; // attributes and FILE_FLAG_ bits together
};
CFileOpenArgs TranslateOpenFlags(uint32_t flags);

class CFile {
public:
    CFile() : m_handle(nullptr) {}
    virtual ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // True when the handle was closed; the handle stays set when closing failed.
    virtual bool Close();
    virtual bool Open(const wchar_t* path, uint32_t flags);
    // Opens the path ('/' or '\' form) and keeps the handle; null on failure. The wide name is
    // the one opened: a narrow retry happens only where MakeNarrowRetryPath allows it.
    virtual HANDLE OpenHandle(const wchar_t* path, uint32_t flags);
    virtual bool Read(void* buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped);
    virtual bool Write(const void* buffer, DWORD bytes, DWORD* bytesWritten, OVERLAPPED* overlapped);
    // SetFilePointer: the new low 32 bits of the position (INVALID_SET_FILE_POINTER on failure).
    virtual DWORD Seek(LONG distanceLow, LONG* distanceHigh, DWORD method);
    virtual void Release() { Close(); }
    // 32-bit positions; only Seek reaches beyond 4 GiB.
    virtual uint64_t SetPosition(LONG distance, DWORD method);
    virtual bool SetLength(DWORD length);

    HANDLE Handle() const { return m_handle; }
    bool IsOpen() const { return m_handle != nullptr; }
    void Attach(HANDLE handle);
    HANDLE Detach();
    // GetLastError() of the last operation that failed (0 before any), for the message beside
    // the result code the caller makes of the failure.
    DWORD LastOSError() const { return m_lastOSError; }

protected:
    // Keeps GetLastError() when ok is false; ok.
    bool Remember(bool ok)
    {
        if (!ok)
            m_lastOSError = GetLastError();
        return ok;
    }

private:
    HANDLE m_handle;
    DWORD m_lastOSError = 0;
};

} // namespace Velmorak
