// An owner of one kernel handle (file, event, mutex, process, thread, mapping, pipe).
#pragma once
#include <windows.h>

namespace Velmorak {

// Kernel calls fail in two ways: CreateFile and CreateNamedPipe answer INVALID_HANDLE_VALUE,
// CreateEvent, CreateMutex, OpenProcess and CreateFileMapping answer null. Both mean "no handle",
// so the owner never closes either and reports neither as held.
inline bool IsKernelHandle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Closes what it holds when destroyed or given another handle; no copying, hands its handle over
// by moving or Detach.
class CKernelHandle {
public:
    CKernelHandle() = default;
    explicit CKernelHandle(HANDLE handle) : m_handle(IsKernelHandle(handle) ? handle : nullptr) {}
    ~CKernelHandle() { (void)Close(); } // a handle the kernel refuses to close cannot be helped here
    CKernelHandle(const CKernelHandle&) = delete;
    CKernelHandle& operator=(const CKernelHandle&) = delete;
    CKernelHandle(CKernelHandle&& other) noexcept : m_handle(other.Detach()) {}
    CKernelHandle& operator=(CKernelHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    // Holds handle instead of the one held, which is closed unless it is the same.
    void Reset(HANDLE handle = nullptr)
    {
        if (!IsKernelHandle(handle))
            handle = nullptr;
        if (handle == m_handle)
            return;
        (void)Close(); // see the destructor
        m_handle = handle;
    }
    // Lets go of the handle without closing it; null when none was held.
    HANDLE Detach()
    {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    // Closes the handle now and forgets it; false when CloseHandle refused it.
    [[nodiscard]] bool Close()
    {
        if (!m_handle)
            return true;
        const BOOL closed = CloseHandle(m_handle);
        m_handle = nullptr;
        return closed != FALSE;
    }

    // Null when no handle is held (whichever way the call that made it failed).
    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle = nullptr;
};

} // namespace Velmorak
