// A handle of the service manager or of one of its services, closed on every path.
#pragma once
#include <windows.h>

namespace Velmorak {

class CServiceHandle {
public:
    explicit CServiceHandle(SC_HANDLE handle = nullptr) : m_handle(handle) {}
    ~CServiceHandle() { Reset(nullptr); }
    CServiceHandle(const CServiceHandle&) = delete;
    CServiceHandle& operator=(const CServiceHandle&) = delete;

    void Reset(SC_HANDLE handle)
    {
        if (m_handle)
            CloseServiceHandle(m_handle);
        m_handle = handle;
    }
    SC_HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    SC_HANDLE m_handle;
};

} // namespace Velmorak
