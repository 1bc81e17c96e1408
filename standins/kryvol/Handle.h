// CScopedHandle: owns one kernel handle (file, mutex, event, process) and closes it when it goes.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace Kryvol {

// CreateFileW fails with INVALID_HANDLE_VALUE, the other creators with null: both count as empty.
class CScopedHandle {
public:
    CScopedHandle() : m_handle(nullptr) {}
    explicit CScopedHandle(HANDLE handle) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~CScopedHandle() { Close(); }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    CScopedHandle(CScopedHandle&& other) noexcept : m_handle(other.Detach()) {}
    CScopedHandle& operator=(CScopedHandle&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_handle = other.Detach();
        }
        return *this;
    }

    void Close()
    {
        if (m_handle)
            CloseHandle(m_handle);
        m_handle = nullptr;
    }
    HANDLE Detach()
    {
        HANDLE h = m_handle;
        m_handle = nullptr;
        return h;
    }
    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

} // namespace Kryvol
} // namespace Velmorak
